"""P or Esc during a run holds it under the same "PAUSE" sign as a focus loss, and P or Esc
again resumes it; on the title they do nothing."""

import os
import time
import unittest

import sorvane_e2e as e2e


class PauseKey(unittest.TestCase):
    binary = os.environ["SORVANE_BINARY"]

    def test_p_and_esc_hold_the_run_and_resume_it(self):
        with e2e.XServer() as server, e2e.Game(server, self.binary) as game:
            game.find_window()
            game.key("key", "p")  # the title: no run to hold
            game.key("key", "Escape")
            _, offered = game.wait_for(e2e.menu_shown)
            self.assertTrue(offered)
            self.assertFalse(e2e.sign_shown(game.screenshot()))

            shot = game.walk_until_scrolling()  # Right stays held
            for pause, resume in (("p", "Escape"), ("Escape", "p")):
                with self.subTest(pause=pause, resume=resume):
                    game.key("key", pause, focus=False)
                    shot, held = game.wait_for(e2e.sign_shown, timeout=2.0)
                    self.assertTrue(held, f"no pause sign after {pause}")
                    before = e2e.progress_marker(shot)
                    time.sleep(1.0)  # some 50 frames' worth, had the run gone on
                    shot = game.screenshot()
                    self.assertTrue(e2e.sign_shown(shot))
                    self.assertEqual(e2e.progress_marker(shot), before, "the run went on")

                    game.key("key", resume, focus=False)
                    shot, resumed = game.wait_for(
                        lambda s: not e2e.sign_shown(s) and e2e.progress_marker(s) > before,
                        timeout=4.0)
                    self.assertTrue(resumed, f"no resume after {resume}: marker {before} -> "
                                             f"{e2e.progress_marker(shot)}")
            game.key("keyup", "Right", focus=False)
            status, seconds = game.close_and_wait(timeout=1.0)
            self.assertEqual(status, 0)


if __name__ == "__main__":
    unittest.main()
