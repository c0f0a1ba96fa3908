"""The window as an X11 desktop sees it: its class names the desktop file, a size between two
scales shows the frame at the lower one centred on black with clicks mapped to it, label text
is drawn at the screen's resolution over pixel-exact blocks, and a window manager that loses
the map request holds the start for a bounded time at most."""

import configparser
import contextlib
import os
import time
import unittest

import platform_checks
import sorvane_e2e as e2e
from platform_checks import BLACK, GREY, START_LABEL_CENTRE, frame_outline

DESKTOP_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                            "packaging", "io.github.sorvane.Sorvane.desktop")


def desktop_entry():
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(DESKTOP_FILE)
    return entry["Desktop Entry"]


class DesktopWindow(unittest.TestCase):
    binary = os.environ["SORVANE_BINARY"]

    @contextlib.contextmanager
    def session(self):
        with e2e.XServer() as server, e2e.Game(server, self.binary) as game:
            yield game

    def test_the_window_class_is_the_desktop_files_id(self):
        desktop_id = os.path.basename(DESKTOP_FILE)[:-len(".desktop")]
        self.assertEqual(desktop_entry()["StartupWMClass"], desktop_id)
        with self.session() as game:
            game.find_window()
            out = game.server.tool("xprop", "-id", str(game.window), "WM_CLASS")
            self.assertIn(f'"{desktop_id}"', out.split("=", 1)[1].split(",")[-1])
            self.assertEqual(game.close_and_wait(timeout=1.0)[0], 0)

    def test_a_size_between_scales_shows_the_lower_scale_centred_and_maps_clicks(self):
        with self.session() as game:
            game.find_window()
            self.assertEqual(game.scale, 3)
            # 1100 x 600 holds the frame twice (844 x 434), with 128 and 83 pixels to spare.
            game.server.tool("xdotool", "windowsize", "--sync", str(game.window), "1100", "600")
            self.assertTrue(game.wait_geometry(lambda origin, size: size == (1100, 600)))
            self.assertEqual(game.scale, 2)
            self.assertEqual(game.origin, (game.window_origin[0] + 128,
                                           game.window_origin[1] + 83))
            shot, framed = game.wait_for(lambda s: all(p == GREY for p in frame_outline(s)))
            self.assertTrue(framed, f"Start frame not at its 2x place: {set(frame_outline(shot))}")
            # Black borders around it, and only exact 2 x 2 blocks in the frame's own pixels.
            x0, y0 = game.window_origin
            for x, y in ((x0 + 5, y0 + 300), (x0 + 1095, y0 + 300), (x0 + 550, y0 + 5),
                         (x0 + 550, y0 + 595)):
                self.assertEqual(shot.screen_pixel(x, y), BLACK, (x - x0, y - y0))
            self.assertEqual(shot.uneven_blocks(328, 158, 401, 159), 0)
            # A click lands on Start through the letterbox offset: the run's intro follows.
            game.click(*START_LABEL_CENTRE)
            _, shown = game.wait_for(e2e.intro_shown, timeout=3.0)
            self.assertTrue(shown, "no intro after a click on Start at 2x")
            self.assertEqual(game.close_and_wait(timeout=1.0)[0], 0)

    def test_text_is_drawn_at_three_times_over_exact_blocks(self):
        with self.session() as game:
            game.find_window()
            self.assertEqual(game.scale, 3)
            shot, _ = game.wait_for(lambda s: all(p == GREY for p in frame_outline(s)))
            platform_checks.assert_sharp_text_on_exact_pixels(self, shot)
            self.assertEqual(game.close_and_wait(timeout=1.0)[0], 0)


    def test_on_a_bare_server_the_first_frame_never_waits_for_a_second_map_request(self):
        # The server maps at once, and its event may reach Xlib's queue with the request's
        # own flush: the start must not sleep on the connection until the next request is due.
        with e2e.XServer() as server:
            for _ in range(6):
                with e2e.Game(server, self.binary, SORVANE_TRACE_STARTUP="1") as game:
                    traced = game.stderr_line("sorvane: first frame presented after ")
                    self.assertLess(float(traced.split()[-2]), 1000, traced)
                    game.find_window()
                    status, _ = game.close_and_wait(timeout=e2e.WAIT_S)
                    e2e.report_status(game, status, 0, "a close request must end the program")

    def test_a_lost_map_request_is_asked_again(self):
        with e2e.XServer() as server, e2e.ForgetfulWindowManager(server, forget=1) as wm, \
                e2e.Game(server, self.binary) as game:
            game.find_window()
            self.assertGreaterEqual(wm.requests, 2)
            shot, framed = game.wait_for(lambda s: all(p == GREY for p in frame_outline(s)))
            self.assertTrue(framed, f"no title after the map: {set(frame_outline(shot))}")
            status, _ = game.close_and_wait(timeout=e2e.WAIT_S)
            e2e.report_status(game, status, 0, "a close request must end the program")

    def test_a_window_never_mapped_leaves_the_program_running_and_closable(self):
        with e2e.XServer() as server, e2e.ForgetfulWindowManager(server, forget=10**6), \
                e2e.Game(server, self.binary) as game:
            line = game.stderr_line("sorvane: the window manager has not shown the window")
            self.assertIn("going on", line)
            self.assertIsNone(game.process.poll(), "the program ended without a window")
            game.find_window(visible=False)
            status, _ = game.close_and_wait(timeout=e2e.WAIT_S)
            e2e.report_status(game, status, 0, "a close request must end the program")


if __name__ == "__main__":
    unittest.main()
