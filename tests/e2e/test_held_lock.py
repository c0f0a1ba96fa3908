"""Anyone who can read the score's folder can hold its lock (`flock DIR sleep 60`): the game
still starts, its save fails with its message after a bounded wait, and a termination ends it
as at any other time."""

import fcntl
import os
import signal
import tempfile
import unittest

import sorvane_e2e as e2e

SAVE_FAILED = "Sorvane: ﾊｲｽｺｱの保存に失敗しました。"


class HeldLock(unittest.TestCase):
    binary = os.environ["SORVANE_BINARY"]

    def test_a_held_lock_fails_the_save_and_sigterm_still_ends_the_game(self):
        with e2e.XServer() as server, tempfile.TemporaryDirectory() as data:
            holder = os.open(data, os.O_RDONLY | os.O_DIRECTORY)
            try:
                fcntl.flock(holder, fcntl.LOCK_EX)
                # No score yet: the start saves one, and waits for the lock.
                with e2e.Game(server, self.binary, args=["--data-dir", data]) as game:
                    game.stderr_line(SAVE_FAILED, timeout=e2e.WAIT_S)
                    self.assertIsNone(game.process.poll(), "the game ended at the failed save")
                    game.process.send_signal(signal.SIGTERM)
                    game.check_status(game.wait_exit(timeout=5.0), 0, "SIGTERM")
                    self.assertEqual(os.listdir(data), [])
            finally:
                os.close(holder)


if __name__ == "__main__":
    unittest.main()
