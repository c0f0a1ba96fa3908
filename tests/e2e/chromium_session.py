"""The browser program in headless Chromium, driven over the DevTools protocol.

A session serves the site folder on 127.0.0.1, starts Chromium with a fresh profile, opens the
page and offers what sorvane_e2e.Game offers the shared checks: find_window(), caption(),
screenshot() with pixel(lx, ly) and count(...) in logical pixels, wait_for(predicate),
click(lx, ly), move_mouse(lx, ly), key(action, name) with X key names, close_and_wait(). A close
of the program is a close of its page: the tab's target is closed and must be gone at once.
The DevTools websocket is a small client of our own on the standard library.
"""

import base64
import contextlib
import functools
import http.server
import json
import os
import queue
import shutil
import socket
import struct
import subprocess
import tempfile
import threading
import time

import sorvane_e2e as e2e

# Without these the browser reaches for the network at start-up, which a closed machine refuses.
CHROMIUM_FLAGS = [
    "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--disable-default-apps", "--mute-audio", "--autoplay-policy=document-user-activation-required",
]

# X key names of the checks to the DOM's key, code and key code.
KEYS = {
    "Right": ("ArrowRight", "ArrowRight", 39), "Left": ("ArrowLeft", "ArrowLeft", 37),
    "Up": ("ArrowUp", "ArrowUp", 38), "Down": ("ArrowDown", "ArrowDown", 40),
    "Return": ("Enter", "Enter", 13), "space": (" ", "Space", 32), "f": ("f", "KeyF", 70),
    "p": ("p", "KeyP", 80), "m": ("m", "KeyM", 77), "minus": ("-", "Minus", 189),
    "r": ("r", "KeyR", 82), "Escape": ("Escape", "Escape", 27),
}


def find_chromium():
    """The browser named by SORVANE_CHROMIUM, else the first chromium on PATH."""
    named = os.environ.get("SORVANE_CHROMIUM")
    for candidate in ([named] if named else []) + ["chromium", "chromium-browser",
                                                   "google-chrome"]:
        found = shutil.which(candidate)
        if found:
            return found
    raise AssertionError("no Chromium found: put chromium on PATH or set SORVANE_CHROMIUM")


def sandbox_flags():
    """Chromium refuses to start as root with its sandbox; players are not root."""
    return ["--no-sandbox"] if hasattr(os, "geteuid") and os.geteuid() == 0 else []


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".data": "application/octet-stream"}

    def log_message(self, *args):
        pass


class SiteServer:
    """The site folder over HTTP on 127.0.0.1, on a free port, in a thread."""

    def __init__(self, folder):
        handler = functools.partial(_QuietHandler, directory=folder)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}/"
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.httpd.shutdown()
        self.httpd.server_close()


class WebSocket:
    """A client of RFC 6455 text frames, enough for the DevTools protocol."""

    def __init__(self, url):
        assert url.startswith("ws://")
        host_port, path = url[5:].split("/", 1)
        host, port = host_port.split(":")
        self.sock = socket.create_connection((host, int(port)), timeout=30)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET /{path} HTTP/1.1\r\nHost: {host_port}\r\nUpgrade: websocket\r\n"
                           f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                           "Sec-WebSocket-Version: 13\r\n\r\n").encode())
        response = b""
        while b"\r\n\r\n" not in response:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise ConnectionError("the DevTools endpoint closed during the handshake")
            response += chunk
        head, self.buffer = response.split(b"\r\n\r\n", 1)
        if b" 101 " not in head.split(b"\r\n", 1)[0]:
            raise ConnectionError(f"no websocket: {head[:200]!r}")

    def _read(self, n):
        while len(self.buffer) < n:
            chunk = self.sock.recv(1 << 20)
            if not chunk:
                raise ConnectionError("the DevTools connection closed")
            self.buffer += chunk
        data, self.buffer = self.buffer[:n], self.buffer[n:]
        return data

    def send(self, text):
        payload = text.encode()
        header = bytes([0x81])
        n = len(payload)
        if n < 126:
            header += bytes([0x80 | n])
        elif n < 1 << 16:
            header += bytes([0x80 | 126]) + struct.pack(">H", n)
        else:
            header += bytes([0x80 | 127]) + struct.pack(">Q", n)
        mask = os.urandom(4)
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
        self.sock.sendall(header + mask + masked)

    def receive(self):
        """The next whole text message."""
        message = b""
        while True:
            first, second = self._read(2)
            n = second & 0x7F
            if n == 126:
                n = struct.unpack(">H", self._read(2))[0]
            elif n == 127:
                n = struct.unpack(">Q", self._read(8))[0]
            payload = self._read(n)
            opcode = first & 0x0F
            if opcode == 0x8:
                raise ConnectionError("the DevTools connection was closed")
            if opcode == 0x9:
                continue  # pings carry nothing we need
            message += payload
            if first & 0x80:
                return message.decode()

    def close(self):
        self.sock.close()


