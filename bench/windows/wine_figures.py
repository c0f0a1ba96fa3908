#!/usr/bin/env python3
"""Figures of the Windows build under Wine beside the Linux build: the sizes of sorvane.exe
and its zip, start-up to the first presented frame, and CPU time during play, each program
measured in turn in the same run on displays alike (Xvfb at 1920 x 1080 with a window manager,
scale 3). Wine's figures are indicative only: Wine translates every Win32 call, and the CPU
of every process of the Wine prefix (its server and its services) is counted with the
program's. The Windows baseline (bench/windows/baseline_present.cpp, a minimal Win32 presenter
of the same changes at 50 Hz) is measured the same way, so that what Wine costs whatever the
program is shows beside the game.

usage: wine_figures.py <sorvane.exe> <linux sorvane> [runs] [play seconds] [baseline.exe]

bench/run gathers these figures with the others into one table.
"""

import contextlib
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "e2e"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sdl"))
import shell_figures as shell  # noqa: E402
import sorvane_e2e as e2e  # noqa: E402
import wine_session  # noqa: E402

FIRST_FRAME = "sorvane: first frame presented after"


def shares_by_name(names, before, after, seconds):
    """The CPU share of each process name over seconds (several processes of a name add up),
    and of them all as "all", from per-pid CPU seconds before and after."""
    shares = {"all": 0.0}
    for pid, name in names.items():
        share = (after[pid] - before[pid]) / seconds
        shares[name] = shares.get(name, 0.0) + share
        shares["all"] += share
    return shares


def sizes(zip_path):
    """Bytes of the zip and of the (stripped) program in it."""
    with zipfile.ZipFile(zip_path) as z:
        exe = next(i for i in z.infolist() if i.filename.endswith("/sorvane.exe"))
    return {"zip": os.path.getsize(zip_path), "exe": exe.file_size}


@contextlib.contextmanager
def session(kind, binary, **env):
    """The program on a desktop of its own: the Windows one under Wine, or the Linux one."""
    with wine_session.Desktop() as server:
        game_type = wine_session.WineGame if kind == "wine" else e2e.Game
        with game_type(server, binary, **env) as game:
            yield game


def wine_processes(prefix=None):
    """The processes of the prefix the sessions use (or of prefix), pid to name: the program,
    the wine server and Wine's own services (winedevice.exe, services.exe, explorer.exe, ...)."""
    found = {}
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            exe = os.path.realpath(f"/proc/{pid}/exe")
            with open(f"/proc/{pid}/environ", "rb") as f:
                env = f.read().split(b"\0")
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                command = f.read().split(b"\0")[0].decode(errors="replace")
        except OSError:
            continue
        if "wine" in os.path.basename(exe) and \
                ("WINEPREFIX=" + (prefix or wine_session.PREFIX)).encode() in env:
            name = command.replace("\\", "/").rsplit("/", 1)[-1] or os.path.basename(exe)
            found[int(pid)] = "wineserver" if name.startswith("wineserver") else name
    return found


def cpu_of(pids):
    total = 0.0
    for pid in pids:
        try:
            total += shell.cpu_seconds(pid)
        except (OSError, ValueError):
            pass
    return total


def startups(exe, linux, runs):
    """Start-up to the first presented frame, the two programs in turn: lists in ms."""
    found = {"wine": [], "linux": []}
    for _ in range(runs):
        for kind, binary in (("wine", exe), ("linux", linux)):
            with session(kind, binary, SORVANE_TRACE_STARTUP="1") as game:
                found[kind].append(float(game.stderr_line(FIRST_FRAME).split()[-2]))
                game.find_window()
                game.request_close()
                game.wait_exit(timeout=2.0)
    return found


