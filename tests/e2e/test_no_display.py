"""With no display the program says so and fails, instead of running in an invisible window."""

import os
import subprocess
import unittest


class NoDisplay(unittest.TestCase):
    def test_clear_error_and_failure_status(self):
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
        env["SDL_AUDIODRIVER"] = "dummy"
        result = subprocess.run([os.environ["SORVANE_BINARY"]], env=env, capture_output=True,
                                text=True, timeout=10)
        self.assertNotEqual(result.returncode, 0)
        lines = result.stderr.strip().splitlines()
        self.assertEqual(len(lines), 1, result.stderr)
        self.assertIn("display", lines[0])


if __name__ == "__main__":
    unittest.main()
