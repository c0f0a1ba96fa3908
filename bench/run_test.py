"""bench/run's readings of the tools' reports, and which stretches of play count for CPU."""

import importlib.machinery
import importlib.util
import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(HERE, "sdl"))
import shell_figures  # noqa: E402

_loader = importlib.machinery.SourceFileLoader("bench_run", os.path.join(HERE, "run"))
_spec = importlib.util.spec_from_loader("bench_run", _loader)
bench_run = importlib.util.module_from_spec(_spec)
_loader.exec_module(bench_run)


class SimulatorSummary(unittest.TestCase):
    def test_the_last_summary_line_is_read_and_other_output_ignored(self):
        out = ("game 1 ended at 812 m\n"
               "summary games=1 frames=10 seconds=0.5 fps=20 violations=3\n"
               "summary games=100 frames=123456 seconds=2.469 fps=50001 violations=0\n")
        self.assertEqual(bench_run.parse_summary(out),
                         {"games": 100, "frames": 123456, "seconds": 2.469, "fps": 50001,
                          "violations": 0})

    def test_a_missing_or_incomplete_summary_is_an_error_not_a_zero(self):
        for out in ("", "games=1 frames=2\n", "summary games=1 frames=2 seconds=0.1 fps=20\n"):
            with self.subTest(out=out), self.assertRaises(ValueError):
                bench_run.parse_summary(out)


class PresentReport(unittest.TestCase):
    def test_every_timed_line_of_present_timing_is_read(self):
        line = "%-34s frames %5d  median %.3f ms  p99 %.3f ms  max %.3f ms"
        out = "\n".join(["video driver x11, window 1266 x 651, drawable scale 3",
                         line % ("run frames: Refresh", 2000, 0.199, 0.345, 1.5),
                         line % ("full-frame changes: Refresh", 2000, 0.5, 0.881, 3.8)])
        figures = shell_figures.parse_present(out)
        self.assertEqual(figures["run frames: Refresh"],
                         {"frames": 2000, "median": 0.199, "p99": 0.345, "max": 1.5})
        self.assertEqual(figures["full-frame changes: Refresh"]["p99"], 0.881)
        self.assertEqual(len(figures), 2)


class WaitReport(unittest.TestCase):
    def test_both_waits_are_read_with_and_without_a_controller(self):
        sleep = ("frame sleep 20 ms, %-13s sleeps %4d  min %.3f ms  median %.3f ms  p99 %.3f ms"
                 "  cpu %.2f %%  wake-ups %.1f per sleep")
        idle = "idle wait, %-13s %.1f s  cpu %.2f %%  wake-ups %.1f per second"
        out = "\n".join([sleep % ("no controller", 250, 20.1, 20.2, 20.3, 0.5, 1.0),
                         idle % ("no controller", 3.0, 0.0, 0.3),
                         sleep % ("with one", 250, 20.2, 20.3, 20.4, 0.7, 2.0),
                         idle % ("with one", 3.0, 0.74, 98.5)])
        figures = shell_figures.parse_waits(out)
        self.assertEqual(figures[("sleep", "with one")]["median"], 20.3)
        self.assertEqual(figures[("sleep", "no controller")]["min"], 20.1)
        self.assertEqual(figures[("idle", "with one")],
                         {"seconds": 3.0, "cpu": 0.74, "wakeups": 98.5})
        self.assertEqual(len(figures), 4)


class PlayCpu(unittest.TestCase):
    @staticmethod
    def frames(start, end, period=0.02):
        count = int(round((end - start) / period))
        return [int((start + i * period) * 1e6) for i in range(count + 1)]

    def test_only_intervals_in_which_frames_kept_coming_count(self):
        # Frames from 100 s to 101 s, a 1 s pause (an intro), frames again to 103 s.
        stamps = self.frames(100.0, 101.0) + self.frames(102.0, 103.0)
        samples = [(100.0, 0.0), (100.5, 0.01), (101.0, 0.02), (101.5, 0.021), (102.0, 0.022),
                   (102.5, 0.032), (103.0, 0.042)]
        share, covered = shell_figures.play_cpu(stamps, samples)
        self.assertAlmostEqual(covered, 2.0)
        self.assertAlmostEqual(share, 0.04 / 2.0)

    def test_no_stretch_of_frames_gives_no_figure(self):
        share, covered = shell_figures.play_cpu([], [(0.0, 0.0), (1.0, 0.5)])
        self.assertIsNone(share)
        self.assertEqual(covered, 0.0)

    def test_frame_periods_leave_the_games_own_pauses_out(self):
        periods, gaps = shell_figures.frame_periods([0, 20000, 40500, 4040500, 4060500])
        self.assertEqual(periods, [20.0, 20.5, 20.0])
        self.assertEqual(gaps, 1)


class WineTurn(unittest.TestCase):
    # Shares of one core, each program's Wine processes by name, as play_cpu gives them.
    TURN = {"linux": {"all": 0.02, "program": 0.02},
            "wine": {"all": 0.065, "program": 0.021, "wineserver": 0.007,
                     "winedevice.exe": 0.036, "explorer.exe": 0.001},
            "wine_off": {"all": 0.03, "program": 0.022, "wineserver": 0.008},
            "baseline": {"all": 0.06, "program": 0.018, "wineserver": 0.006,
                         "winedevice.exe": 0.036},
            "baseline_off": {"all": 0.025, "program": 0.018, "wineserver": 0.007}}

    def test_each_ratio_sets_the_game_against_its_own_turn_and_prefix(self):
        ratios = bench_run.winefig.turn_ratios(self.TURN)
        expected = {"play": 3.25, "program": 1.4, "off_play": 1.5, "baseline": 0.065 / 0.06,
                    "off_baseline": 1.2, "beyond_floor": (0.065 - 0.042) / 0.02}
        self.assertEqual(ratios.keys(), expected.keys())
        for key, value in expected.items():
            with self.subTest(ratio=key):
                self.assertAlmostEqual(ratios[key], value)

    def test_without_a_baseline_only_the_ratios_to_the_linux_build_are_given(self):
        turn = {k: v for k, v in self.TURN.items() if not k.startswith("baseline")}
        self.assertEqual(set(bench_run.winefig.turn_ratios(turn)), {"play", "program", "off_play"})


class Verdicts(unittest.TestCase):
    def test_a_figure_passes_only_inside_its_goal_and_a_missing_one_fails_the_run(self):
        table = bench_run.Table()
        for row in table.rows:
            row.value = 0 if row.goal is None else row.goal[1] - (1 if row.goal[0] == "<" else 0)
        self.assertFalse(table.failed())
        table.set("play.cpu", 3.0)  # the goal is under 3 % of a core
        self.assertEqual(table.by_key["play.cpu"].verdict(), "FAIL")
        self.assertTrue(table.failed())
        table.set("play.cpu", 2.9)
        table.by_key["idle.cpu"].value = None
        self.assertEqual(table.by_key["idle.cpu"].verdict(), "n/a")
        self.assertTrue(table.failed())


if __name__ == "__main__":
    unittest.main()
