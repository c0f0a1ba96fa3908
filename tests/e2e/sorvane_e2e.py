"""Helpers for end-to-end checks of the real program under Xvfb.

Start an X server on a free display, start the game in a scratch copy of its folder (so the
high-score file never lands in the build tree), find its window, read pixels of a screenshot in
the game's logical coordinates, send mouse, keys and a window-manager close request.
"""

import ctypes
import errno
import os
import select
import shutil
import subprocess
import tempfile
import threading
import time
import urllib.parse

LOGICAL_WIDTH = 422
LOGICAL_HEIGHT = 217
SCREEN = (1920, 1080)  # three quarters of it holds the frame at scale 3
CAPTION = "Sorvane 1.05"
# How long a wait for the window to show something may take. Generous: a loaded machine can
# delay the X server and the window manager by seconds, and a wait returns as soon as it holds.
WAIT_S = 10.0
# For a sanitizer build of the program; ignored by a normal build.
LSAN_SUPPRESSIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lsan.supp")


class XServer:
    """An Xvfb of its own on the first free display number, key repeat off; depth is the
    screen's bits per pixel."""

    def __init__(self, size=SCREEN, depth=24):
        self.size = size
        self.depth = depth
        self.process = None
        self.display = None

    def __enter__(self):
        read_fd, write_fd = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
             f"{self.size[0]}x{self.size[1]}x{self.depth}", "-r", "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number
        return self

    def __exit__(self, *exc):
        self.process.terminate()
        self.process.wait(timeout=10)

    def env(self, **extra):
        """The environment for a program on this server; a value of None unsets that name."""
        env = dict(os.environ)
        env.pop("WAYLAND_DISPLAY", None)
        env.pop("SDL_VIDEODRIVER", None)
        env.update(DISPLAY=self.display, SDL_AUDIODRIVER="dummy",
                   LSAN_OPTIONS="suppressions=" + LSAN_SUPPRESSIONS)
        for name, value in extra.items():  # None unsets
            if value is None:
                env.pop(name, None)
            else:
                env[name] = value
        return env

    def tool(self, *args, check=True):
        return subprocess.run(list(args), env=self.env(), check=check, capture_output=True,
                              text=True, timeout=30).stdout


class WindowManager:
    """A real window manager (openbox) on the server, for what only a WM does: fullscreen."""

    def __init__(self, server):
        self.server = server
        self.process = None

    @staticmethod
    def available():
        return shutil.which("openbox") is not None

    def __enter__(self):
        self.process = subprocess.Popen(["openbox", "--sm-disable"], env=self.server.env(),
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # Ready once it has claimed the root window's EWMH check property.
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            out = self.server.tool("xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False)
            if "window id" in out:
                return self
            time.sleep(0.05)
        raise RuntimeError("openbox did not start")

    def __exit__(self, *exc):
        self.process.terminate()
        self.process.wait(timeout=10)


class ForgetfulWindowManager:
    """A window manager of our own that passes over the first map requests it gets (as one
    still starting, or busy, may lose them) and maps every later one; it grants every move and
    resize asked. forget is how many map requests it passes over."""

    MAP_REQUEST = 20
    CONFIGURE_REQUEST = 23
    SUBSTRUCTURE_REDIRECT = 1 << 20

    def __init__(self, server, forget=1):
        self.server = server
        self.forget = forget
        self.requests = 0
        self.x11 = _xlib()
        self.dpy = None
        self._stop = threading.Event()
        self._thread = None

    def __enter__(self):
        x11 = self.x11
        x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x11.XPending.argtypes = [ctypes.c_void_p]
        x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_WindowManagerEvent)]
        x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
        x11.XConfigureWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_uint,
                                         ctypes.POINTER(_WindowChanges)]
        self.dpy = x11.XOpenDisplay(self.server.display.encode())
        if not self.dpy:
            raise RuntimeError(f"cannot open display {self.server.display}")
        x11.XSelectInput(self.dpy, x11.XDefaultRootWindow(self.dpy), self.SUBSTRUCTURE_REDIRECT)
        x11.XSync(self.dpy, 0)
        self._thread = threading.Thread(target=self._serve, daemon=True)
        self._thread.start()
        return self

    def __exit__(self, *exc):
        self._stop.set()
        self._thread.join(timeout=5)
        self.x11.XCloseDisplay(self.dpy)

    def _serve(self):
        x11 = self.x11
        fd = x11.XConnectionNumber(self.dpy)
        event = _WindowManagerEvent()
        while not self._stop.is_set():
            if not x11.XPending(self.dpy):
                select.select([fd], [], [], 0.05)
                continue
            x11.XNextEvent(self.dpy, ctypes.byref(event))
            if event.type == self.MAP_REQUEST:
                self.requests += 1
                if self.requests > self.forget:
                    x11.XMapWindow(self.dpy, event.xmaprequest.window)
            elif event.type == self.CONFIGURE_REQUEST:
                asked = event.xconfigurerequest
                changes = _WindowChanges(asked.x, asked.y, asked.width, asked.height,
                                         asked.border_width, asked.above, asked.detail)
                x11.XConfigureWindow(self.dpy, asked.window, asked.value_mask & 0x7F,
                                     ctypes.byref(changes))
            x11.XFlush(self.dpy)


