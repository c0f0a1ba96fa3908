"""Focus loss during a run holds it under a "PAUSE" sign; focus back resumes; a close while
held still ends the program at once."""

import os
import time
import unittest

import sorvane_e2e as e2e

# The sign's box, centred on the playfield (shell/sdl/pause_overlay.cpp).
SIGN = (128, 89, 60, 22)


def sign_shown(shot):
    left, top, width, height = SIGN
    rim = [(x, top) for x in range(left, left + width)]
    rim += [(left, y) for y in range(top, top + height)]
    # The word is anti-aliased: light grey to white ink on black.
    ink = sum(1 for y in range(top + 2, top + height - 2) for x in range(left + 2, left + width - 2)
              if len(set(shot.pixel(x, y))) == 1 and shot.pixel(x, y)[0] > 128)
    return all(shot.pixel(x, y) == e2e.WHITE for x, y in rim) and ink > 20


class FocusPause(unittest.TestCase):
    binary = os.environ["SORVANE_BINARY"]

    def test_focus_loss_holds_the_run_and_focus_return_resumes_it(self):
        with e2e.XServer() as server, e2e.Game(server, self.binary) as game, \
                e2e.OtherWindow(server) as other:
            shot = game.walk_until_scrolling()
            self.assertFalse(sign_shown(shot))

            other.focus()
            shot, held = game.wait_for(sign_shown, timeout=2.0)
            self.assertTrue(held, "no pause sign after the focus went to another window")
            before = e2e.progress_marker(shot)
            time.sleep(1.0)  # some 50 frames' worth, had the run gone on
            shot = game.screenshot()
            self.assertTrue(sign_shown(shot))
            self.assertEqual(e2e.progress_marker(shot), before, "the run went on while held")

            # Focus back: the sign goes and the run goes on. The key-up that came with the
            # focus loss has reached the game, so the right arrow is pressed again.
            game.focus()
            game.key("keyup", "Right", focus=False)
            game.key("keydown", "Right", focus=False)
            shot, resumed = game.wait_for(
                lambda s: not sign_shown(s) and e2e.progress_marker(s) > before, timeout=4.0)
            self.assertTrue(resumed, f"the run did not resume: marker {before} -> "
                                     f"{e2e.progress_marker(shot)}, sign {sign_shown(shot)}")
            game.key("keyup", "Right", focus=False)

            # Held again, a close request ends the program at once.
            other.focus()
            _, held = game.wait_for(sign_shown, timeout=2.0)
            self.assertTrue(held, "no pause sign the second time")
            status, seconds = game.close_and_wait(timeout=1.0)
            game.check_status(status, 0, "a close request")
            self.assertLess(seconds, 1.0)


if __name__ == "__main__":
    unittest.main()
