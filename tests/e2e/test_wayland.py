"""The real window on Wayland (SDL's Wayland driver, weston nested on Xvfb, no X display for
the game): the checks every platform passes, the app id, text at the screen's resolution, and
an output at scale 2 (HiDPI)."""

import contextlib
import os
import unittest

import platform_checks
import sorvane_wayland as wayland
from platform_checks import GREY, frame_outline
import sorvane_e2e as e2e

DESKTOP_ID = "io.github.sorvane.Sorvane"


@unittest.skipIf(wayland.available(), wayland.available())
class OnWayland(platform_checks.SameOnEveryPlatform, unittest.TestCase):
    binary = os.environ["SORVANE_BINARY"]

    @contextlib.contextmanager
    def session(self, output_scale=1):
        with wayland.Weston(scale=output_scale) as weston, \
                wayland.Game(weston, self.binary) as game:
            yield game

    def assert_closes_at_once(self, game):
        try:
            super().assert_closes_at_once(game)
        except AssertionError as e:
            later = game.wait_exit(timeout=10)
            raise AssertionError(f"{e}; weston sent {game.server.closes_sent()} close requests; "
                                 f"exit status 10 s later: {later}") from e

    def test_the_app_id_is_the_desktop_files_id_and_text_is_sharp(self):
        with self.session() as game:
            game.find_window()
            self.assertEqual(game.app_id(), DESKTOP_ID)
            self.assertEqual(game.scale, 3)  # three quarters of 1920 x 1080 hold it 3 times
            shot, _ = game.wait_for(lambda s: all(p == GREY for p in frame_outline(s)))
            platform_checks.assert_sharp_text_on_exact_pixels(self, shot)
            self.assert_closes_at_once(game)

    def test_f11_fills_the_output_at_the_largest_scale_and_returns(self):
        with self.session() as game:
            game.find_window()
            windowed = game.size
            game.key("key", "F11")
            # 1920 x 1080 holds the frame 4 times; the picture is centred on black.
            shot, full = game.wait_for(
                lambda s: wayland._window_box(s.raw, game.server.size) ==
                (0, 0) + game.server.size)
            self.assertTrue(full, "the window did not fill the output")
            game._place((0, 0) + game.server.size)
            self.assertEqual(game.scale, 4)
            shot, framed = game.wait_for(lambda s: all(p == GREY for p in frame_outline(s)))
            self.assertTrue(framed, f"Start frame not at its 4x place: {set(frame_outline(shot))}")
            self.assertEqual(shot.screen_pixel(5, 540), (0, 0, 0))
            game.key("key", "F11")
            _, back = game.wait_for(
                lambda s: (wayland._window_box(s.raw, game.server.size) or (0, 0, 0, 0))[2:] ==
                windowed)
            self.assertTrue(back, "not back to the window")
            self.assert_closes_at_once(game)

    def test_with_no_way_to_draw_it_says_so_and_ends_instead_of_running_unseen(self):
        # No EGL to be had: SDL's Wayland windows and renderers both need it.
        with wayland.Weston() as weston, wayland.Game(
                weston, self.binary, SDL_VIDEO_EGL_DRIVER="/nonexistent/libEGL.so.1") as game:
            status = game.wait_exit(timeout=e2e.WAIT_S)
            self.assertIsNotNone(status, "the program runs on with no window to draw in")
            self.assertNotEqual(status, 0)
            said = [line for line in game.stderr_lines() if line.startswith("sorvane: ")]
            self.assertTrue(said, f"nothing said{game.stderr_report()}")

    def test_an_output_at_scale_2_shows_the_window_at_twice_its_size_and_crisp(self):
        # The output is 960 x 540 in the compositor's units: the window takes the frame once
        # (422 x 217 units) and fills it with twice as many pixels each way.
        with self.session(output_scale=2) as game:
            game.find_window()
            self.assertEqual(game.size, (e2e.LOGICAL_WIDTH * 2, e2e.LOGICAL_HEIGHT * 2))
            self.assertEqual(game.scale, 2)
            shot, framed = game.wait_for(lambda s: all(p == GREY for p in frame_outline(s)))
            self.assertTrue(framed, f"Start frame not grey: {set(frame_outline(shot))}")
            platform_checks.assert_sharp_text_on_exact_pixels(self, shot)
            # The mouse maps back through the compositor's scale too.
            game.click(*platform_checks.START_LABEL_CENTRE)
            _, shown = game.wait_for(e2e.intro_shown, timeout=3.0)
            self.assertTrue(shown, "no intro after a click on Start")
            self.assert_closes_at_once(game)


if __name__ == "__main__":
    unittest.main()
