"""The internal message-box helper (the program started again by the game with
--show-message-box) acts only when the game started it, and a termination ends only the
process group it made for itself: a script that starts it by hand, without job control, loses
nothing."""

import os
import signal
import subprocess
import threading
import time
import unittest

import sorvane_e2e as e2e

HELPER_ARGUMENT = "--show-message-box"


def catches(pid, signal_number):
    """Whether the process has a handler of its own for the signal (its status's SigCgt)."""
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("SigCgt:"):
                return int(line.split()[1], 16) & (1 << (signal_number - 1)) != 0
    return False


def alive(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def line_within(process, timeout):
    """The next line of the process's output, or None when none comes within timeout seconds."""
    lines = []
    reader = threading.Thread(target=lambda: lines.append(process.stdout.readline()), daemon=True)
    reader.start()
    reader.join(timeout)
    return lines[0] if lines else None


class BoxHelper(unittest.TestCase):
    binary = os.environ["SORVANE_BINARY"]

    def start_by_hand(self, server, descriptor):
        """The helper started as a script without job control would, in the script's process
        group beside a bystander (a sleep); with descriptor, the script even gives it a pipe at
        descriptor 3. Returns the script, the helper's and the bystander's process ids."""
        read_end, self.write_end = os.pipe()
        redirect = f" 3<&{read_end}" if descriptor else ""
        script = (f'sleep 60 & echo $!; "$0" {HELPER_ARGUMENT} $$ Sorvane "a box by hand"'
                  f'{redirect} & helper=$!; echo $helper; wait $helper; echo $?')
        shell = e2e.start_program(["sh", "-c", script, self.binary], env=server.env(),
                                  stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, text=True, start_new_session=True,
                                  pass_fds=(read_end,))
        os.close(read_end)
        self.left = [shell.pid]
        bystander = int(shell.stdout.readline())
        helper = int(shell.stdout.readline())
        return shell, helper, bystander

    def tearDown(self):
        os.close(self.write_end)
        for process in getattr(self, "left", []):
            try:
                os.killpg(process, signal.SIGKILL)
            except OSError:
                pass

    def test_started_by_hand_it_does_nothing(self):
        with e2e.XServer() as server:
            shell, _, bystander = self.start_by_hand(server, descriptor=False)
            status = line_within(shell, 5.0)  # the helper's exit status, once it has ended
            self.assertIsNotNone(status, "the helper, started by hand, went on to show a box")
            self.assertNotEqual(status.strip(), "0")
            self.assertTrue(alive(bystander))

    def test_a_termination_ends_only_its_own_group(self):
        with e2e.XServer() as server:
            shell, helper, bystander = self.start_by_hand(server, descriptor=True)
            deadline = time.monotonic() + e2e.WAIT_S
            while not catches(helper, signal.SIGTERM) and time.monotonic() < deadline:
                self.assertTrue(alive(helper), "the helper ended before its box")
                time.sleep(0.02)
            self.assertTrue(catches(helper, signal.SIGTERM))
            os.kill(helper, signal.SIGTERM)
            self.assertIsNotNone(line_within(shell, 5.0), "the helper outlived SIGTERM")
            self.assertTrue(alive(bystander), "the helper's end took the script's group with it")
            self.assertEqual(shell.wait(timeout=5), 0, "the helper's end took the script with it")

if __name__ == "__main__":
    unittest.main()