class OtherWindow:
    """A plain X window of our own that can take the keyboard focus away from the game."""

    def __init__(self, server):
        self.server = server
        self.x11 = _xlib()
        self.dpy = None
        self.window = None

    def __enter__(self):
        x11 = self.x11
        self.dpy = x11.XOpenDisplay(self.server.display.encode())
        if not self.dpy:
            raise RuntimeError(f"cannot open display {self.server.display}")
        root = x11.XDefaultRootWindow(self.dpy)
        self.window = x11.XCreateSimpleWindow(self.dpy, root, 0, 0, 120, 80, 0, 0, 0)
        x11.XMapWindow(self.dpy, self.window)
        x11.XSync(self.dpy, 0)
        return self

    def __exit__(self, *exc):
        self.x11.XDestroyWindow(self.dpy, self.window)
        self.x11.XCloseDisplay(self.dpy)

    def focus(self):
        self.server.tool("xdotool", "windowfocus", "--sync", str(self.window))


def _xlib():
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XCreateSimpleWindow.restype = ctypes.c_ulong
    x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                        ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                                        ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
    x11.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(_XEvent)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    return x11


# Places in the client area that the checks read.
PLAYFIELD = (8, 8, 308, 193)        # Picture1: left, top, right, bottom
PROGRESS_BAR = (8, 193, 308, 209)   # Picture2
DISTANCE_LABEL = (320, 44, 97, 17)  # Label1(1): left, top, width, height
BLUE = (0, 0, 255)
WHITE = (255, 255, 255)


def progress_marker(shot):
    """The column of the blue marker inside the progress bar (Distance // 20); 0 while it
    sits on the bar's left edge."""
    left, top, right, _ = PROGRESS_BAR
    row = top + 8
    columns = [x for x in range(1, right - left - 1) if shot.pixel(left + x, row) == BLUE]
    return max(columns) if columns else 0


def figure_columns(shot):
    """The playfield columns (0 to 299) holding the figure's white pixels, below the message."""
    left, top, right, bottom = PLAYFIELD
    return sorted({x - left for y in range(top + 140, bottom) for x in range(left, right)
                   if shot.pixel(x, y) == WHITE})


def figure_bottom(shot):
    """The lowest playfield row holding the figure's white pixels, below the message: smaller
    while it is in the air; None when there is no figure."""
    left, top, right, bottom = PLAYFIELD
    rows = [y for y in range(top + 130, bottom) for x in range(left, right)
            if shot.pixel(x, y) == WHITE]
    return max(rows) if rows else None


