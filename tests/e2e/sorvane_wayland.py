"""Helpers for end-to-end checks of the real program on Wayland: weston nested on an Xvfb (its
x11 backend draws the output into one X window filling the screen), and a game session with
the methods of sorvane_e2e.Game that the shared checks use, so they run unchanged.

Weston gets a solid background and no panel, so the game's window is the one rectangle of
other colours in a screenshot; the module of tests/e2e/weston adds Ctrl+Alt+Q, which asks the
focused window to close as a desktop's close button does. Titles and app ids come from
weston's log of the protocol.

Weston's x11 backend places its pointer only where the X pointer enters its window and then
follows relative motion, so the X screen has a strip below the output: every pointer move
leaves the output through it and enters again at the point wanted; between clicks the
pointer waits in a corner of the output, out of the window's pixels.
"""

import os
import re
import shutil
import subprocess
import tempfile
import time

import sorvane_e2e as e2e

BACKGROUND = (0x12, 0x34, 0x56)
STRIP = 8  # rows of X screen below weston's output
CLOSE_MODULE = os.environ.get("SORVANE_WESTON_CLOSE_MODULE", "")


def available():
    """Why the Wayland checks cannot run here, or None when they can."""
    if shutil.which("weston") is None:
        return "needs weston (scripts/install-deps.sh --test)"
    if not os.path.exists(CLOSE_MODULE):
        return "needs the weston close module (libweston-10-dev at configure time)"
    return None


