#!/usr/bin/env python3
"""Figures of the real program under Xvfb: start-up to the first presented title frame and a
close to the exit; peak memory (VmHWM) and present time in the window at scale 1, at scale 3
and in fullscreen; the platform's frame pause and idle wait without and with a controller
plugged in (wait_timing, beside present_timing); CPU time while idle on the title screen; and
CPU time and the frame period over a stretch of real play, from the program's frame trace.

usage: shell_figures.py <sorvane binary> [<present_timing binary>] [runs] [play seconds]

Measure an optimised build (the package is built as Release): an unoptimised one spends
about twice as long composing each frame. Fullscreen needs openbox. bench/run gathers these
figures with the others into one table; each function here returns what it measured.
"""

import contextlib
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "e2e"))
import sorvane_e2e as e2e  # noqa: E402
import sorvane_wayland as wayland  # noqa: E402

# name, screen size, fullscreen: three quarters of 640 x 480 hold the frame once only.
SETUPS = [("1x window", (640, 480), False), ("3x window", (1920, 1080), False),
          ("fullscreen", (1920, 1080), True)]
START_LABEL_CENTRE = (336 + 28, 160 + 8)  # LStart(0)
# Frame periods longer than this are the game's own pauses (an intro, a game over).
GAP_MS = 100


def percentile(values, q):
    ordered = sorted(values)
    return ordered[int(q * (len(ordered) - 1))]


_threads_seen = {}  # pid -> {tid: nanoseconds at its last reading}


def cpu_seconds(pid):
    """CPU time of the whole process so far: the scheduler's nanosecond counts of its threads
    (/proc/<pid>/task/*/schedstat), a thread that has ended counted as last seen. The 10 ms
    ticks of /proc/<pid>/stat, the fallback, cannot tell 0.4 % of a core from 0.5 % in 10 s."""
    seen = _threads_seen.setdefault(pid, {})
    try:
        for tid in os.listdir(f"/proc/{pid}/task"):
            try:
                with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                    seen[tid] = int(f.read().split()[0])
            except FileNotFoundError:
                pass  # ended meanwhile: kept as last seen
        return sum(seen.values()) / 1e9
    except (FileNotFoundError, ValueError, IndexError):
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def thread_cpu_seconds(pid, tid=None):
    """CPU time of one thread (the main one by default), from the scheduler's nanoseconds."""
    with open(f"/proc/{pid}/task/{tid or pid}/schedstat") as f:
        return int(f.read().split()[0]) / 1e9


def wakeups(pid, tid=None):
    """Context switches of one thread (the main one by default): each is one time it slept and
    woke again."""
    total = 0
    with open(f"/proc/{pid}/task/{tid or pid}/status") as f:
        for line in f:
            if line.startswith(("voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:")):
                total += int(line.split()[1])
    return total


def all_wakeups(pid):
    """Context switches of every thread of the process, by thread id."""
    found = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            found[tid] = wakeups(pid, tid)
        except FileNotFoundError:
            pass  # a thread that ended meanwhile
    return found


def wakeups_between(before, after):
    """Wake-ups of all threads from one all_wakeups reading to a later one (threads that
    started meanwhile count from zero)."""
    return sum(n - before.get(tid, 0) for tid, n in after.items())


def startup(binary, runs):
    """Start-up to the first frame, in-process and from the launcher, and a close on the
    title screen to the exit; lists over the runs, in ms."""
    startup_ms, wall_ms, close_ms = [], [], []
    with e2e.XServer() as server:
        for _ in range(runs):
            with e2e.Game(server, binary, SORVANE_TRACE_STARTUP="1") as game:
                line = game.stderr_line("sorvane: first frame presented after")
                wall_ms.append((time.monotonic() - game.started) * 1000)
                startup_ms.append(float(line.split()[-2]))
                game.find_window()
                status, seconds = game.close_and_wait(timeout=2.0)
                if status != 0:
                    raise SystemExit("the game did not end with status 0 on a close")
                close_ms.append(seconds * 1000)
    return {"startup_ms": startup_ms, "wall_ms": wall_ms, "close_ms": close_ms}


