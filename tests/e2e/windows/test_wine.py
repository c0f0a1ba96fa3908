"""The Windows program under Wine on Xvfb: the checks every platform passes, and the Windows
program's own: the score file beside a program in a writable folder, a best the Linux build
stored kept at start-up, and the cues reaching the sound device. (A unit suite pins the score
file's bytes across systems.)"""

import array
import contextlib
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import platform_checks  # noqa: E402
import sorvane_e2e as e2e  # noqa: E402
import wine_session  # noqa: E402

BINARY = os.environ.get("SORVANE_BINARY", "")
GOLDEN_SCORE = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(
    os.path.abspath(__file__)))), "golden", "sorvane.ini")
HEADER = b"[HighScore] /*"


@unittest.skipIf(wine_session.available(), wine_session.available())
class UnderWine(platform_checks.SameOnEveryPlatform, unittest.TestCase):

    @contextlib.contextmanager
    def session(self, **env):
        with wine_session.Desktop() as server, wine_session.WineGame(server, BINARY, **env) as game:
            yield game

    def test_the_window_has_the_frame_at_scale_3_with_sharp_text(self):
        with self.session() as game:
            game.find_window()
            self.assertEqual(game.size, (e2e.LOGICAL_WIDTH * 3, e2e.LOGICAL_HEIGHT * 3))
            shot, shown = game.wait_for(lambda s: s.count(platform_checks.WHITE,
                                                          *platform_checks.TITLE_AREA) > 20)
            self.assertTrue(shown, "no title text")
            platform_checks.assert_sharp_text_on_exact_pixels(self, shot)
            self.assert_closes_at_once(game)

    def test_the_score_file_appears_beside_a_program_in_a_writable_folder(self):
        with self.session() as game:
            game.find_window()
            score = os.path.join(game.folder, "sorvane.ini")
            deadline = time.monotonic() + e2e.WAIT_S
            while not os.path.exists(score) and time.monotonic() < deadline:
                time.sleep(0.05)
            with open(score, "rb") as f:
                stored = f.read()
            self.assertTrue(stored.startswith(HEADER), stored)
            self.assertTrue(stored.endswith(b"\r\n"), stored)
            self.assertEqual([n for n in os.listdir(game.folder) if n.startswith("sorvane.ini")],
                             ["sorvane.ini"])
            self.assert_closes_at_once(game)

    def test_a_stored_best_from_the_linux_build_is_kept_at_start_up(self):
        with wine_session.Desktop() as server:
            with wine_session.WineGame(server, BINARY) as game:
                score = os.path.join(game.folder, "sorvane.ini")
                with open(GOLDEN_SCORE, "rb") as f:
                    golden = f.read()
                with open(score, "wb") as f:
                    f.write(golden)
                game.find_window()
                game.wait_for(lambda s: s.count(platform_checks.WHITE,
                                                *platform_checks.TITLE_AREA) > 20)
                self.assert_closes_at_once(game)
                with open(score, "rb") as f:
                    self.assertEqual(f.read(), golden, "the stored best was rewritten")

    def test_a_run_writes_non_silent_samples_to_the_sound_device(self):
        with tempfile_path("sorvane-e2e-sound-", ".raw") as raw:
            with self.session(sound_file=raw) as game:
                game.find_window()
                _, offered = game.wait_for(e2e.menu_shown)
                self.assertTrue(offered, "no menu on the title screen")
                game.click(*platform_checks.START_LABEL_CENTRE)
                _, shown = game.wait_for(e2e.intro_shown, timeout=3.0)
                self.assertTrue(shown, "no intro text after the click")
                deadline = time.monotonic() + e2e.WAIT_S
                while loudest(raw) < 1000 and time.monotonic() < deadline:
                    time.sleep(0.1)
                self.assert_closes_at_once(game)
            self.assertGreater(loudest(raw), 1000, "no cue reached the sound device")


def loudest(path):
    """The largest sample magnitude in a raw 16-bit little-endian file; 0 when there is none."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except FileNotFoundError:
        return 0
    samples = array.array("h")
    samples.frombytes(data[:len(data) // 2 * 2])
    return max((abs(s) for s in samples), default=0)


@contextlib.contextmanager
def tempfile_path(prefix, suffix):
    import tempfile
    folder = tempfile.mkdtemp(prefix=prefix)
    try:
        yield os.path.join(folder, "out" + suffix)
    finally:
        import shutil
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    unittest.main()