class Screenshot:
    """The root window as RGB bytes, with pixels addressed in the game's logical coordinates."""

    def __init__(self, game, raw):
        self.game = game
        self.raw = raw

    def screen_pixel(self, x, y):
        i = (y * self.game.server.size[0] + x) * 3
        return tuple(self.raw[i:i + 3])

    def pixel(self, lx, ly):
        """The colour at the centre of the block that shows logical pixel (lx, ly)."""
        return self.screen_pixel(*self.game.to_screen(lx, ly))

    def block(self, lx, ly):
        """Every screen pixel of the scale x scale block that shows logical pixel (lx, ly)."""
        left = self.game.origin[0] + lx * self.game.scale
        top = self.game.origin[1] + ly * self.game.scale
        return [self.screen_pixel(left + dx, top + dy)
                for dy in range(self.game.scale) for dx in range(self.game.scale)]

    def uneven_blocks(self, left, top, right, bottom):
        """How many logical pixels in [left, right) x [top, bottom) show as more than one
        colour: none where the frame is scaled pixel-exact, many where text is drawn at the
        screen's resolution."""
        return sum(1 for y in range(top, bottom) for x in range(left, right)
                   if len(set(self.block(x, y))) > 1)

    def area(self, left, top, width, height):
        """The screen's bytes of a logical area, row by row, text at the screen's resolution
        included: equal for two shots exactly when they show the same there."""
        scale = self.game.scale
        x = self.game.origin[0] + left * scale
        y = self.game.origin[1] + top * scale
        row = self.game.server.size[0] * 3
        return b"".join(self.raw[(y + dy) * row + x * 3:(y + dy) * row + (x + width * scale) * 3]
                        for dy in range(height * scale))

    def count(self, colour, left, top, right, bottom):
        """How many logical pixels in [left, right) x [top, bottom) show exactly colour."""
        return sum(1 for y in range(top, bottom) for x in range(left, right)
                   if self.pixel(x, y) == colour)


GOLDEN_SCORE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "golden",
                            "sorvane.ini")


def write_score(path, best):
    """A score file holding best (metres), in the game's own format: the golden file's header
    line, then the best's characters, each as its code plus 23, between two noise numbers."""
    with open(GOLDEN_SCORE, "rb") as golden:
        header = golden.read().split(b"\r\n")[0]
    encoded = "".join(str(ord(c) + 23) for c in str(best))
    with open(path, "wb") as out:
        out.write(header + b"\r\n" + f"550{encoded}325".encode() + b"\r\n")


def start_program(args, **popen):
    """Popen, again while the binary is busy: a copy of it just written by one thread may still
    be open in a child that another thread is starting (ETXTBSY until that child's exec)."""
    for _ in range(20):
        try:
            return subprocess.Popen(args, **popen)
        except OSError as error:
            if error.errno != errno.ETXTBSY:
                raise
            time.sleep(0.05)
    return subprocess.Popen(args, **popen)