@contextlib.contextmanager
def screen(size, fullscreen):
    """An X server of the given size, with a window manager when fullscreen is wanted."""
    with e2e.XServer(size) as server, contextlib.ExitStack() as stack:
        if fullscreen:
            stack.enter_context(e2e.WindowManager(server))
        yield server


def peak_memory(binary, setup):
    """VmHWM in kB after the title, the switch (if any), a run's intro and two seconds of
    walking, and the scale the frame was shown at."""
    _, size, fullscreen = setup
    with screen(size, fullscreen) as server:
        with e2e.Game(server, binary) as game:
            game.find_window()
            if fullscreen:
                game.key("key", "alt+Return")
                if not game.wait_geometry(lambda o, s: s == server.size):
                    raise SystemExit("fullscreen did not cover the screen")
                scale = min(size[0] // e2e.LOGICAL_WIDTH, size[1] // e2e.LOGICAL_HEIGHT)
                game.place_at(((size[0] - e2e.LOGICAL_WIDTH * scale) // 2,
                               (size[1] - e2e.LOGICAL_HEIGHT * scale) // 2), scale)
            game.start_run_with_enter()
            game.key("keydown", "Right")
            time.sleep(2.0)
            kb = game.peak_memory_kb()
            game.request_close()
            game.wait_exit(timeout=2.0)
    return {"kb": kb, "scale": game.scale}


PRESENT_LINE = re.compile(r"^(?P<what>.*?)\s+frames\s+(?P<frames>\d+)\s+median (?P<median>[\d.]+) ms"
                          r"\s+p99 (?P<p99>[\d.]+) ms\s+max (?P<max>[\d.]+) ms$")


def parse_present(text):
    """present_timing's report: {what: {"frames", "median", "p99", "max"}} (times in ms)."""
    found = {}
    for line in text.splitlines():
        m = PRESENT_LINE.match(line.strip())
        if m:
            found[m["what"]] = {"frames": int(m["frames"]), "median": float(m["median"]),
                                "p99": float(m["p99"]), "max": float(m["max"])}
    return found


def present(timing_tool, setup, frames=2000):
    """present_timing on a screen of this setup: its report as text and parsed."""
    _, size, fullscreen = setup
    with screen(size, fullscreen) as server:
        out = subprocess.run([timing_tool, str(frames)] + (["--fullscreen"] if fullscreen else []),
                             env=server.env(), check=True, capture_output=True, text=True,
                             timeout=300).stdout
    return {"text": out, "figures": parse_present(out)}


SLEEP_LINE = re.compile(r"^frame sleep 20 ms, (?P<what>no controller|with one)\s+sleeps\s+(?P<n>\d+)"
                        r"\s+min (?P<min>[\d.]+) ms\s+median (?P<median>[\d.]+) ms"
                        r"\s+p99 (?P<p99>[\d.]+) ms\s+cpu (?P<cpu>[\d.]+) %"
                        r"\s+wake-ups (?P<wakeups>[\d.]+) per sleep$")
IDLE_LINE = re.compile(r"^idle wait, (?P<what>no controller|with one)\s+(?P<seconds>[\d.]+) s"
                       r"\s+cpu (?P<cpu>[\d.]+) %\s+wake-ups (?P<wakeups>[\d.]+) per second$")


def parse_waits(text):
    """wait_timing's report: {("sleep" | "idle", "no controller" | "with one"): figures}."""
    found = {}
    for line in text.splitlines():
        for kind, pattern in (("sleep", SLEEP_LINE), ("idle", IDLE_LINE)):
            m = pattern.match(line.strip())
            if m:
                found[(kind, m["what"])] = {k: float(v) for k, v in m.groupdict().items()
                                            if k != "what"}
    return found


def waits(wait_tool, seconds=3):
    """wait_timing at scale 3: frame pauses and the idle wait, without and with a controller."""
    with e2e.XServer() as server:
        out = subprocess.run([wait_tool, str(seconds)], env=server.env(), check=True,
                             capture_output=True, text=True, timeout=120).stdout
    return {"text": out, "figures": parse_waits(out)}


def idle(binary, seconds):
    """The title screen left alone at scale 3: CPU share of one core and wake-ups of the main
    thread per second. The first second after the menu shows is left out."""
    with e2e.XServer() as server, e2e.Game(server, binary) as game:
        game.find_window()
        _, offered = game.wait_for(e2e.menu_shown)
        e2e.check(offered, "no title menu")
        time.sleep(1.0)
        pid = game.process.pid
        cpu0, woke0, t0 = cpu_seconds(pid), wakeups(pid), time.monotonic()
        time.sleep(seconds)
        cpu1, woke1, t1 = cpu_seconds(pid), wakeups(pid), time.monotonic()
        game.request_close()
        game.wait_exit(timeout=2.0)
    return {"cpu": (cpu1 - cpu0) / (t1 - t0), "wakeups": (woke1 - woke0) / (t1 - t0),
            "seconds": t1 - t0}


SESSION_KINDS = ("x11", "wayland")


@contextlib.contextmanager
def session(kind, binary, args=(), **env):
    """The program on its own display: Xvfb, or weston nested on one (SDL's Wayland driver)."""
    if kind == "x11":
        with e2e.XServer() as server, e2e.Game(server, binary, args=args, **env) as game:
            yield game
    else:
        with wayland.Weston() as weston, wayland.Game(weston, binary, args=args, **env) as game:
            yield game


def idle_all_threads(kind, binary, seconds, settle=4.5):
    """The title screen left alone at scale 3, after the audio device's quiet stretch: CPU
    share of one core and wake-ups per second of all threads."""
    with session(kind, binary) as game:
        game.find_window()
        _, offered = game.wait_for(e2e.menu_shown)
        e2e.check(offered, "no title menu")
        time.sleep(settle)
        pid = game.process.pid
        cpu0, woke0, t0 = cpu_seconds(pid), all_wakeups(pid), time.monotonic()
        time.sleep(seconds)
        cpu1, woke1, t1 = cpu_seconds(pid), all_wakeups(pid), time.monotonic()
        game.request_close()
        game.wait_exit(timeout=2.0)
    return {"cpu": (cpu1 - cpu0) / (t1 - t0), "wakeups": wakeups_between(woke0, woke1) / (t1 - t0),
            "seconds": t1 - t0}


def baseline_run(kind, baseline, seconds, ready, go=None, cpu=None, args=()):
    """The baseline program for seconds of its frames: CPU share, peak memory (kB) and its
    start-up to the first frame (ms). ready is set once its window shows; with go, the
    measurement waits for it (the game's play starting), so both cover the same stretch; with
    cpu, the program runs on that CPU alone; args are the baseline's own (--sound-and-text)."""
    with session(kind, baseline, args=args) as prog:
        line = prog.stderr_line("baseline: first frame presented after")
        prog.find_window(caption="baseline")
        ready.set()
        if go is not None:
            go.wait(timeout=60)
        pid = prog.process.pid
        if cpu is not None:
            pin_to(pid, cpu)
        cpu0, t0 = cpu_seconds(pid), time.monotonic()
        time.sleep(seconds)
        cpu1, t1 = cpu_seconds(pid), time.monotonic()
        kb = prog.peak_memory_kb()
        prog.request_close()
        prog.wait_exit(timeout=2.0)
    return {"cpu": (cpu1 - cpu0) / (t1 - t0), "kb": kb, "startup_ms": float(line.split()[-2])}


def pin_to(pid, cpu):
    """Every thread of the process pid onto the one CPU cpu; threads it starts later follow."""
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            os.sched_setaffinity(int(tid), {cpu})
        except OSError:
            pass  # ended meanwhile


def side_by_side(kind, binary, baseline, seconds, baseline_args=()):
    """The game in play and the baseline program, at the same time on displays of their own,
    so the machine's load weighs on both alike. On X11 both are also held on one CPU: most of
    their time goes into waking up, whose cost depends on the core's idle state and caches,
    and on cores of their own the baseline's CPU varied by a factor of two from run to run.
    (On Wayland, Mesa's drawing threads would crowd one core.)"""
    import threading  # noqa: PLC0415
    ready = threading.Event()
    go = threading.Event()
    result = {}
    cpu = max(os.sched_getaffinity(0)) if kind == "x11" else None

    def on_start(pid):
        if cpu is not None:
            pin_to(pid, cpu)
        go.set()

    def run_baseline():
        try:
            result["baseline"] = baseline_run(kind, baseline, seconds, ready, go, cpu,
                                              baseline_args)
        except Exception as e:  # reported by the caller
            result["baseline_error"] = e
            ready.set()

    thread = threading.Thread(target=run_baseline)
    thread.start()
    try:
        # The game's start (its window found by screenshots, the intro) stays out of the
        # baseline's stretch: each is measured over the same seconds of play.
        result["game"] = play(binary, seconds, kind=kind, on_start=on_start)
    finally:
        go.set()
        thread.join()
    if "baseline_error" in result:
        raise result["baseline_error"]
    return result


def start_run_with_click(game):
    """A click on Start; returns once the intro has been shown and has gone."""
    _, offered = game.wait_for(e2e.menu_shown)
    e2e.check(offered, "no menu to start from")
    game.click(*START_LABEL_CENTRE)
    _, shown = game.wait_for(e2e.intro_shown, timeout=3.0)
    e2e.check(shown, "no intro text after a click on Start")
    _, gone = game.wait_for(lambda s: not e2e.intro_shown(s), timeout=6.0)
    e2e.check(gone, "the intro did not end")


def keep_playing(game, seconds, sample, sample_every=0.5):
    """Goes on with a run for seconds with the right arrow held, a jump and Enter every two
    seconds (Enter does nothing during a run, and after a freeze by an icicle it starts the
    next), calling sample() now and after every sample_every seconds: returns what it gave.
    No screenshots meanwhile: an X server would stall the frames it serves."""
    start = time.monotonic()
    samples = [sample()]
    poke = start + 2.0
    while time.monotonic() < start + seconds:
        time.sleep(sample_every)
        if time.monotonic() >= poke:
            game.key("key", "space")
            game.key("key", "Return")
            game.key("keydown", "Right")
            poke += 2.0
        samples.append(sample())
    return samples


def play(binary, seconds, sample_every=0.5, kind="x11", on_start=None):
    """Real play at scale 3: a click on Start, the right arrow held, a jump every two seconds.
    Returns the frame trace (µs stamps), (monotonic time, CPU seconds) samples, the same
    samples of the main thread alone and the peak memory (kB) at the end. on_start(pid) is
    called as the measured stretch begins."""
    trace = tempfile.NamedTemporaryFile(prefix="sorvane-frames-", suffix=".txt", delete=False)
    trace.close()
    with session(kind, binary, SORVANE_TRACE_FRAMES=trace.name) as game:
        game.find_window()
        start_run_with_click(game)
        game.key("keydown", "Right")
        pid = game.process.pid
        if on_start is not None:
            on_start(pid)
        both = keep_playing(
            game, seconds,
            lambda: (time.monotonic(), cpu_seconds(pid), thread_cpu_seconds(pid)), sample_every)
        samples = [(t, cpu) for t, cpu, _ in both]
        main_samples = [(t, main) for t, _, main in both]
        kb = game.peak_memory_kb()
        game.request_close()
        game.wait_exit(timeout=2.0)
    with open(trace.name) as f:
        stamps = [int(line) for line in f if line.strip()]
    os.unlink(trace.name)
    return {"stamps_us": stamps, "samples": samples, "main_samples": main_samples,
            "seconds": seconds, "kb": kb}


def startups_side_by_side(kind, binary, baseline, runs, later=False):
    """Start-up to the first presented frame, the game's and the baseline's in turn: lists
    in ms. Each session's settings say the game was started before; with later, its high score
    file was kept from an earlier start too (one made before the first measured start), as at
    a player's every start after the first, else each start makes the file and makes it safe
    on disk."""
    found = {"game": [], "baseline": []}
    with tempfile.TemporaryDirectory(prefix="sorvane-bench-data-") as data:
        game_args = ("--data-dir", data) if later else ()
        for measured in ([False] if later else []) + [True] * runs:
            for who, program, args, prefix in (
                    ("game", binary, game_args, "sorvane: first frame presented after"),
                    ("baseline", baseline, (), "baseline: first frame presented after")):
                if who == "baseline" and not measured:
                    continue
                with session(kind, program, args, SORVANE_TRACE_STARTUP="1") as prog:
                    ms = float(prog.stderr_line(prefix).split()[-2])
                    prog.find_window(caption=e2e.CAPTION if who == "game" else "baseline")
                    prog.request_close()
                    prog.wait_exit(timeout=2.0)
                if measured:
                    found[who].append(ms)
        if later and not os.listdir(data):
            raise SystemExit("the game kept no high score file for its later starts")
    return found


def frame_periods(stamps_us):
    """The periods between traced frames in ms, without the game's own long pauses, and how
    many such pauses were left out."""
    periods = [(b - a) / 1000 for a, b in zip(stamps_us, stamps_us[1:])]
    frames = [p for p in periods if p < GAP_MS]
    return frames, len(periods) - len(frames)


def play_cpu(stamps_us, samples, period_ms=20.0):
    """CPU share of one core over the sample intervals in which the run loop ran throughout
    (frames kept coming, no pause of the game's own), and the seconds those intervals cover."""
    stamps = [s / 1e6 for s in stamps_us]  # the trace's clock is CLOCK_MONOTONIC too
    cpu = wall = 0.0
    for (t0, c0), (t1, c1) in zip(samples, samples[1:]):
        inside = [s for s in stamps if t0 <= s <= t1]
        edges = [t0] + inside + [t1]
        longest = max(b - a for a, b in zip(edges, edges[1:]))
        if longest * 1000 < GAP_MS and len(inside) >= 0.8 * (t1 - t0) * 1000 / period_ms:
            cpu += c1 - c0
            wall += t1 - t0
    return (cpu / wall if wall else None), wall


def main():
    binary = sys.argv[1]
    timing_tool = sys.argv[2] if len(sys.argv) > 2 else None
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 10
    seconds = int(sys.argv[4]) if len(sys.argv) > 4 else 30
    s = startup(binary, runs)
    print(f"start-up to first title frame (in-process, from main): median "
          f"{statistics.median(s['startup_ms']):.1f} ms, max {max(s['startup_ms']):.1f} ms "
          f"over {runs} runs")
    print(f"start-up as seen from the launcher (exec to the trace line): median "
          f"{statistics.median(s['wall_ms']):.1f} ms, max {max(s['wall_ms']):.1f} ms")
    print(f"close request on the title screen to the exit: max {max(s['close_ms']):.1f} ms")
    for setup in SETUPS:
        m = peak_memory(binary, setup)
        print(f"peak memory (VmHWM), {setup[0]} at scale {m['scale']}: {m['kb'] / 1024:.1f} MB")
    if timing_tool:
        for setup in SETUPS:
            print(f"-- present time, {setup[0]} ({setup[1][0]} x {setup[1][1]} screen)")
            print(present(timing_tool, setup)["text"], end="")
    if timing_tool:
        wait_tool = os.path.join(os.path.dirname(timing_tool), "wait_timing")
        if os.access(wait_tool, os.X_OK):
            print("-- the platform's waits")
            print(waits(wait_tool)["text"], end="")
    i = idle(binary, 10)
    print(f"idle on the title screen: {i['cpu'] * 100:.2f} % of a core, "
          f"{i['wakeups']:.1f} main-thread wake-ups per second")
    p = play(binary, seconds)
    frames, gaps = frame_periods(p["stamps_us"])
    if not frames:
        raise SystemExit("no frames traced")
    print(f"frame period over {seconds} s of play at scale 3: {len(frames)} periods, median "
          f"{statistics.median(frames):.3f} ms, p99 {percentile(frames, 0.99):.3f} ms, max "
          f"{max(frames):.3f} ms, min {min(frames):.3f} ms ({gaps} gaps over {GAP_MS} ms, a "
          f"game over and the next intro, left out)")
    share, covered = play_cpu(p["stamps_us"], p["samples"])
    if share is not None:
        print(f"CPU during play: {share * 100:.2f} % of a core over {covered:.1f} s of frames")


if __name__ == "__main__":
    main()
