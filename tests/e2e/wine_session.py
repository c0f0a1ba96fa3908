"""The Windows program under Wine on Xvfb: a session like sorvane_e2e.Game (Wine's windows are
X11 windows, so screenshots, xdotool input and the close request work as they are), started
through wine64 in a Wine prefix shared by the checks of one run, with the ALSA output that a
check may point into a file.

Wine's windows want a window manager, as on any desktop: without one, each hide or destroy of a
window waits two seconds for a withdrawn state that only a window manager gives. And Wine's
desktop process belongs to the X display it started on: a session waits for the wine server of
the session before (and its desktop) to end, so that its program gets a desktop, and a monitor
size, of its own display.
"""

import contextlib
import os
import shutil
import subprocess
import tempfile

import sorvane_e2e as e2e

# Debian puts wine64 outside PATH unless its "wine" package is installed too.
WINE = os.environ.get("SORVANE_WINE") or shutil.which("wine64") or "/usr/lib/wine/wine64"
WINESERVER = os.path.join(os.path.dirname(os.path.realpath(WINE)), "wineserver")
# The prefix the suites' run set up; one made here otherwise (its first start takes seconds).
PREFIX = os.environ.get("WINEPREFIX") or os.path.join(tempfile.gettempdir(), "sorvane-e2e-wine")

# The sound device for a check that reads what the program played: ALSA's default PCM writes
# raw samples into a file (16-bit little-endian, as the device was opened) and plays nothing.
ALSA_FILE_CONFIG = """pcm.!default {{
    type file
    slave.pcm "null"
    file "{path}"
    format "raw"
}}
"""


def available():
    """Why the Windows checks cannot run here, or None when they can."""
    if not os.path.exists(WINE):
        return "needs wine64 (scripts/install-deps.sh --test)"
    return None


@contextlib.contextmanager
def Desktop():
    """An Xvfb with a window manager on it; yields the X server."""
    with e2e.XServer() as server, e2e.WindowManager(server):
        yield server


class WineGame(e2e.Game):
    """The real sorvane.exe in a scratch copy of its folder, run by Wine."""

    def __init__(self, server, binary, args=(), sound_file=None, sound=True, first_start=False,
                 settings=None, **env):
        env.setdefault("WINEPREFIX", PREFIX)
        env.setdefault("WINEDEBUG", "-all")
        self.prefix = env["WINEPREFIX"]
        if os.path.exists(WINESERVER):
            subprocess.run([WINESERVER, "-w"], env=dict(os.environ, WINEPREFIX=env["WINEPREFIX"]),
                           timeout=60, check=False)
        self.home = None
        if sound_file is not None:
            # ALSA reads ~/.asoundrc; Wine finds its prefix by WINEPREFIX, not by the home.
            self.home = tempfile.mkdtemp(prefix="sorvane-e2e-home-")
            with open(os.path.join(self.home, ".asoundrc"), "w") as config:
                config.write(ALSA_FILE_CONFIG.format(path=sound_file))
            env["HOME"] = self.home
        super().__init__(server, binary, args=args, sound=sound, first_start=first_start,
                         settings=settings, **env)

    def settings_file(self, env):
        # Beside the program, in its writable scratch folder.
        return os.path.join(self.folder, "settings.ini")

    # The program runs under exit_status, which prints its exit code as Windows reports it: the
    # status of the Unix process can be a kill from Wine's teardown of the program's threads.
    EXIT_STATUS = os.environ.get("SORVANE_EXIT_STATUS")
    stdout = subprocess.PIPE

    def command(self, args):
        if self.EXIT_STATUS:
            return [WINE, self.EXIT_STATUS, self.binary, *args]
        return [WINE, self.binary, *args]

    def wait_exit(self, timeout):
        status = super().wait_exit(timeout)
        if status is None or not self.EXIT_STATUS:
            return status
        for line in self.process.stdout.read().splitlines():
            if line.startswith("exit code "):
                return int(line[len("exit code "):])
        return status

    def _read_geometry(self):
        # xdotool adds the frame's offset once more for a reparented window; xwininfo's absolute
        # corner is where the client area really is.
        info = self.server.tool("xwininfo", "-id", str(self.window))
        values = dict(line.strip().split(":", 1) for line in info.splitlines() if ":" in line)
        self.size = (int(values["Width"]), int(values["Height"]))
        self.scale = max(1, min(self.size[0] // e2e.LOGICAL_WIDTH,
                                self.size[1] // e2e.LOGICAL_HEIGHT))
        self.window_origin = (int(values["Absolute upper-left X"]),
                              int(values["Absolute upper-left Y"]))
        self.origin = (
            self.window_origin[0] + (self.size[0] - e2e.LOGICAL_WIDTH * self.scale) // 2,
            self.window_origin[1] + (self.size[1] - e2e.LOGICAL_HEIGHT * self.scale) // 2)

    def __exit__(self, *exc):
        if self.EXIT_STATUS and self.process.poll() is None and os.path.exists(WINESERVER):
            # Killing exit_status would leave the program itself running: end the prefix's all.
            subprocess.run([WINESERVER, "-k"], env=dict(os.environ, WINEPREFIX=self.prefix),
                           timeout=60, check=False)
        super().__exit__(*exc)
        if self.home is not None:
            shutil.rmtree(self.home, ignore_errors=True)