def play_cpu(kind, binary, seconds, prefix=None):
    """CPU share of one core while the right arrow is held in a run (a jump and Enter every
    two seconds, as bench/run's play does): {"all": share, and under Wine one share per
    process name ("program", "wineserver", "winedevice.exe", ...)}. Under Wine every process
    of the prefix counts, Wine's services too."""
    env = {"WINEPREFIX": prefix} if prefix and kind == "wine" else {}
    with session(kind, binary, **env) as game:
        game.find_window()
        shell.start_run_with_click(game)
        game.key("keydown", "Right")
        names = {game.process.pid: "program"}
        if kind == "wine":
            names.update({pid: name for pid, name in wine_processes(prefix).items()
                          if pid != game.process.pid})
        before, t0 = {pid: cpu_of([pid]) for pid in names}, time.monotonic()
        poke = t0 + 2.0
        while time.monotonic() < t0 + seconds:
            time.sleep(0.25)
            if time.monotonic() >= poke:
                game.key("key", "space")
                game.key("key", "Return")
                game.key("keydown", "Right")
                poke += 2.0
        after, t1 = {pid: cpu_of([pid]) for pid in names}, time.monotonic()
        game.request_close()
        game.wait_exit(timeout=2.0)
    return shares_by_name(names, before, after, t1 - t0)


@contextlib.contextmanager
def quiet_hid_prefix():
    """A scratch Wine prefix whose HID bus (winebus.sys in winedevice.exe) does not poll SDL's
    joysticks, as its service key's "Enable SDL" = 0 asks: yields its folder, removed after."""
    prefix = tempfile.mkdtemp(prefix="sorvane-bench-wine-")
    try:
        with wine_session.Desktop() as server:
            env = server.env(WINEPREFIX=prefix, WINEDEBUG="-all")
            subprocess.run([wine_session.WINE, "wineboot", "--init"], env=env, timeout=300,
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            subprocess.run([wine_session.WINE, "reg", "add",
                            r"HKLM\System\CurrentControlSet\Services\winebus", "/v",
                            "Enable SDL", "/t", "REG_DWORD", "/d", "0", "/f"],
                           env=env, timeout=120, check=True, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
            subprocess.run([wine_session.WINESERVER, "-w"], env=env, timeout=120, check=False)
        yield prefix
    finally:
        subprocess.run([wine_session.WINESERVER, "-k"], env=dict(os.environ, WINEPREFIX=prefix),
                       timeout=60, check=False)
        shutil.rmtree(prefix, ignore_errors=True)


def baseline_cpu(exe, seconds):
    """CPU shares of one core while the Windows baseline presents its frames, counted as
    play_cpu counts the game's: {"all": share, and one share per process name}."""
    settle = 2.0
    with wine_session.Desktop() as server:
        env = server.env(WINEPREFIX=wine_session.PREFIX, WINEDEBUG="-all")
        if os.path.exists(wine_session.WINESERVER):
            subprocess.run([wine_session.WINESERVER, "-w"], env=env, timeout=60, check=False)
        process = subprocess.Popen([wine_session.WINE, exe, str(int(settle + seconds + 3))],
                                   env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                   text=True)
        try:
            line = process.stderr.readline()
            if not line.startswith("baseline: first frame"):
                raise RuntimeError("the Windows baseline did not start: " + line.strip())
            time.sleep(settle)
            names = {process.pid: "program"}
            names.update({pid: name for pid, name in wine_processes().items()
                          if pid != process.pid})
            before, t0 = {pid: cpu_of([pid]) for pid in names}, time.monotonic()
            time.sleep(seconds)
            after, t1 = {pid: cpu_of([pid]) for pid in names}, time.monotonic()
            process.wait(timeout=30)
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
    return shares_by_name(names, before, after, t1 - t0)


def main():
    args = sys.argv[1:]
    if len(args) < 2:
        print(__doc__.split("\n\n")[-2].strip(), file=sys.stderr)
        return 2
    exe, linux = args[0], args[1]
    runs = int(args[2]) if len(args) > 2 else 5
    seconds = float(args[3]) if len(args) > 3 else 10
    zip_path = os.path.join(os.path.dirname(exe), "sorvane-1.05-windows-x64.zip")
    print(sizes(zip_path))
    s = startups(exe, linux, runs)
    print({k: statistics.median(v) for k, v in s.items()})
    print({k: play_cpu(k, b, seconds) for k, b in (("wine", exe), ("linux", linux))})
    if len(args) > 4:
        print({"baseline": baseline_cpu(args[4], seconds)})
    return 0


if __name__ == "__main__":
    sys.exit(main())
