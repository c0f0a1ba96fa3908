"""Focus loss during a run holds it under a "PAUSE" sign; focus back resumes; a close while
held still ends the program at once."""

import os
import time
import unittest

import sorvane_e2e as e2e

class FocusPause(unittest.TestCase):
    binary = os.environ["SORVANE_BINARY"]

    def test_focus_loss_holds_the_run_and_focus_return_resumes_it(self):
        with e2e.XServer() as server, e2e.Game(server, self.binary) as game, \
                e2e.OtherWindow(server) as other:
            shot = game.walk_until_scrolling()
            self.assertFalse(e2e.sign_shown(shot))

            other.focus()
            shot, held = game.wait_for(e2e.sign_shown, timeout=2.0)
            self.assertTrue(held, "no pause sign after the focus went to another window")
            before = e2e.progress_marker(shot)
            time.sleep(1.0)  # some 50 frames' worth, had the run gone on
            shot = game.screenshot()
            self.assertTrue(e2e.sign_shown(shot))
            self.assertEqual(e2e.progress_marker(shot), before, "the run went on while held")

            # Focus back: the sign goes and the run goes on. The key-up that came with the
            # focus loss has reached the game, so the right arrow is pressed again.
            game.focus()
            game.key("keyup", "Right", focus=False)
            game.key("keydown", "Right", focus=False)
            shot, resumed = game.wait_for(
                lambda s: not e2e.sign_shown(s) and e2e.progress_marker(s) > before, timeout=4.0)
            self.assertTrue(resumed, f"the run did not resume: marker {before} -> "
                                     f"{e2e.progress_marker(shot)}, sign {e2e.sign_shown(shot)}")
            game.key("keyup", "Right", focus=False)

            # Held again, a close request ends the program at once.
            other.focus()
            _, held = game.wait_for(e2e.sign_shown, timeout=2.0)
            self.assertTrue(held, "no pause sign the second time")
            status, seconds = game.close_and_wait(timeout=1.0)
            game.check_status(status, 0, "a close request")
            self.assertLess(seconds, 1.0)


if __name__ == "__main__":
    unittest.main()
