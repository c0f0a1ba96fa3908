"""The Windows program under Wine on Xvfb: the checks every platform passes, and the Windows
program's own: the score file beside a program in a writable folder, a best the Linux build
stored kept at start-up, and the cues reaching the sound device. (A unit suite pins the score
file's bytes across systems.)"""

import array
import contextlib
import os
import subprocess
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


def answer_box(server, box, timeout=e2e.WAIT_S):
    """Presses Return in the message box. Wine may make the box's X window again while it
    settles, and a key sent to the window found before then fails: then either the key reached
    the box before its window went (the game's window shows, maybe a moment later) or the box
    shows again under another window, which is sent the key in turn."""
    def shown(caption):
        return server.tool("xdotool", "search", "--onlyvisible", "--name", f"^{caption}$",
                           check=False).split()

    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if box is not None:
            try:
                server.tool("xdotool", "key", "--window", str(box), "Return")
                return
            except subprocess.CalledProcessError:
                box = None
        if shown(e2e.CAPTION):
            return  # the key reached the box before its window went
        found = shown("Sorvane")
        if found:
            box = int(found[0])
        time.sleep(0.05)
    raise AssertionError(f"the message box was neither answered nor shown again within "
                         f"{timeout} s")


@unittest.skipIf(wine_session.available(), wine_session.available())
class UnderWine(platform_checks.SameOnEveryPlatform, platform_checks.HelpAndSoundOnTheDesktop,
                platform_checks.DropOnTheDesktop, unittest.TestCase):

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

    def test_without_its_sound_folder_it_says_so_once_in_a_box_and_on_stderr(self):
        with wine_session.Desktop() as server:
            with wine_session.WineGame(server, BINARY, sound=False) as game:
                box = game.find_window(caption="Sorvane")  # before the game's window shows
                shown = server.tool("xdotool", "search", "--onlyvisible", "--name",
                                    f"^{e2e.CAPTION}$", check=False).split()
                self.assertEqual(shown, [], "the game's window showed before the box was answered")
                answer_box(server, box)
                game.find_window()
                notices = [line for line in game.stderr_lines(timeout=0)
                           if "sounds were not found" in line]
                self.assertEqual(len(notices), 1, game.stderr_report())
                self.assertIn("sound", notices[0])
                self.assert_closes_at_once(game)
            self.assertEqual([line for line in game.stderr_lines()
                              if "sounds were not found" in line], notices)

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


@unittest.skipIf(wine_session.available(), wine_session.available())
class WindowsShell(unittest.TestCase):
    """The shell's own behaviour around the game: fullscreen, holding a run."""

    def test_alt_enter_fills_the_screen_and_f11_brings_the_window_back(self):
        with wine_session.Desktop() as server, wine_session.WineGame(server, BINARY) as game:
            game.find_window()
            _, offered = game.wait_for(e2e.menu_shown)
            self.assertTrue(offered, "no menu on the title screen")
            windowed = game.size
            game.key("key", "alt+Return")
            self.assertTrue(game.wait_geometry(lambda o, s: o == (0, 0) and s == server.size),
                            f"not fullscreen: {game.window_origin} {game.size}")
            # The frame is centred at the largest whole scale: 4 on 1920 x 1080.
            # Grey, or white where the pointer now lies over the entry.
            shot, framed = game.wait_for(
                lambda s: len(set(platform_checks.frame_outline(s))) == 1
                and platform_checks.frame_outline(s)[0] in (platform_checks.GREY,
                                                            platform_checks.WHITE))
            self.assertEqual(game.scale, 4)
            self.assertTrue(framed, f"no Start frame at {game.origin}: "
                                    f"{set(platform_checks.frame_outline(shot))}")
            game.key("key", "F11")
            self.assertTrue(game.wait_geometry(lambda o, s: s == windowed),
                            f"not back in the window: {game.size}")
            status, _ = game.close_and_wait(timeout=1.0)
            game.check_status(status, 0, "a close request")

    def test_focus_loss_and_the_pause_key_hold_the_run_under_the_sign(self):
        with wine_session.Desktop() as server, wine_session.WineGame(server, BINARY) as game, \
                e2e.OtherWindow(server) as other:
            shot = game.walk_until_scrolling()
            self.assertFalse(e2e.sign_shown(shot))
            other.focus()
            shot, held = game.wait_for(e2e.sign_shown, timeout=2.0)
            self.assertTrue(held, "no pause sign after the focus went to another window")
            before = e2e.progress_marker(shot)
            # Through the window manager, as a click on the window would: Wine activates its
            # window when the manager says so, not on a bare change of the X focus.
            server.tool("xdotool", "windowactivate", "--sync", str(game.window))
            game.key("keyup", "Right", focus=False)
            game.key("keydown", "Right", focus=False)
            shot, resumed = game.wait_for(
                lambda s: not e2e.sign_shown(s) and e2e.progress_marker(s) > before, timeout=4.0)
            self.assertTrue(resumed, "the run did not resume with the focus back")
            game.key("key", "p", focus=False)
            _, held = game.wait_for(e2e.sign_shown, timeout=2.0)
            self.assertTrue(held, "no pause sign after P")
            status, seconds = game.close_and_wait(timeout=1.0)
            game.check_status(status, 0, "a close request while held")
            self.assertLess(seconds, 1.0)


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
