"""Alt+Enter / F11 under a window manager: the whole screen at the largest integer scale, the
frame's pixels crisp blocks centred on black; pressed again, the window at its scale."""

import os
import unittest

import sorvane_e2e as e2e

GREY = (192, 192, 192)
BLACK = (0, 0, 0)


def block_is_exact(shot, left, top, scale, colour):
    return all(shot.screen_pixel(left + dx, top + dy) == colour
               for dx in range(scale) for dy in range(scale))


@unittest.skipUnless(e2e.WindowManager.available(), "needs openbox (scripts/install-deps.sh)")
class Fullscreen(unittest.TestCase):
    binary = os.environ["SORVANE_BINARY"]

    def test_alt_enter_fills_the_screen_and_returns_to_the_window(self):
        with e2e.XServer() as server, e2e.WindowManager(server), \
                e2e.Game(server, self.binary) as game:
            game.find_window()
            windowed = game.size
            self.assertEqual(windowed, (e2e.LOGICAL_WIDTH * 3, e2e.LOGICAL_HEIGHT * 3))
            for key in ("alt+Return", "F11"):
                with self.subTest(key=key):
                    game.key("key", key)
                    covered = game.wait_geometry(
                        lambda origin, size: origin == (0, 0) and size == server.size)
                    self.assertTrue(covered, f"{key}: window at {game.origin} {game.size}")
                    # 1920 x 1080 holds the frame 4 times, centred: (116, 106).
                    scale = 4
                    ox = (server.size[0] - e2e.LOGICAL_WIDTH * scale) // 2
                    oy = (server.size[1] - e2e.LOGICAL_HEIGHT * scale) // 2
                    game.place_at((ox, oy), scale)
                    # The Start frame's corner is one exact grey block at its scaled place.
                    shot, drawn = game.wait_for(
                        lambda s: block_is_exact(s, ox + 328 * scale, oy + 158 * scale, scale,
                                                 GREY))
                    self.assertTrue(drawn, "the Start frame is not a crisp 4 x 4 block")
                    self.assertTrue(block_is_exact(shot, ox + 329 * scale, oy + 159 * scale,
                                                   scale, BLACK))
                    # Its neighbours left and above: black, so no block bleeds.
                    self.assertEqual(shot.screen_pixel(ox + 328 * scale - 1, oy + 158 * scale),
                                     BLACK)
                    self.assertEqual(shot.screen_pixel(ox + 328 * scale, oy + 158 * scale - 1),
                                     BLACK)
                    # The letterbox is black from the screen's edges to the frame.
                    for x, y in ((0, 0), (ox - 1, 500), (1919, 1079), (900, oy - 1),
                                 (900, oy + e2e.LOGICAL_HEIGHT * scale)):
                        self.assertEqual(shot.screen_pixel(x, y), BLACK, (x, y))
                    # The mouse maps back through the letterbox: hovering Start lights it.
                    game.move_mouse(364, 168)
                    _, lit = game.wait_for(lambda s: s.pixel(328, 158) == e2e.WHITE)
                    self.assertTrue(lit, "hover in fullscreen did not light Start")
                    game.move_mouse(300, 50)

                    game.key("key", key)
                    back = game.wait_geometry(lambda origin, size: size == windowed)
                    self.assertTrue(back, f"{key}: not back to the window: {game.size}")
                    self.assertEqual(game.scale, 3)
                    shot, drawn = game.wait_for(lambda s: s.pixel(328, 158) in (GREY, e2e.WHITE))
                    self.assertTrue(drawn, "the window shows no menu after fullscreen")


class FullscreenWithoutWindowManager(unittest.TestCase):
    """--fullscreen on an X server with no window manager: nobody grows the window, and the frame
    is drawn whole and centred in the window as it really is."""
    binary = os.environ["SORVANE_BINARY"]

    def test_the_frame_fits_the_window_the_server_has(self):
        with e2e.XServer() as server, \
                e2e.Game(server, self.binary, args=("--fullscreen",)) as game:
            game.find_window()
            # The Start frame's corner grey, its inside black, where the window's own size puts
            # them; the corners of the window are the letterbox's or the form's black.
            shot, drawn = game.wait_for(
                lambda s: s.pixel(328, 158) == GREY and s.pixel(330, 165) == BLACK)
            self.assertTrue(drawn, f"no whole frame in the {game.size} window at {game.origin}")
            self.assertEqual(shot.pixel(0, 0), BLACK)


if __name__ == "__main__":
    unittest.main()
