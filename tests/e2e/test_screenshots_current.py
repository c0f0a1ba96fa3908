"""The software centre's picture of the menu is what the program shows today: a visible change
to the title screen needs the screenshots target run again (the run's picture varies by chance,
so only the menu is compared)."""

import os
import subprocess
import tempfile
import unittest

import sorvane_e2e as e2e

COMMITTED_MENU = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                              "packaging", "screenshots", "menu.png")


class ScreenshotsCurrent(unittest.TestCase):
    binary = os.environ["SORVANE_BINARY"]

    def test_the_menu_screenshot_matches_the_program(self):
        with tempfile.TemporaryDirectory() as scratch:
            fresh = os.path.join(scratch, "menu.png")
            with e2e.XServer() as server, e2e.Game(server, self.binary) as game:
                game.find_window()
                _, offered = game.wait_for(e2e.menu_shown)
                self.assertTrue(offered, "no menu on the title screen")
                game.save_png(fresh)
            compared = subprocess.run(["compare", "-metric", "AE", fresh, COMMITTED_MENU,
                                       "null:"], capture_output=True, text=True, timeout=30)
            self.assertEqual(compared.stderr.strip(), "0",
                             "packaging/screenshots/menu.png differs from the program's menu "
                             "in that many pixels: run the screenshots build target")


if __name__ == "__main__":
    unittest.main()
