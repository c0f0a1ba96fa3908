"""The real window under X11 (Xvfb): the checks every platform passes, the desktop's help and
sound sign, and the hover highlight at the default scale."""

import contextlib
import os
import unittest

import platform_checks
import sorvane_e2e as e2e
from platform_checks import GREY, START_LABEL_CENTRE, WHITE, frame_outline


class TitleScreenAndClose(platform_checks.SameOnEveryPlatform,
                          platform_checks.HelpAndSoundOnTheDesktop, unittest.TestCase):
    binary = os.environ["SORVANE_BINARY"]

    @contextlib.contextmanager
    def session(self, **options):
        with e2e.XServer() as server, e2e.Game(server, self.binary, **options) as game:
            yield game

    def test_scale_3_and_the_hover_highlight(self):
        with self.session() as game:
            game.find_window()
            self.assertEqual(game.scale, 3)
            game.wait_for(lambda s: all(p == GREY for p in frame_outline(s)))
            # Hovering the entry turns its frame white; the form's background greys it again.
            game.move_mouse(*START_LABEL_CENTRE)
            shot, lit = game.wait_for(lambda s: all(p == WHITE for p in frame_outline(s)))
            self.assertTrue(lit, f"Start frame not white under the mouse: "
                                 f"{set(frame_outline(shot))}")
            game.move_mouse(370, 140)  # the form's own background, right of the playfield
            shot, grey = game.wait_for(lambda s: all(p == GREY for p in frame_outline(s)))
            self.assertTrue(grey, f"Start frame not grey again: {set(frame_outline(shot))}")
            self.assert_closes_at_once(game)


if __name__ == "__main__":
    unittest.main()