class Game:
    """The real program on a given X server, run from a scratch copy of its folder, or in place
    (in_place=True) where its own layout is under test, as for an installed program. The copy
    has the program's sound folder unless sound=False."""

    # What stands in a settings file the checks give the game: any file there, even one holding
    # only a comment, means the game was started before, so no first-start help covers the title.
    SEEN_BEFORE = "; started before by the end-to-end checks\n"

    def __init__(self, server, binary, in_place=False, args=(), sound=True, first_start=False,
                 settings=None, **env):
        self.server = server
        self.folder = None
        self.binary = binary
        if not in_place:
            self.folder = tempfile.mkdtemp(prefix="sorvane-e2e-")
            self.binary = os.path.join(self.folder, os.path.basename(binary))
            shutil.copy2(binary, self.binary)
            sound = sound and os.path.join(os.path.dirname(binary), "sound")
            if sound and os.path.isdir(sound):
                shutil.copytree(sound, os.path.join(self.folder, "sound"))
        # The settings file of a folder of its own, never the user's, unless the test names one.
        self.config = None
        if "XDG_CONFIG_HOME" not in env:
            self.config = tempfile.mkdtemp(prefix="sorvane-e2e-config-")
            os.chmod(self.config, 0o755)  # open to a program started as another user
            env["XDG_CONFIG_HOME"] = self.config
        # settings, when given, is the text the file starts with (a restart's, say).
        self.settings_path = self.settings_file(env)
        if self.settings_path is not None and (settings is not None or not first_start):
            os.makedirs(os.path.dirname(self.settings_path), exist_ok=True)
            if settings is not None or not os.path.exists(self.settings_path):
                with open(self.settings_path, "w") as out:
                    out.write(self.SEEN_BEFORE if settings is None else settings)
        self.started = time.monotonic()
        self.process = start_program(self.command(args), env=server.env(**env),
                                     stdout=self.stdout, stderr=subprocess.PIPE,
                                     text=True)
        # Read all along, so that every failed check can show what the program said.
        self._stderr = []
        self._stderr_changed = threading.Condition()
        self._stderr_reader = threading.Thread(target=self._read_stderr, daemon=True)
        self._stderr_reader.start()
        self.window = None
        self.origin = (0, 0)
        self.scale = 1

    def settings_file(self, env):
        """Where the program keeps its settings; None where a test's own folder holds them."""
        return os.path.join(self.config, "sorvane", "settings.ini") if self.config else None

    def stored_settings(self):
        """The settings file's text as the program left it; empty while there is none."""
        try:
            with open(self.settings_path) as stored:
                return stored.read()
        except (FileNotFoundError, TypeError):
            return ""

    def wait_settings(self, text, timeout=WAIT_S):
        """Waits until the settings file holds text; returns whether it came."""
        deadline = time.monotonic() + timeout
        while text not in self.stored_settings():
            if time.monotonic() >= deadline:
                return False
            time.sleep(0.05)
        return True

    # Where the program's standard output goes; a session that reads it makes it a pipe.
    stdout = subprocess.DEVNULL

    def command(self, args):
        """How the program is started; a session for another system's binary wraps it."""
        return [self.binary, *args]

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait(timeout=10)
        self._stderr_reader.join(timeout=2)
        if self.folder is not None:
            shutil.rmtree(self.folder, ignore_errors=True)
        if self.config is not None:
            shutil.rmtree(self.config, ignore_errors=True)

    def find_window(self, caption=CAPTION, timeout=10.0, visible=True):
        """Waits for the window with exactly this caption, shown unless visible is False;
        returns its id."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise AssertionError(f"the game ended early: {self.process.returncode}"
                                     f"{self.stderr_report()}")
            shown_only = ["--onlyvisible"] if visible else []
            found = self.server.tool("xdotool", "search", *shown_only, "--name",
                                     f"^{caption}$", check=False).split()
            if found:
                self.window = int(found[0])
                self._read_geometry()
                return self.window
            time.sleep(0.05)
        raise AssertionError(f"no window called {caption!r} within {timeout} s")

    def _read_geometry(self):
        shell = self.server.tool("xdotool", "getwindowgeometry", "--shell", str(self.window))
        values = dict(line.split("=", 1) for line in shell.split())
        self.size = (int(values["WIDTH"]), int(values["HEIGHT"]))
        # The largest whole scale that fits, centred: where the shell puts the frame.
        self.scale = max(1, min(self.size[0] // LOGICAL_WIDTH, self.size[1] // LOGICAL_HEIGHT))
        self.window_origin = (int(values["X"]), int(values["Y"]))
        self.origin = (self.window_origin[0] + (self.size[0] - LOGICAL_WIDTH * self.scale) // 2,
                       self.window_origin[1] + (self.size[1] - LOGICAL_HEIGHT * self.scale) // 2)

    def wait_geometry(self, predicate, timeout=WAIT_S):
        """Re-reads the window's place until predicate(window origin, size) holds; returns
        whether. The frame's origin and scale follow the window's size."""
        deadline = time.monotonic() + timeout
        while True:
            self._read_geometry()
            if predicate(self.window_origin, self.size):
                return True
            if time.monotonic() >= deadline:
                return False
            time.sleep(0.05)

    def place_at(self, origin, scale):
        """Reads logical pixels at this screen origin and scale from now on (fullscreen)."""
        self.origin = origin
        self.scale = scale

    def caption(self):
        out = self.server.tool("xprop", "-id", str(self.window), "_NET_WM_NAME")
        return out.split("=", 1)[1].strip().strip('"')

    def to_screen(self, lx, ly):
        return (self.origin[0] + lx * self.scale + self.scale // 2,
                self.origin[1] + ly * self.scale + self.scale // 2)

    def screenshot(self):
        raw = subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"],
                             env=self.server.env(), check=True, capture_output=True,
                             timeout=30).stdout
        return Screenshot(self, raw)

    def wait_for(self, predicate, timeout=WAIT_S):
        """Takes screenshots until predicate(shot) holds; returns the last shot and the result."""
        deadline = time.monotonic() + timeout
        while True:
            shot = self.screenshot()
            if predicate(shot) or time.monotonic() >= deadline:
                return shot, predicate(shot)
            time.sleep(0.05)

    def save_png(self, path):
        """Writes the window's client area as a PNG with no time stamps in it, so that the same
        picture always gives the same bytes."""
        subprocess.run(["import", "-window", str(self.window), "-strip",
                        "-define", "png:exclude-chunks=date,time", "png24:" + path],
                       env=self.server.env(), check=True, timeout=30)

    def click(self, lx, ly, button=1):
        x, y = self.to_screen(lx, ly)
        self.server.tool("xdotool", "mousemove", "--sync", str(x), str(y), "click", str(button))

    def move_mouse(self, lx, ly):
        x, y = self.to_screen(lx, ly)
        self.server.tool("xdotool", "mousemove", "--sync", str(x), str(y))

    def focus(self):
        self.server.tool("xdotool", "windowfocus", "--sync", str(self.window))

    def key(self, action, name, focus=True):
        """action is keydown, keyup or key; name an X key name such as Right or space."""
        if focus:
            self.focus()
        self.server.tool("xdotool", action, name)

    def start_run_with_enter(self):
        """Enter on the menu; returns once the intro has been shown and has gone."""
        if self.window is None:
            self.find_window()
        _, offered = self.wait_for(menu_shown)
        check(offered, "no menu to start from")
        self.key("key", "Return")
        _, shown = self.wait_for(intro_shown, timeout=3.0)
        check(shown, "no intro text after Enter")
        _, gone = self.wait_for(lambda s: not intro_shown(s), timeout=6.0)
        check(gone, "the intro did not end")

    def walk_until_scrolling(self, attempts=3):
        """Starts a run and holds the right arrow until the progress marker leaves column 0.
        Returns with the key held. An icicle may freeze the figure on the way (the game-over
        menu comes back): that is play, not a fault, and the run is started again."""
        for _ in range(attempts):
            self.start_run_with_enter()
            self.key("keydown", "Right")
            shot, done = self.wait_for(lambda s: progress_marker(s) >= 1 or menu_shown(s),
                                       timeout=8.0)
            if done and not menu_shown(shot):
                return shot
            self.key("keyup", "Right")
            check(done, "the progress marker did not move and no game over came")
        raise AssertionError(f"frozen in each of {attempts} runs")

    def request_close(self):
        """What a window manager sends for the close box: WM_DELETE_WINDOW in WM_PROTOCOLS."""
        send_close_request(self.server.display, self.window)

    def close_and_wait(self, timeout=1.0):
        """Sends a close request; returns the exit status (None if still running after timeout)
        and the seconds from the request to the exit."""
        sent = time.monotonic()
        self.request_close()
        status = self.wait_exit(timeout=timeout)
        return status, time.monotonic() - sent

    def wait_exit(self, timeout):
        """The exit status, or None if the program is still running after timeout seconds."""
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def peak_memory_kb(self):
        with open(f"/proc/{self.process.pid}/status") as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
        raise AssertionError("no VmHWM")

    def _read_stderr(self):
        for line in self.process.stderr:
            with self._stderr_changed:
                self._stderr.append(line.rstrip("\n"))
                self._stderr_changed.notify_all()
        self.process.stderr.close()
        with self._stderr_changed:
            self._stderr.append(None)  # the end: the program and all it started have closed it
            self._stderr_changed.notify_all()

    def stderr_lines(self, timeout=2.0):
        """Every line written on stderr so far; once the program has ended, all of them (waiting
        up to timeout for the last ones)."""
        with self._stderr_changed:
            if self.process.poll() is not None:
                self._stderr_changed.wait_for(lambda: self._stderr[-1:] == [None], timeout)
            return [line for line in self._stderr if line is not None]

    def stderr_report(self):
        """The program's stderr for a failure message."""
        lines = self.stderr_lines()
        return "; its stderr:\n" + "\n".join(lines) if lines else "; nothing on its stderr"

    def check_status(self, status, expected=0, what="the exit"):
        """Fails with the program's stderr unless status is the expected exit status."""
        check(status == expected, f"{what}: exit status {status}, not {expected}"
                                  f"{self.stderr_report()}")

    def stderr_line(self, prefix, timeout=10.0):
        """The first stderr line starting with prefix, waiting up to timeout for it."""
        def found():
            return next((line for line in self._stderr if line is not None
                         and line.startswith(prefix)), None)
        with self._stderr_changed:
            self._stderr_changed.wait_for(
                lambda: found() is not None or self._stderr[-1:] == [None], timeout)
            line = found()
        if line is None:
            raise AssertionError(f"no stderr line starting with {prefix!r}"
                                 f"{self.stderr_report()}")
        return line


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


