#!/usr/bin/env python3
"""Figures of the real program under Xvfb: start-up to the first presented title frame, peak
memory on the title screen, and (given the timing tool) the present time at scale 3.

usage: shell_figures.py <sorvane binary> [<present_timing binary>] [runs]
"""

import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "e2e"))
import sorvane_e2e as e2e  # noqa: E402


def main():
    binary = sys.argv[1]
    timing_tool = sys.argv[2] if len(sys.argv) > 2 else None
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 10
    startup_ms, wall_ms, peak_kb = [], [], []
    with e2e.XServer() as server:
        for _ in range(runs):
            with e2e.Game(server, binary, SORVANE_TRACE_STARTUP="1") as game:
                line = game.stderr_line("sorvane: first frame presented after")
                wall_ms.append((time.monotonic() - game.started) * 1000)
                startup_ms.append(float(line.split()[-2]))
                game.find_window()
                time.sleep(1.0)  # idle on the title screen
                peak_kb.append(game.peak_memory_kb())
                game.request_close()
                if game.wait_exit(timeout=2.0) != 0:
                    raise SystemExit("the game did not end with status 0 on a close")
        print(f"start-up to first title frame (in-process, from main): median "
              f"{statistics.median(startup_ms):.1f} ms, max {max(startup_ms):.1f} ms "
              f"over {runs} runs")
        print(f"start-up as seen from the launcher (exec to the trace line): median "
              f"{statistics.median(wall_ms):.1f} ms, max {max(wall_ms):.1f} ms")
        print(f"peak memory (VmHWM) on the title screen: median "
              f"{statistics.median(peak_kb) / 1024:.1f} MB, max {max(peak_kb) / 1024:.1f} MB")
        if timing_tool:
            sys.stdout.flush()
            subprocess.run([timing_tool], env=server.env(), check=True)


if __name__ == "__main__":
    main()
