"""A run past the stored best is kept, and watched after a restart from the help's row "Watch
your best run": the replay shows the figure where the run showed it, with the same progress
marker and the same distance label, and the title comes back as it was; and the desktop's drop
of a replay file on the title (platform_checks.DropOnTheDesktop)."""

import contextlib
import os
import tempfile
import time
import unittest

import platform_checks
import sorvane_e2e as e2e

STORED_BEST = 20  # metres: a run that scrolls to the second marker column (40 m) beats it


def seen(shot):
    """What the checks compare between the run and its replay: the figure's columns, the
    progress marker and the distance label's pixels."""
    return (tuple(e2e.figure_columns(shot)), e2e.progress_marker(shot),
            shot.area(*e2e.DISTANCE_LABEL))


def standing_still(game, timeout=5.0):
    """Once the figure stands (two shots in a row show the same), what they show; None when
    the run ended first."""
    deadline = time.monotonic() + timeout
    last = None
    while time.monotonic() < deadline:
        shot = game.screenshot()
        if e2e.menu_shown(shot):
            return None
        now = seen(shot)
        if now == last and now[0]:
            return now
        last = now
    return None


def play_past_the_best(game, attempts=3):
    """A run that walks to the second marker column, stands, and is left to die there (the
    cold or an icicle). Returns what it showed while standing. A try that dies before it stands
    is played again: it died short of 40 m, so the try that stands beats it."""
    for _ in range(attempts):
        game.start_run_with_enter()
        game.key("keydown", "Right")
        shot, done = game.wait_for(lambda s: e2e.progress_marker(s) >= 2 or e2e.menu_shown(s),
                                   timeout=10.0)
        game.key("keyup", "Right")
        if not done or e2e.menu_shown(shot):
            continue
        standing = standing_still(game)
        if standing is None:
            continue
        _, ended = game.wait_for(e2e.menu_shown, timeout=40.0)
        e2e.check(ended, "the standing figure did not die")
        return standing
    raise AssertionError(f"died before standing in each of {attempts} tries")


class WatchBestRun(platform_checks.DropOnTheDesktop, unittest.TestCase):
    binary = os.environ["SORVANE_BINARY"]

    @contextlib.contextmanager
    def session(self, **options):
        with e2e.XServer() as server, e2e.Game(server, self.binary, **options) as game:
            yield game

    def test_the_best_run_watched_from_the_help_shows_what_the_run_showed(self):
        with e2e.XServer() as server, tempfile.TemporaryDirectory() as data:
            e2e.write_score(os.path.join(data, "sorvane.ini"), STORED_BEST)
            kept = os.path.join(data, "best.replay")
            with e2e.Game(server, self.binary, args=["--data-dir", data]) as game:
                game.find_window()
                standing = play_past_the_best(game)
                deadline = time.monotonic() + e2e.WAIT_S
                while not os.path.exists(kept) and time.monotonic() < deadline:
                    time.sleep(0.05)
                self.assertTrue(os.path.exists(kept), game.stderr_report())
                status, _ = game.close_and_wait(timeout=5.0)
                game.check_status(status, 0, "a close")
            with open(kept) as replay:
                self.assertIn("\ndistance ", replay.read())

            with e2e.Game(server, self.binary, args=["--data-dir", data]) as game:
                game.find_window()
                title, offered = game.wait_for(e2e.menu_shown)
                self.assertTrue(offered, "no menu on the title screen")
                game.key("key", "F1")
                _, shown = game.wait_for(e2e.help_shown, timeout=5.0)
                self.assertTrue(shown, "no help after F1")
                # The row before the last one, Close.
                for key in ("Up", "Up", "space"):
                    game.key("key", key, focus=False)
                _, gone = game.wait_for(lambda s: not e2e.help_shown(s), timeout=5.0)
                self.assertTrue(gone, "the help stayed after its row was chosen")
                # Played at normal speed: the figure walks to where the run stood, the marker
                # climbing on the way, then stands there as the run showed it.
                markers = []

                def stands_as_in_the_run(shot):
                    markers.append(e2e.progress_marker(shot))
                    return seen(shot) == standing

                _, matched = game.wait_for(stands_as_in_the_run, timeout=30.0)
                self.assertTrue(matched, f"the replay never showed the run's standing frame "
                                         f"(columns {standing[0]}, marker {standing[1]}); "
                                         f"markers seen {markers}")
                self.assertEqual(markers, sorted(markers), "the marker went back")
                game.key("key", "space", focus=False)  # fast-forward to the run's end
                _, back = game.wait_for(e2e.menu_shown, timeout=30.0)
                self.assertTrue(back, "the title did not come back after the replay")
                # A frame's changed areas reach the server one request after another, so a shot
                # may catch a frame half sent; the title stands still and is whole by the next.
                before = title.area(0, 0, e2e.LOGICAL_WIDTH, e2e.LOGICAL_HEIGHT)
                _, same = game.wait_for(
                    lambda s: s.area(0, 0, e2e.LOGICAL_WIDTH, e2e.LOGICAL_HEIGHT) == before,
                    timeout=2.0)
                self.assertTrue(same, "the title differs after the replay")
                self.assertEqual([line for line in game.stderr_lines(timeout=0)
                                  if "replay" in line], [])
                status, _ = game.close_and_wait(timeout=5.0)
                game.check_status(status, 0, "a close")


if __name__ == "__main__":
    unittest.main()