class _MapRequest(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("parent", ctypes.c_ulong), ("window", ctypes.c_ulong)]


class _ConfigureRequest(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("parent", ctypes.c_ulong), ("window", ctypes.c_ulong),
                ("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int),
                ("above", ctypes.c_ulong), ("detail", ctypes.c_int),
                ("value_mask", ctypes.c_ulong)]


class _WindowManagerEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xmaprequest", _MapRequest),
                ("xconfigurerequest", _ConfigureRequest), ("pad", ctypes.c_long * 24)]


class _WindowChanges(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int),
                ("sibling", ctypes.c_ulong), ("stack_mode", ctypes.c_int)]


def send_close_request(display, window):
    x11 = _xlib()
    dpy = x11.XOpenDisplay(display.encode())
    if not dpy:
        raise RuntimeError(f"cannot open display {display}")
    try:
        event = _XEvent()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = window
        event.xclient.message_type = x11.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = x11.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
        event.xclient.data[1] = 0  # CurrentTime
        x11.XSendEvent(dpy, window, 0, 0, ctypes.byref(event))
        x11.XFlush(dpy)
    finally:
        x11.XCloseDisplay(dpy)


class _SelectionRequest(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("owner", ctypes.c_ulong), ("requestor", ctypes.c_ulong),
                ("selection", ctypes.c_ulong), ("target", ctypes.c_ulong),
                ("property", ctypes.c_ulong), ("time", ctypes.c_ulong)]