class DevTools:
    """Commands and events over one browser-wide connection; a reader thread sorts replies."""

    def __init__(self, url):
        self.ws = WebSocket(url)
        self.next_id = 0
        self.replies = {}
        self.events = queue.Queue()
        self.console_errors = []  # what any page said as an error, or threw
        self.lock = threading.Condition()
        self.reader = threading.Thread(target=self._read_all, daemon=True)
        self.reader.start()

    def _read_all(self):
        try:
            while True:
                message = json.loads(self.ws.receive())
                if "id" in message:
                    with self.lock:
                        self.replies[message["id"]] = message
                        self.lock.notify_all()
                else:
                    self._note_error(message)
                    self.events.put(message)
        except (ConnectionError, OSError, ValueError):
            with self.lock:
                self.replies[None] = {"error": {"message": "connection closed"}}
                self.lock.notify_all()

    def _note_error(self, message):
        method, params = message.get("method"), message.get("params", {})
        if method == "Runtime.consoleAPICalled" and params.get("type") == "error":
            self.console_errors.append(" ".join(str(a.get("value", a.get("description")))
                                                for a in params.get("args", [])))
        elif method == "Runtime.exceptionThrown":
            self.console_errors.append(str(params.get("exceptionDetails", {}).get("text")))
        elif method == "Log.entryAdded" and params.get("entry", {}).get("level") == "error":
            entry = params["entry"]
            self.console_errors.append(f"{entry.get('text')} {entry.get('url', '')}".strip())

    def call(self, method, session=None, timeout=30.0, **params):
        with self.lock:
            self.next_id += 1
            ident = self.next_id
        message = {"id": ident, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        self.ws.send(json.dumps(message))
        deadline = time.monotonic() + timeout
        with self.lock:
            while ident not in self.replies and None not in self.replies:
                remaining = deadline - time.monotonic()
                if remaining <= 0:
                    raise TimeoutError(f"no reply to {method} within {timeout} s")
                self.lock.wait(remaining)
            reply = self.replies.pop(ident, None) or self.replies[None]
        if "error" in reply:
            raise RuntimeError(f"{method}: {reply['error'].get('message')}")
        return reply.get("result", {})

    def wait_event(self, method, timeout):
        deadline = time.monotonic() + timeout
        while True:
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                return None
            try:
                event = self.events.get(timeout=remaining)
            except queue.Empty:
                return None
            if event.get("method") == method:
                return event

    def close(self):
        self.ws.close()


class Browser:
    """Headless Chromium with a fresh profile and its DevTools connection."""

    def __init__(self, size=(1400, 860)):
        self.size = size
        self.profile = tempfile.mkdtemp(prefix="sorvane-chromium-")
        self.process = None
        self.drain = None
        self.devtools = None

    def __enter__(self):
        self.process = subprocess.Popen(
            [find_chromium(), *CHROMIUM_FLAGS, *sandbox_flags(), "--remote-debugging-port=0",
             f"--user-data-dir={self.profile}", f"--window-size={self.size[0]},{self.size[1]}",
             "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        deadline = time.monotonic() + 30
        url = None
        while url is None and time.monotonic() < deadline:
            line = self.process.stderr.readline()
            if not line and self.process.poll() is not None:
                break
            if line.startswith("DevTools listening on "):
                url = line.split(" on ", 1)[1].strip()
        if url is None:
            self.__exit__()
            raise AssertionError("Chromium did not open its DevTools port")
        # The rest of its chatter is read away so that it never blocks on a full pipe.
        self.drain = threading.Thread(target=self.process.stderr.read, daemon=True)
        self.drain.start()
        self.devtools = DevTools(url)
        return self

    def __exit__(self, *exc):
        if self.devtools:
            self.devtools.close()
        if self.process:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
            if self.drain:
                self.drain.join(timeout=10)
            self.process.stderr.close()
        shutil.rmtree(self.profile, ignore_errors=True)


class Screenshot:
    """The canvas, one sample per logical pixel: the centre of the block that shows it."""

    def __init__(self, raw):
        self.raw = raw

    def pixel(self, lx, ly):
        i = (ly * e2e.LOGICAL_WIDTH + lx) * 3
        return tuple(self.raw[i:i + 3])

    def count(self, colour, left, top, right, bottom):
        return sum(1 for y in range(top, bottom) for x in range(left, right)
                   if self.pixel(x, y) == colour)


class FullScreenshot(Screenshot):
    """Every canvas pixel, for checks that look inside a logical pixel's block."""

    def __init__(self, raw, width, scale):
        super().__init__(b"")
        self.full, self.width = raw, width
        self.game = type("Placement", (), {"scale": scale})()

    def canvas_pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.full[i:i + 3])

    def pixel(self, lx, ly):
        s = self.game.scale
        return self.canvas_pixel(lx * s + s // 2, ly * s + s // 2)

    def block(self, lx, ly):
        s = self.game.scale
        return [self.canvas_pixel(lx * s + dx, ly * s + dy) for dy in range(s) for dx in range(s)]

    def uneven_blocks(self, left, top, right, bottom):
        return sum(1 for y in range(top, bottom) for x in range(left, right)
                   if len(set(self.block(x, y))) > 1)


# What the game's frames are drawn on: the canvas, or the OffscreenCanvas the game's page draws
# them on instead (the minimal canvas page of the benchmarks draws on the canvas).
PICTURE_JS = "((window.sorvanePage && sorvanePage.picture) || document.getElementById('screen'))"

# Every canvas pixel as RGB, in base64, with the canvas's width.
_READ_CANVAS = """(() => {
  const c = PICTURE;
  const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  const out = new Uint8Array(c.width * c.height * 3);
  for (let i = 0, o = 0; i < data.length; i += 4, o += 3) {
    out[o] = data[i]; out[o + 1] = data[i + 1]; out[o + 2] = data[i + 2];
  }
  let text = '';
  for (let i = 0; i < out.length; i += 8192) {
    text += String.fromCharCode.apply(null, out.subarray(i, i + 8192));
  }
  return [c.width, btoa(text)];
})()""".replace("PICTURE", PICTURE_JS)


# Samples the canvas at the centre of each logical pixel's block, as RGB, in base64.
_SAMPLE_CANVAS = """(() => {
  const c = PICTURE;
  const s = Math.floor(c.width / 422);
  const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  const out = new Uint8Array(422 * 217 * 3);
  const half = Math.floor(s / 2);
  for (let y = 0; y < 217; ++y) {
    for (let x = 0; x < 422; ++x) {
      const i = ((y * s + half) * c.width + x * s + half) * 4, o = (y * 422 + x) * 3;
      out[o] = data[i]; out[o + 1] = data[i + 1]; out[o + 2] = data[i + 2];
    }
  }
  let text = '';
  for (let i = 0; i < out.length; i += 8192) {
    text += String.fromCharCode.apply(null, out.subarray(i, i + 8192));
  }
  return btoa(text);
})()""".replace("PICTURE", PICTURE_JS)


# Keeps, at every picture the page puts on the canvas, the highest row the figure's lowest
# white pixel reaches (playfield rows 138 to 192, columns 8 to 307, sampled at block centres): a
# screenshot over the DevTools link can miss a jump's peak when the machine is loaded, and
# animation frames stop in a tab the browser does not show.
_WATCH_FIGURE = """(() => {
  const c = PICTURE;
  const context = c.getContext('2d');
  const watch = { highest: null, running: true };
  const bottomRow = () => {
    const s = Math.floor(c.width / 422), half = Math.floor(s / 2);
    const data = context.getImageData(8 * s, 138 * s, 300 * s, 55 * s).data;
    for (let y = 54; y >= 0; --y) {
      for (let x = 0; x < 300; ++x) {
        const i = ((y * s + half) * 300 * s + x * s + half) * 4;
        if (data[i] === 255 && data[i + 1] === 255 && data[i + 2] === 255) return 138 + y;
      }
    }
    return null;
  };
  const put = context.putImageData;
  context.putImageData = function (...args) {
    put.apply(this, args);
    if (!watch.running) return;
    const row = bottomRow();
    if (row !== null && (watch.highest === null || row < watch.highest)) watch.highest = row;
  };
  watch.stop = () => { watch.running = false; delete context.putImageData; };
  window.sorvaneFigureWatch = watch;
})()""".replace("PICTURE", PICTURE_JS)


class Page:
    """One tab showing the site; the methods the shared checks call."""

    # Any settings item there, even one holding only a comment, means the game was started
    # before, so no first-start help covers the title; first_start leaves the storage as it is.
    SEEN_BEFORE = "; started before by the end-to-end checks\n"

    def __init__(self, browser, url, first_start=False):
        self.browser = browser
        self.devtools = browser.devtools
        self.url = url
        self.target = self.devtools.call("Target.createTarget", url="about:blank")["targetId"]
        self.session = self.devtools.call("Target.attachToTarget", targetId=self.target,
                                          flatten=True)["sessionId"]
        # The browser's first tab would otherwise keep the focus the page holds a run without.
        self.devtools.call("Target.activateTarget", targetId=self.target)
        self.call("Page.enable")
        self.call("Runtime.enable")
        self.call("Log.enable")
        if not first_start:
            # Only where no item is there yet: a check that stores settings keeps them.
            self.call("Page.addScriptToEvaluateOnNewDocument", source=(
                "try { if (localStorage.getItem('sorvane:settings.ini') === null && "
                "localStorage.getItem('settings.ini') === null) "
                f"localStorage.setItem('sorvane:settings.ini', {json.dumps(self.SEEN_BEFORE)}); "
                "} catch (e) {}"))
        self.call("Page.bringToFront")
        self.call("Page.navigate", url=url)
        self.closed = False

    def call(self, method, **params):
        return self.devtools.call(method, session=self.session, **params)

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=True)
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression[:60]}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def find_window(self, caption=e2e.CAPTION, timeout=e2e.WAIT_S):
        """Waits for the first frame on the canvas with the caption as the page's title."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            state = self.evaluate("window.sorvanePage ? [document.title, "
                                  "sorvanePage.firstFrameMs !== null] : null")
            if state and state[1] and state[0] == caption:
                return True
            time.sleep(0.05)
        raise AssertionError(f"no frame with the title {caption!r} within {timeout} s")

    def reload(self):
        self.call("Page.reload", ignoreCache=True)
        self.wait_gone_from_page()

    def wait_gone_from_page(self):
        """Waits until the reloaded document has replaced the old one."""
        self.devtools.wait_event("Page.loadEventFired", timeout=e2e.WAIT_S)

    def caption(self):
        return self.evaluate("document.title")

    def scale(self):
        return self.evaluate(f"Math.floor({PICTURE_JS}.width / 422)")

    def watch_figure(self):
        """Starts keeping the figure's highest lowest row at every picture the page puts."""
        self.evaluate(_WATCH_FIGURE)

    def watched_figure_bottom(self):
        """Stops the watch; the smallest figure_bottom seen since watch_figure(), or None."""
        return self.evaluate("(() => { const w = window.sorvaneFigureWatch; w.stop();"
                             " return w.highest; })()")

    def screenshot(self, full=False):
        """The canvas as logical pixels; full=True keeps every canvas pixel (slower)."""
        if full:
            width, data = self.evaluate(_READ_CANVAS)
            return FullScreenshot(base64.b64decode(data), width, width // e2e.LOGICAL_WIDTH)
        return Screenshot(base64.b64decode(self.evaluate(_SAMPLE_CANVAS)))

    def wait_for(self, predicate, timeout=e2e.WAIT_S):
        deadline = time.monotonic() + timeout
        while True:
            shot = self.screenshot()
            if predicate(shot) or time.monotonic() >= deadline:
                return shot, predicate(shot)
            time.sleep(0.05)

    def to_page(self, lx, ly):
        """The CSS point at the centre of logical pixel (lx, ly)."""
        box = self.evaluate("(() => { const r = document.getElementById('screen')"
                            ".getBoundingClientRect(); return [r.left, r.top, r.width]; })()")
        unit = box[2] / e2e.LOGICAL_WIDTH
        return box[0] + (lx + 0.5) * unit, box[1] + (ly + 0.5) * unit

    def plug_fake_pad(self, presses):
        """A standard-mapping pad of the page's own (window.fakePad), announced as connected;
        presses are (ms, button, pressed) steps set on it that many milliseconds later."""
        steps = "".join(
            f"setTimeout(() => {{ fakePad.buttons[{b}] = button({str(p).lower()}); }}, {ms});"
            for ms, b, p in presses)
        self.evaluate("""(() => {
          const button = (pressed) => ({pressed, value: pressed ? 1 : 0});
          window.fakePad = {index: 0, mapping: 'standard', connected: true, axes: [0, 0, 0, 0],
                            buttons: Array.from({length: 17}, () => button(false))};
          navigator.getGamepads = () => [window.fakePad];
          window.dispatchEvent(new Event('gamepadconnected'));
          """ + steps + "})()")

    def window_listens(self, event_type):
        """Whether the page's window has a listener for event_type, as DevTools lists them."""
        window = self.call("Runtime.evaluate", expression="window")["result"]["objectId"]
        try:
            listeners = self.call("DOMDebugger.getEventListeners", objectId=window)["listeners"]
        finally:
            self.call("Runtime.releaseObject", objectId=window)
        return any(listener["type"] == event_type for listener in listeners)

    def move_mouse(self, lx, ly):
        x, y = self.to_page(lx, ly)
        self.call("Input.dispatchMouseEvent", type="mouseMoved", x=x, y=y)

    def click(self, lx, ly, button=1):
        x, y = self.to_page(lx, ly)
        self.call("Input.dispatchMouseEvent", type="mouseMoved", x=x, y=y)
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left",
                      buttons=1 if kind == "mousePressed" else 0, clickCount=1)

    def click_element(self, element_id):
        """A real click on the centre of the page element with this id."""
        x, y = self.evaluate(f"(() => {{ const r = document.getElementById('{element_id}')"
                             ".getBoundingClientRect(); return [r.left + r.width / 2, "
                             "r.top + r.height / 2]; })()")
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left",
                      buttons=1 if kind == "mousePressed" else 0, clickCount=1)

    def emulate_phone(self, width, height, ratio=3):
        """A touch screen of width x height CSS pixels at ratio device pixels each; the page is
        opened again so that it sees the touch screen from its start."""
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                  deviceScaleFactor=ratio, mobile=True)
        self.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        self.call("Page.navigate", url=self.url)
        deadline = time.monotonic() + e2e.WAIT_S
        while not self.evaluate("!!document.body && document.body.classList.contains('touch')"):
            if time.monotonic() > deadline:
                raise AssertionError("the page did not take the touch screen")
            time.sleep(0.05)

    def element_centre(self, element_id):
        """The CSS point at the centre of the page element with this id."""
        return self.evaluate(f"(() => {{ const r = document.getElementById('{element_id}')"
                             ".getBoundingClientRect(); return [r.left + r.width / 2, "
                             "r.top + r.height / 2]; })()")

    def touch(self, kind, fingers):
        """kind is touchStart, touchMove or touchEnd; fingers {id: (x, y)} in CSS pixels, those
        on the screen after the event (for touchEnd, those left on it)."""
        points = [{"x": x, "y": y, "id": ident, "radiusX": 4, "radiusY": 4}
                  for ident, (x, y) in fingers.items()]
        self.call("Input.dispatchTouchEvent", type=kind, touchPoints=points)

    def tap(self, lx, ly):
        """A finger on logical pixel (lx, ly) of the canvas, lifted at once."""
        self.touch("touchStart", {1: self.to_page(lx, ly)})
        self.touch("touchEnd", {})

    def key(self, action, name, focus=True):
        """action is keydown, keyup or key (both); name an X key name such as Right."""
        key, code, number = KEYS[name]
        kinds = {"keydown": ["keyDown"], "keyup": ["keyUp"], "key": ["keyDown", "keyUp"]}[action]
        for kind in kinds:
            params = dict(type=kind, key=key, code=code, windowsVirtualKeyCode=number,
                          nativeVirtualKeyCode=number)
            if kind == "keyDown" and len(key) == 1:
                params["text"] = key
            self.call("Input.dispatchKeyEvent", **params)

    def close_and_wait(self, timeout=1.0):
        """Closes the page's target; status 0 once it is gone, None if it outlives timeout."""
        sent = time.monotonic()
        self.devtools.call("Target.closeTarget", targetId=self.target)
        deadline = sent + timeout
        while time.monotonic() < deadline:
            targets = self.devtools.call("Target.getTargets")["targetInfos"]
            if all(t["targetId"] != self.target for t in targets):
                self.closed = True
                return 0, time.monotonic() - sent
            time.sleep(0.02)
        return None, time.monotonic() - sent


def site_folder():
    """The built site: SORVANE_SITE, which the web build's ctest sets."""
    folder = os.environ.get("SORVANE_SITE")
    if not folder or not os.path.isfile(os.path.join(folder, "index.html")):
        raise AssertionError("SORVANE_SITE must name the built site folder (build/web/site)")
    return folder


@contextlib.contextmanager
def served_page(folder, size=(1400, 860)):
    """The site in folder served on 127.0.0.1 and opened in a headless Chromium of the given
    window size; yields its Page, whose browser_window is the Browser."""
    with SiteServer(folder) as server, Browser(size) as browser:
        page = Page(browser, server.url)
        page.browser_window = browser
        yield page
