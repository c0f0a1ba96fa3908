"""Started with a standard stream closed (`2>&-`, `<&-`), the program opens /dev/null in its
place before anything else takes the number: no later stderr line can go into the X
connection, and the window shows and closes as usual."""

import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

import sorvane_e2e as e2e


class StandardStreams(unittest.TestCase):
    binary = os.environ["SORVANE_BINARY"]

    def test_a_closed_stream_becomes_dev_null_and_the_game_still_ends_on_sigterm(self):
        with e2e.XServer() as server:
            for closed in (0, 1, 2):
                with self.subTest(closed=closed), \
                        tempfile.TemporaryDirectory(prefix="sorvane-e2e-") as folder:
                    binary = os.path.join(folder, "sorvane")
                    shutil.copy2(self.binary, binary)
                    game = e2e.start_program(
                        [binary], env=server.env(XDG_CONFIG_HOME=folder),
                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                        stderr=subprocess.DEVNULL, preexec_fn=lambda: os.close(closed))
                    try:
                        deadline = time.monotonic() + e2e.WAIT_S
                        found = ""
                        while not found and time.monotonic() < deadline:
                            self.assertIsNone(game.poll(), "the game ended early")
                            found = server.tool("xdotool", "search", "--onlyvisible", "--pid",
                                                str(game.pid), check=False).strip()
                            time.sleep(0.05)
                        self.assertTrue(found, "no window")
                        self.assertEqual(os.readlink(f"/proc/{game.pid}/fd/{closed}"),
                                         "/dev/null")
                        game.send_signal(signal.SIGTERM)
                        self.assertEqual(game.wait(timeout=5), 0)
                    finally:
                        if game.poll() is None:
                            game.kill()
                            game.wait(timeout=10)


if __name__ == "__main__":
    unittest.main()