class _Selection(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("requestor", ctypes.c_ulong), ("selection", ctypes.c_ulong),
                ("target", ctypes.c_ulong), ("property", ctypes.c_ulong),
                ("time", ctypes.c_ulong)]


class _DropEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xclient", _ClientMessage),
                ("xselectionrequest", _SelectionRequest), ("xselection", _Selection),
                ("pad", ctypes.c_long * 24)]


def drop_file(display, window, path, at, timeout=5.0):
    """Drops the file at path on window as a file manager does, by X11's drag-and-drop
    protocol (XDND 5): enter, a position over the window, the drop, then the file's URI handed
    over as text/uri-list when the window asks for it; at is the pointer's place on the screen.
    (xdotool cannot drag between programs.) Returns whether the window accepted the drop and
    said it was finished."""
    x11 = _xlib()
    x11.XSetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                       ctypes.c_ulong]
    x11.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                    ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_char_p,
                                    ctypes.c_int]
    x11.XPending.argtypes = [ctypes.c_void_p]
    x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_DropEvent)]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.c_void_p]
    dpy = x11.XOpenDisplay(display.encode())
    if not dpy:
        raise RuntimeError(f"cannot open display {display}")
    try:
        atom = {name: x11.XInternAtom(dpy, name.encode(), 0)
                for name in ("XdndEnter", "XdndPosition", "XdndStatus", "XdndDrop",
                             "XdndFinished", "XdndSelection", "XdndActionCopy", "text/uri-list")}
        source = x11.XCreateSimpleWindow(dpy, x11.XDefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0)
        x11.XSetSelectionOwner(dpy, atom["XdndSelection"], source, 0)

        def send(message, *data):
            event = _DropEvent()
            event.xclient.type = 33  # ClientMessage
            event.xclient.window = window
            event.xclient.message_type = atom[message]
            event.xclient.format = 32
            for i, value in enumerate((source,) + data):
                event.xclient.data[i] = value
            x11.XSendEvent(dpy, window, 0, 0, ctypes.byref(event))
            x11.XFlush(dpy)

        def answer(request):
            """Hands the URI to the window that asked for the selection."""
            uri = ("file://" + urllib.parse.quote(os.path.abspath(path)) + "\r\n").encode()
            x11.XChangeProperty(dpy, request.requestor, request.property, request.target, 8,
                                0, uri, len(uri))  # PropModeReplace
            notify = _DropEvent()
            notify.xselection.type = 31  # SelectionNotify
            notify.xselection.requestor = request.requestor
            notify.xselection.selection = request.selection
            notify.xselection.target = request.target
            notify.xselection.property = request.property
            notify.xselection.time = request.time
            x11.XSendEvent(dpy, request.requestor, 0, 0, ctypes.byref(notify))
            x11.XFlush(dpy)

        def until(message):
            """Serves selection requests until the window sends message; its event or None."""
            deadline = time.monotonic() + timeout
            while time.monotonic() < deadline:
                while x11.XPending(dpy):
                    event = _DropEvent()
                    x11.XNextEvent(dpy, ctypes.byref(event))
                    if event.type == 30:  # SelectionRequest
                        answer(event.xselectionrequest)
                    elif event.type == 33 and event.xclient.message_type == atom[message]:
                        return event.xclient
                time.sleep(0.01)
            return None

        send("XdndEnter", 5 << 24, atom["text/uri-list"], 0, 0)
        send("XdndPosition", 0, (at[0] << 16) | at[1], 0, atom["XdndActionCopy"])
        status = until("XdndStatus")
        if status is None or not status.data[1] & 1:
            return False
        send("XdndDrop", 0, 0)
        finished = until("XdndFinished")
        return finished is not None and bool(finished.data[1] & 1)
    finally:
        x11.XCloseDisplay(dpy)


