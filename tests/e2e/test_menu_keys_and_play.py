"""Enter on the menu starts a run like a click; then the right arrow walks and scrolls."""

import os
import unittest

import sorvane_e2e as e2e

START_FRAME = (328, 158, 73, 16)


class MenuKeysAndPlay(unittest.TestCase):
    binary = os.environ["SORVANE_BINARY"]

    def test_enter_starts_a_run_like_a_click(self):
        with e2e.XServer() as server, e2e.Game(server, self.binary) as game:
            game.find_window()
            shot, offered = game.wait_for(e2e.menu_shown)
            self.assertTrue(offered)
            self.assertFalse(e2e.intro_shown(shot), "the title already looks like the intro")
            game.key("key", "Return")
            shot, shown = game.wait_for(e2e.intro_shown, timeout=3.0)
            self.assertTrue(shown, "no intro text after Enter")
            left, top, width, height = START_FRAME
            self.assertEqual(shot.count((0, 0, 0), left, top, left + width, top + height),
                             width * height, "the menu is still shown")

    def test_holding_right_walks_then_scrolls_and_a_close_ends_the_run(self):
        with e2e.XServer() as server, e2e.Game(server, self.binary) as game:
            for _ in range(3):  # an icicle may freeze the figure: then play again
                game.start_run_with_enter()
                # The figure falls from (150, 0) to the floor.
                shot, landed = game.wait_for(e2e.figure_columns, timeout=4.0)
                self.assertTrue(landed, "no figure on the floor")
                start = e2e.figure_columns(shot)
                self.assertTrue(148 <= start[0] <= 152, start)
                self.assertEqual(e2e.progress_marker(shot), 0)
                game.key("keydown", "Right")
                shot, walked = game.wait_for(
                    lambda s: (e2e.figure_columns(s) or [0])[0] >= start[0] + 20, timeout=3.0)
                self.assertTrue(walked, f"the figure did not walk: {e2e.figure_columns(shot)}")
                # At x = 280 the scene scrolls; the marker leaves column 0 at 20 m.
                shot, done = game.wait_for(
                    lambda s: e2e.progress_marker(s) >= 1 or e2e.menu_shown(s), timeout=8.0)
                if done and not e2e.menu_shown(shot):
                    break
                game.key("keyup", "Right")
                self.assertTrue(done, "the progress marker did not move and no game over came")
            else:
                self.fail("frozen in each of 3 runs")
            self.assertTrue(278 <= e2e.figure_columns(shot)[0] <= 281, e2e.figure_columns(shot))

            # A close in the middle of a run ends the program at once.
            status, seconds = game.close_and_wait(timeout=1.0)
            game.check_status(status, 0, "a close request")
            self.assertLess(seconds, 1.0)


if __name__ == "__main__":
    unittest.main()
