"""The real window under Xvfb: title screen, a click on Start, and close requests."""

import os
import unittest

import sorvane_e2e as e2e

GREY = (192, 192, 192)
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
START_FRAME = (328, 158, 73, 16)  # Shape1(0): left, top, width, height
START_LABEL_CENTRE = (336 + 28, 160 + 8)
TITLE_AREA = (8, 96, 308, 137)  # LMsg inside the playfield, clipped to it


def frame_outline(shot):
    left, top, width, height = START_FRAME
    points = [(x, y) for x in range(left, left + width) for y in (top, top + height - 1)]
    points += [(x, y) for y in range(top, top + height) for x in (left, left + width - 1)]
    return [shot.pixel(x, y) for x, y in points]


class TitleScreenAndClose(unittest.TestCase):
    binary = os.environ["SORVANE_BINARY"]

    def test_title_screen_then_close(self):
        with e2e.XServer() as server, e2e.Game(server, self.binary) as game:
            game.find_window()
            self.assertEqual(game.caption(), e2e.CAPTION)
            self.assertEqual(game.scale, 3)
            shot, framed = game.wait_for(lambda s: all(p == GREY for p in frame_outline(s)))
            self.assertTrue(framed, f"Start frame not grey: {set(frame_outline(shot))}")
            self.assertEqual(shot.pixel(330, 165), BLACK)  # inside the frame
            white = shot.count(WHITE, *TITLE_AREA)
            self.assertGreater(white, 20, "no white title text")
            # The rest of the playfield is black: above and below the title text.
            self.assertEqual(shot.count(BLACK, 8, 8, 308, 96), 300 * 88)
            self.assertEqual(shot.count(BLACK, 8, 137, 308, 193), 300 * 56)

            # Hovering the entry turns its frame white; the form's background greys it again.
            game.move_mouse(*START_LABEL_CENTRE)
            shot, lit = game.wait_for(lambda s: all(p == WHITE for p in frame_outline(s)))
            self.assertTrue(lit, f"Start frame not white under the mouse: "
                                 f"{set(frame_outline(shot))}")
            game.move_mouse(370, 140)  # the form's own background, right of the playfield
            shot, grey = game.wait_for(lambda s: all(p == GREY for p in frame_outline(s)))
            self.assertTrue(grey, f"Start frame not grey again: {set(frame_outline(shot))}")

            status, seconds = game.close_and_wait(timeout=1.0)
            self.assertEqual(status, 0)
            self.assertLess(seconds, 1.0)

    def test_click_on_start_hides_the_menu_and_a_close_ends_the_intro(self):
        with e2e.XServer() as server, e2e.Game(server, self.binary) as game:
            game.find_window()
            game.wait_for(lambda s: s.pixel(START_FRAME[0], START_FRAME[1]) == GREY)
            game.click(*START_LABEL_CENTRE)
            shot, hidden = game.wait_for(lambda s: all(p == BLACK for p in frame_outline(s)))
            self.assertTrue(hidden, f"menu still shown: {set(frame_outline(shot))}")

            # The 4000 ms intro is running now; a close must not wait for it.
            status, seconds = game.close_and_wait(timeout=1.0)
            self.assertEqual(status, 0)
            self.assertLess(seconds, 1.0)


if __name__ == "__main__":
    unittest.main()