def menu_shown(shot):
    """The Start entry's frame (Shape1(0) at (328, 158)) is drawn, grey or white."""
    return shot.pixel(328, 158) in ((192, 192, 192), (255, 255, 255))


def intro_shown(shot):
    """The intro's two long lines reach far left of the title's short centred ones."""
    return shot.count(WHITE, 20, 96, 100, 137) > 20


def report_status(game, status, expected=0, what="the exit"):
    """check_status for any platform's driver; one without stderr capture reports none."""
    if hasattr(game, "check_status"):
        game.check_status(status, expected, what)
    else:
        check(status == expected, f"{what}: exit status {status}, not {expected}")


# The pause sign's box, centred on the playfield (platform/common/pause_overlay.cpp).
PAUSE_SIGN = (128, 89, 60, 22)
# The sound sign's box, near the playfield's top (platform/common/overlay_drawing.cpp).
SOUND_SIGN = (103, 20, 110, 22)
# The help and options overlay's panel, and the two lines of controls for the device in use
# (platform/common/help_overlay.h).
HELP_PANEL = (4, 4, 414, 209)
HELP_CONTROLS = (12, 22, 398, 26)


def help_shown(shot):
    """The help's panel: its white rim along the top and the bottom, black inside."""
    left, top, width, height = HELP_PANEL
    rim = [(x, y) for x in range(left, left + width) for y in (top, top + height - 1)]
    return (all(shot.pixel(x, y) == WHITE for x, y in rim)
            and shot.pixel(left + 200, top + 2) == (0, 0, 0))


def help_controls(shot):
    """The help's lines of controls as sampled, to tell one device's lines from another's."""
    left, top, width, height = HELP_CONTROLS
    return [shot.pixel(x, y) for y in range(top, top + height) for x in range(left, left + width)]


def sign_shown(shot, box=PAUSE_SIGN):
    """A sign (the pause sign unless another box is given): its white rim whole and its word's
    ink inside."""
    left, top, width, height = box
    rim = [(x, top) for x in range(left, left + width)]
    rim += [(left, y) for y in range(top, top + height)]
    # The word is anti-aliased: light grey to white ink on black.
    ink = sum(1 for y in range(top + 2, top + height - 2) for x in range(left + 2, left + width - 2)
              if len(set(shot.pixel(x, y))) == 1 and shot.pixel(x, y)[0] > 128)
    return all(shot.pixel(x, y) == WHITE for x, y in rim) and ink > 20


def check(condition, message):
    if not condition:
        raise AssertionError(message)
