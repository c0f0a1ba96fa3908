#!/usr/bin/env python3
"""Figures of the real program under Xvfb: start-up to the first presented title frame; peak
memory (VmHWM) and present time in the window at scale 1, at scale 3 and in fullscreen; and the
frame period over a stretch of real play, from the program's frame trace.

usage: shell_figures.py <sorvane binary> [<present_timing binary>] [runs] [play seconds]

Measure an optimised build (the package is built as Release): an unoptimised one spends
about twice as long composing each frame. Fullscreen needs openbox.
"""

import contextlib
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "e2e"))
import sorvane_e2e as e2e  # noqa: E402

# name, screen size, fullscreen: three quarters of 640 x 480 hold the frame once only.
SETUPS = [("1x window", (640, 480), False), ("3x window", (1920, 1080), False),
          ("fullscreen", (1920, 1080), True)]


def startup(binary, runs):
    startup_ms, wall_ms = [], []
    with e2e.XServer() as server:
        for _ in range(runs):
            with e2e.Game(server, binary, SORVANE_TRACE_STARTUP="1") as game:
                line = game.stderr_line("sorvane: first frame presented after")
                wall_ms.append((time.monotonic() - game.started) * 1000)
                startup_ms.append(float(line.split()[-2]))
                game.find_window()
                game.request_close()
                if game.wait_exit(timeout=2.0) != 0:
                    raise SystemExit("the game did not end with status 0 on a close")
    print(f"start-up to first title frame (in-process, from main): median "
          f"{statistics.median(startup_ms):.1f} ms, max {max(startup_ms):.1f} ms over {runs} runs")
    print(f"start-up as seen from the launcher (exec to the trace line): median "
          f"{statistics.median(wall_ms):.1f} ms, max {max(wall_ms):.1f} ms")


@contextlib.contextmanager
def screen(size, fullscreen):
    """An X server of the given size, with a window manager when fullscreen is wanted."""
    with e2e.XServer(size) as server, contextlib.ExitStack() as stack:
        if fullscreen:
            stack.enter_context(e2e.WindowManager(server))
        yield server


def peak_memory(binary, setup):
    """VmHWM after the title, the switch (if any), a run's intro and two seconds of walking."""
    name, size, fullscreen = setup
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
    print(f"peak memory (VmHWM), {name} at scale {game.scale}: {kb / 1024:.1f} MB")


def present(timing_tool, setup):
    name, size, fullscreen = setup
    with screen(size, fullscreen) as server:
        print(f"-- present time, {name} ({size[0]} x {size[1]} screen)")
        sys.stdout.flush()
        subprocess.run([timing_tool, "2000"] + (["--fullscreen"] if fullscreen else []),
                       env=server.env(), check=True)


def frame_period(binary, seconds):
    """Real play at scale 3: the right arrow held for the given time; frames of the trace."""
    trace = tempfile.NamedTemporaryFile(prefix="sorvane-frames-", suffix=".txt", delete=False)
    trace.close()
    with e2e.XServer() as server, e2e.Game(server, binary,
                                           SORVANE_TRACE_FRAMES=trace.name) as game:
        game.start_run_with_enter()
        game.key("keydown", "Right")
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            # No screenshots meanwhile: the X server would stall the frames it serves. Enter
            # does nothing during a run, and after a freeze by an icicle it starts the next.
            time.sleep(2.0)
            game.key("key", "Return")
        game.request_close()
        game.wait_exit(timeout=2.0)
    with open(trace.name) as f:
        stamps = [int(line) for line in f if line.strip()]
    os.unlink(trace.name)
    periods = [(b - a) / 1000 for a, b in zip(stamps, stamps[1:])]
    # Gaps of the game's own long pauses (the intro, a game over) are not frame periods.
    frames = sorted(p for p in periods if p < 100)
    if not frames:
        raise SystemExit("no frames traced")
    p99 = frames[int(0.99 * (len(frames) - 1))]
    print(f"frame period over {seconds} s of play at scale 3: {len(frames)} periods, median "
          f"{statistics.median(frames):.3f} ms, p99 {p99:.3f} ms, max {frames[-1]:.3f} ms, "
          f"min {frames[0]:.3f} ms ({len(periods) - len(frames)} gaps over 100 ms, a game over "
          f"and the next intro, left out)")


def main():
    binary = sys.argv[1]
    timing_tool = sys.argv[2] if len(sys.argv) > 2 else None
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 10
    seconds = int(sys.argv[4]) if len(sys.argv) > 4 else 30
    startup(binary, runs)
    for setup in SETUPS:
        peak_memory(binary, setup)
    if timing_tool:
        for setup in SETUPS:
            present(timing_tool, setup)
    frame_period(binary, seconds)


if __name__ == "__main__":
    main()
