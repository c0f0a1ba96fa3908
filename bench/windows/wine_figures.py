#!/usr/bin/env python3
"""Figures of the Windows build under Wine beside the Linux build: the sizes of sorvane.exe
and its zip, start-up to the first presented frame, and CPU time during play, each program
measured in turn in the same run on displays alike (Xvfb at 1920 x 1080 with a window manager,
scale 3). Wine's figures are indicative only: Wine translates every Win32 call, and the CPU
of every process of the Wine prefix (its server and its services) is counted with the
program's. The Windows baseline (bench/windows/baseline_present.cpp, a minimal Win32 presenter
of the same changes at 50 Hz) is measured the same way, so that what Wine costs whatever the
program is shows beside the game. Each turn plays both once more in a copy of the prefix whose
HID bus does not poll SDL's joysticks (Wine's own poll, a thousand wake-ups a second in
winedevice.exe whatever program runs, turned off by the registry): Wine's floor removed.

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
# Wine's HID bus reads its options from its service key; with this DWORD 0 it leaves SDL's
# joysticks alone, whose poll (SDL waking every millisecond) is the most of what Wine's services
# cost whatever program runs.
SDL_BUS_KEY = r"HKLM\System\CurrentControlSet\Services\winebus"
SDL_BUS_VALUE = "Enable SDL"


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
        samples = shell.keep_playing(
            game, seconds, lambda: ({pid: cpu_of([pid]) for pid in names}, time.monotonic()),
            sample_every=0.25)
        (before, t0), (after, t1) = samples[0], samples[-1]
        game.request_close()
        game.wait_exit(timeout=2.0)
    if kind == "wine":
        wait_for_server(prefix or wine_session.PREFIX)
    return shares_by_name(names, before, after, t1 - t0)


def wait_for_server(prefix):
    """Waits for the wine server of prefix to end, and with it winedevice.exe's poll, so that no
    prefix's services run on into the next program's measurement."""
    if os.path.exists(wine_session.WINESERVER):
        subprocess.run([wine_session.WINESERVER, "-w"], env=dict(os.environ, WINEPREFIX=prefix),
                       timeout=60, check=False)


@contextlib.contextmanager
def sdl_bus_off_prefix(source=None):
    """A copy of the bench's Wine prefix (or of source) whose HID bus (winebus.sys in
    winedevice.exe) does not poll SDL's joysticks, as the bus's service key's "Enable SDL" = 0
    asks: Wine's floor removed, all else as in the prefix copied. Yields its folder, removed
    after."""
    source = source or wine_session.PREFIX
    if not os.path.isfile(os.path.join(source, "system.reg")):
        raise RuntimeError(f"no Wine prefix at {source} to copy")
    wait_for_server(source)
    folder = tempfile.mkdtemp(prefix="sorvane-bench-wine-")
    prefix = os.path.join(folder, "prefix")
    try:
        shutil.copytree(source, prefix, symlinks=True)  # dosdevices/ holds the drives' links
        with wine_session.Desktop() as server:
            env = server.env(WINEPREFIX=prefix, WINEDEBUG="-all")
            subprocess.run([wine_session.WINE, "reg", "add", SDL_BUS_KEY, "/v", SDL_BUS_VALUE,
                            "/t", "REG_DWORD", "/d", "0", "/f"], env=env, timeout=120, check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            query = subprocess.run([wine_session.WINE, "reg", "query", SDL_BUS_KEY, "/v",
                                    SDL_BUS_VALUE], env=env, timeout=120, check=False,
                                   capture_output=True, text=True)
            wait_for_server(prefix)
        if "REG_DWORD" not in query.stdout or "0x0" not in query.stdout.split():
            raise RuntimeError(f"{SDL_BUS_VALUE} did not read back as 0 in the copied prefix: "
                               + (query.stdout + query.stderr).strip())
        yield prefix
    finally:
        subprocess.run([wine_session.WINESERVER, "-k"], env=dict(os.environ, WINEPREFIX=prefix),
                       timeout=60, check=False)
        shutil.rmtree(folder, ignore_errors=True)


def baseline_cpu(exe, seconds, prefix=None):
    """CPU shares of one core while the Windows baseline presents its frames, counted as
    play_cpu counts the game's, in the bench's Wine prefix or in prefix: {"all": share, and one
    share per process name}."""
    prefix = prefix or wine_session.PREFIX
    settle = 2.0
    with wine_session.Desktop() as server:
        env = server.env(WINEPREFIX=prefix, WINEDEBUG="-all")
        wait_for_server(prefix)
        process = subprocess.Popen([wine_session.WINE, exe, str(int(settle + seconds + 3))],
                                   env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                   text=True)
        try:
            line = process.stderr.readline()
            if not line.startswith("baseline: first frame"):
                raise RuntimeError("the Windows baseline did not start: " + line.strip())
            time.sleep(settle)
            names = {process.pid: "program"}
            names.update({pid: name for pid, name in wine_processes(prefix).items()
                          if pid != process.pid})
            before, t0 = {pid: cpu_of([pid]) for pid in names}, time.monotonic()
            time.sleep(seconds)
            after, t1 = {pid: cpu_of([pid]) for pid in names}, time.monotonic()
            process.wait(timeout=30)
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
    wait_for_server(prefix)
    return shares_by_name(names, before, after, t1 - t0)


def play_turn(exe, linux, seconds, floorless, baseline=None):
    """One turn of the play figures, each program in turn on a desktop of its own: the game under
    Wine in the bench's prefix ("wine") and in floorless, the copy whose HID bus does not poll
    SDL ("wine_off"), the Linux build ("linux"), and the Windows baseline in both prefixes
    ("baseline", "baseline_off") when there is one; each as play_cpu gives it."""
    turn = {"wine": play_cpu("wine", exe, seconds),
            "wine_off": play_cpu("wine", exe, seconds, prefix=floorless),
            "linux": play_cpu("linux", linux, seconds)}
    if baseline:
        turn["baseline"] = baseline_cpu(baseline, seconds)
        turn["baseline_off"] = baseline_cpu(baseline, seconds, prefix=floorless)
    return turn


def wine_services(shares):
    """The share of Wine's own processes (wineserver, winedevice.exe, ...): all but the program."""
    return sum(v for k, v in shares.items() if k not in ("program", "all"))


def turn_ratios(turn):
    """The ratios of one play_turn, each against the same turn's other programs (the machine's
    load moves from one turn to the next): "play", all the game's Wine processes / the Linux
    build; "program", the program and wineserver / the Linux build; "off_play", "play" with
    Wine's SDL poll off; and with a baseline, "baseline" and "off_baseline", the game / the
    baseline in the same prefix, and "beyond_floor", the game's Wine processes less the
    baseline's Wine services / the Linux build."""
    linux = turn["linux"]["all"]
    wine, off = turn["wine"], turn["wine_off"]
    ratios = {"play": wine["all"] / linux,
              "program": (wine.get("program", 0) + wine.get("wineserver", 0)) / linux,
              "off_play": off["all"] / linux}
    if "baseline" in turn:
        ratios["baseline"] = wine["all"] / turn["baseline"]["all"]
        ratios["off_baseline"] = off["all"] / turn["baseline_off"]["all"]
        ratios["beyond_floor"] = (wine["all"] - wine_services(turn["baseline"])) / linux
    return ratios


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
    with sdl_bus_off_prefix() as floorless:
        turn = play_turn(exe, linux, seconds, floorless, args[4] if len(args) > 4 else None)
    print(turn)
    print(turn_ratios(turn))
    return 0


if __name__ == "__main__":
    sys.exit(main())
