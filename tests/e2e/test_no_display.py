"""With no display, or one it cannot draw on, the program says so and fails, instead of running
in an invisible or black window."""

import os
import subprocess
import tempfile
import unittest

import sorvane_e2e as e2e


def run_without_a_display(**extra):
    """The program with no display in its environment but extra; it must end by itself (before
    its window, the program either ends with its error or waits for good: a wait past the
    timeout is the fault)."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
    env.update(SDL_AUDIODRIVER="dummy", **extra)
    return subprocess.run([os.environ["SORVANE_BINARY"]], env=env, capture_output=True,
                          text=True, timeout=10)


class NoDisplay(unittest.TestCase):
    def test_clear_error_and_failure_status(self):
        result = run_without_a_display()
        self.assertNotEqual(result.returncode, 0)
        lines = result.stderr.strip().splitlines()
        self.assertEqual(len(lines), 1, result.stderr)
        self.assertIn("display", lines[0])

    def test_a_wayland_display_that_does_not_open_is_named_with_its_controls_written_out(self):
        for name, shown in (("sorvane-no-such-display", "sorvane-no-such-display"),
                            ("no-such-\x1b]0;x\a\x1b[2J", "no-such-\\x1B]0;x\\x07\\x1B[2J")):
            with self.subTest(name=name), tempfile.TemporaryDirectory() as runtime:
                os.chmod(runtime, 0o700)
                result = run_without_a_display(WAYLAND_DISPLAY=name, XDG_RUNTIME_DIR=runtime)
                self.assertNotEqual(result.returncode, 0)
                self.assertNotIn("\x1b", result.stderr)
                self.assertNotIn("\a", result.stderr)
                ours = [line for line in result.stderr.splitlines()
                        if line.startswith("sorvane:")]
                self.assertEqual(len(ours), 1, result.stderr)
                self.assertIn(f"display {shown};", ours[0])

    def test_an_invisible_driver_asked_for_by_name_gives_the_same_error(self):
        for driver in ("dummy", "offscreen"):
            for display in ({}, {"DISPLAY": ":99"}):
                with self.subTest(driver=driver, display=display):
                    result = run_without_a_display(SDL_VIDEODRIVER=driver, **display)
                    self.assertNotEqual(result.returncode, 0)
                    lines = result.stderr.strip().splitlines()
                    self.assertEqual(len(lines), 1, result.stderr)
                    self.assertIn(f"SDL_VIDEODRIVER={driver}", lines[0])
                    self.assertIn("the game needs a graphical session", lines[0])

    def test_an_8_bit_screen_gives_a_clear_error_and_failure_status(self):
        with e2e.XServer(size=(1024, 768), depth=8) as server:
            result = subprocess.run([os.environ["SORVANE_BINARY"]], env=server.env(),
                                    capture_output=True, text=True, timeout=10)
        self.assertNotEqual(result.returncode, 0, result.stderr)
        lines = result.stderr.strip().splitlines()
        self.assertEqual(len(lines), 1, result.stderr)
        self.assertIn("colour format", lines[0])


if __name__ == "__main__":
    unittest.main()