class Weston:
    """weston on its own Xvfb, its output the whole X screen; a given output scale (HiDPI)."""

    def __init__(self, size=e2e.SCREEN, scale=1):
        self.size = size
        self.output_scale = scale
        self.x_server = e2e.XServer((size[0], size[1] + STRIP))
        self.runtime = None
        self.process = None
        self.socket = "sorvane-wayland"
        self.log = None

    def __enter__(self):
        self.x_server.__enter__()
        try:
            self._start()
        except BaseException:
            self.__exit__()
            raise
        return self

    def _start(self):
        self.runtime = tempfile.mkdtemp(prefix="sorvane-xdg-")
        os.chmod(self.runtime, 0o700)
        config = os.path.join(self.runtime, "weston.ini")
        with open(config, "w") as f:
            f.write("[core]\nidle-time=0\n[shell]\n"
                    f"background-color=0xff{''.join(f'{c:02x}' for c in BACKGROUND)}\n"
                    "panel-position=none\n")
        self.log = os.path.join(self.runtime, "weston.log")
        width, height = (d // self.output_scale for d in self.size)
        self.process = subprocess.Popen(
            ["weston", "--backend=x11-backend.so", f"--socket={self.socket}",
             f"--width={width}", f"--height={height}", f"--scale={self.output_scale}",
             f"--config={config}", f"--modules={CLOSE_MODULE}", f"--log={self.log}",
             "--logger-scopes=log,proto"],
            env=self.x_server.env(XDG_RUNTIME_DIR=self.runtime),
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + e2e.WAIT_S
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise RuntimeError(f"weston ended at start: {self._log_tail()}")
            if self._output_shown():
                # Focused once, before any client: each later change of the X focus takes
                # weston's keyboard focus away from the game and gives it back.
                self.tool("xdotool", "windowfocus", "--sync", self.output_window())
                return
            time.sleep(0.1)
        raise RuntimeError(f"weston showed no output: {self._log_tail()}")

    def _output_shown(self):
        if not os.path.exists(os.path.join(self.runtime, self.socket)):
            return False
        raw = self.screenshot_bytes(check=False)
        # Near a corner: weston's pointer starts at the centre.
        corner = ((self.size[1] - 4) * self.size[0] + 4) * 3
        return raw is not None and tuple(raw[corner:corner + 3]) == BACKGROUND

    def _log_tail(self):
        try:
            with open(self.log, errors="replace") as f:
                return f.read()[-2000:]
        except OSError:
            return "(no log)"

    def __exit__(self, *exc):
        if self.process is not None and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(timeout=10)
        if self.runtime is not None:
            shutil.rmtree(self.runtime, ignore_errors=True)
        self.x_server.__exit__(*exc)

    def env(self, **extra):
        """A Wayland-only session for the game: no DISPLAY to fall back to."""
        env = self.x_server.env()
        env.pop("DISPLAY", None)
        env.update(XDG_RUNTIME_DIR=self.runtime, WAYLAND_DISPLAY=self.socket,
                   SDL_VIDEODRIVER="wayland")
        env.update(extra)
        return env

    def tool(self, *args, check=True):
        """An X tool on the Xvfb that holds weston's output."""
        return self.x_server.tool(*args, check=check)

    def screenshot_bytes(self, check=True):
        crop = f"{self.size[0]}x{self.size[1]}+0+0"
        done = subprocess.run(["import", "-window", "root", "-crop", crop, "-depth", "8", "rgb:-"],
                              env=self.x_server.env(), check=check, capture_output=True,
                              timeout=30)
        return done.stdout if done.returncode == 0 else None

    def requests(self, name):
        """The string arguments of every xdg_toplevel request called name, in order."""
        pattern = re.compile(r'rq xdg_toplevel@\d+\.' + name + r'\("(.*)"\)')
        with open(self.log, errors="replace") as f:
            return [m.group(1) for m in pattern.finditer(f.read())]

    def wait_pointer_at(self, x, y, timeout=e2e.WAIT_S):
        """Waits until weston's log shows its pointer entering a surface at screen pixel (x, y)."""
        units = (x // self.output_scale, y // self.output_scale)
        pattern = re.compile(r"ev wl_pointer@\d+\.enter\(\d+, wl_surface@\d+, "
                             r"(-?[\d.]+), (-?[\d.]+)\)")
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            with open(self.log, errors="replace") as f:
                entered = pattern.findall(f.read())
            if entered and tuple(int(float(v)) for v in entered[-1]) == units:
                return
            time.sleep(0.02)
        raise AssertionError(f"weston's pointer did not come to {x}, {y}")

    def closes_sent(self):
        """How many close requests weston has sent to windows."""
        with open(self.log, errors="replace") as f:
            return len(re.findall(r"ev xdg_toplevel@\d+\.close\(\)", f.read()))

    def output_window(self):
        found = self.tool("xdotool", "search", "--class", "^Weston Compositor$").split()
        if not found:
            raise AssertionError("no weston output window")
        return found[0]


def _window_box(raw, size):
    """(left, top, width, height) of the rows that are mostly not background (a pointer over
    the background is too small to count), or None."""
    width, height = size
    stride = width * 3
    background = bytes(BACKGROUND)
    rows = [y for y in range(height)
            if width - raw[y * stride:(y + 1) * stride].count(background) >= e2e.LOGICAL_WIDTH]
    if not rows:
        return None
    row = raw[rows[len(rows) // 2] * stride:(rows[len(rows) // 2] + 1) * stride]
    xs = [x for x in range(width) if row[x * 3:x * 3 + 3] != background]
    return xs[0], rows[0], xs[-1] - xs[0] + 1, rows[-1] - rows[0] + 1


class Game(e2e.Game):
    """The real program as a Wayland client of a Weston session."""

    def find_window(self, caption=e2e.CAPTION, timeout=10.0):
        """Waits for the window with this title to show a frame; places logical pixels."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise AssertionError(f"the game ended early: {self.process.returncode}"
                                     f"{self.stderr_report()}")
            titles = self.server.requests("set_title")
            box = _window_box(self.server.screenshot_bytes(), self.server.size)
            if titles and titles[-1] == caption and box is not None:
                self._place(box)
                if self.scale >= 1 and box[2] >= e2e.LOGICAL_WIDTH:
                    self.window = self.server.output_window()
                    self.park_pointer()
                    return self.window
            time.sleep(0.1)
        raise AssertionError(f"no window called {caption!r} within {timeout} s")

    def _place(self, box):
        left, top, width, height = box
        self.window_origin = (left, top)
        self.size = (width, height)
        self.scale = min(width // e2e.LOGICAL_WIDTH, height // e2e.LOGICAL_HEIGHT)
        self.origin = (left + (width - e2e.LOGICAL_WIDTH * self.scale) // 2,
                       top + (height - e2e.LOGICAL_HEIGHT * self.scale) // 2)

    def caption(self):
        titles = self.server.requests("set_title")
        return titles[-1] if titles else None

    def app_id(self):
        ids = self.server.requests("set_app_id")
        return ids[-1] if ids else None

    def screenshot(self):
        return e2e.Screenshot(self, self.server.screenshot_bytes())

    def focus(self):
        # Weston reads the X keyboard through its output window, focused since it started; it
        # gives the keys to the surface it activated, the game's.
        window = self.server.output_window()
        if self.server.tool("xdotool", "getwindowfocus", check=False).strip() != window:
            self.server.tool("xdotool", "windowfocus", "--sync", window)

    def move_mouse(self, lx, ly):
        x, y = self.to_screen(lx, ly)
        self.server.tool("xdotool", "mousemove", "--sync", "0", str(self.server.size[1] + 1))
        self.server.tool("xdotool", "mousemove", "--sync", str(x), str(y))

    def click(self, lx, ly, button=1):
        self.move_mouse(lx, ly)
        self.server.tool("xdotool", "click", str(button))
        self.park_pointer()

    def park_pointer(self):
        """Weston draws its pointer into the output: in the output's corner farthest from the
        window (the shell places windows at random), it stays out of the window's pixels."""
        width, height = self.server.size
        left, top = self.window_origin
        corners = [(0, 0), (width - 1, 0), (0, height - 1), (width - 1, height - 1)]

        def room(corner):
            x, y = corner
            return max(left - x, x - (left + self.size[0]), top - y, y - (top + self.size[1]))

        x, y = max(corners, key=room)
        self.server.tool("xdotool", "mousemove", "--sync", "1", str(height + 1))
        self.server.tool("xdotool", "mousemove", "--sync", str(x), str(y))
        # Screenshots must not show the pointer where it was: wait for weston to place it,
        # then for the frame that draws it there.
        self.server.wait_pointer_at(x, y)
        time.sleep(0.1)

    def request_close(self):
        """Ctrl+Alt+Q, again if weston's log shows it sent no close (the keys can reach it
        while the X focus is still changing); the game's answer is what the checks judge."""
        before = self.server.closes_sent()
        for _ in range(3):
            self.key("key", "ctrl+alt+q")
            deadline = time.monotonic() + 1.0
            while time.monotonic() < deadline:
                if self.server.closes_sent() > before:
                    return
                time.sleep(0.02)
