"""The real program's command line and settings file: --help, --version and bad lines end
before any window with their status and one line; the options set the window's scale,
fullscreen and language, over what settings.ini says; what the player changes in play is
kept in settings.ini for the next start."""

import contextlib
import os
import subprocess
import tempfile
import time
import unittest

import sorvane_e2e as e2e

TESTS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GOLDEN_SCORE = os.path.join(TESTS, "golden", "sorvane.ini")


@contextlib.contextmanager
def changed_replay():
    """A genuine replay whose claimed distance was raised by hand."""
    with tempfile.TemporaryDirectory(prefix="sorvane-e2e-replay-") as folder:
        path = os.path.join(folder, "changed.replay")
        with open(os.path.join(TESTS, "run_replays", "frozen_at_5974.replay")) as genuine, \
                open(path, "w") as changed:
            changed.write(genuine.read().replace("distance 5974", "distance 5990"))
        yield path


def run_to_exit(server, binary, *args, **env):
    """Runs the program with args; its status, stdout and stderr. It must end by itself."""
    started = time.monotonic()
    done = subprocess.run([binary, *args], env=server.env(**env), capture_output=True,
                          text=True, timeout=20)
    return done.returncode, done.stdout, done.stderr, time.monotonic() - started


@contextlib.contextmanager
def config_folder(settings=None):
    """A folder for XDG_CONFIG_HOME, holding settings.ini with this text when given, else one
    that only says the game was started before."""
    with tempfile.TemporaryDirectory(prefix="sorvane-e2e-config-") as config:
        os.makedirs(os.path.join(config, "sorvane"))
        with open(os.path.join(config, "sorvane", "settings.ini"), "w") as out:
            out.write(e2e.Game.SEEN_BEFORE if settings is None else settings)
        yield config


def read_settings(config):
    with open(os.path.join(config, "sorvane", "settings.ini")) as settings:
        return settings.read()


class CommandLine(unittest.TestCase):
    binary = os.environ["SORVANE_BINARY"]

    def test_help_version_and_bad_lines_end_before_the_window(self):
        with changed_replay() as changed:
            self.check_lines_that_end_before_the_window(changed)

    def check_lines_that_end_before_the_window(self, changed_replay_file):
        cases = [
            # args, status, the stream that speaks, its first line (a prefix of it)
            (["--help"], 0, "out", "Usage: sorvane [OPTION]..."),
            (["-h"], 0, "out", "Usage: sorvane [OPTION]..."),
            (["--version"], 0, "out", "sorvane 1.05"),
            (["-V"], 0, "out", "sorvane 1.05"),
            (["--vers"], 0, "out", "sorvane 1.05"),
            (["--bogus"], 2, "err", "sorvane: unknown option '--bogus'"),
            (["-x"], 2, "err", "sorvane: unknown option '-x'"),
            (["extra"], 2, "err", "sorvane: unexpected argument 'extra'"),
            (["--scale"], 2, "err", "sorvane: option --scale needs a value (N)"),
            (["--scale", "0"], 2, "err", "sorvane: invalid value '0' for --scale"),
            (["--scale=abc"], 2, "err", "sorvane: invalid value 'abc' for --scale"),
            (["--lang", "de"], 2, "err", "sorvane: invalid value 'de' for --lang"),
            (["--mute=1"], 2, "err", "sorvane: option --mute takes no value"),
            (["--data-dir", "/nonexistent/sorvane"], 2, "err",
             "sorvane: --data-dir /nonexistent/sorvane: no such folder"),
            # A replay to watch is checked before the window opens, as --verify-replay checks it.
            (["--replay", "/nonexistent/a.replay"], 2, "err",
             "sorvane: /nonexistent/a.replay: not a replay: no such file"),
            (["--replay", "/"], 2, "err", "sorvane: /: not a replay: not a regular file"),
            (["--replay", GOLDEN_SCORE], 2, "err", "sorvane: " + GOLDEN_SCORE + ": not a replay"),
            (["--replay", changed_replay_file], 1, "err",
             "sorvane: " + changed_replay_file + ": does not match: the run reaches 5974 m"),
        ]
        with e2e.XServer() as server:
            for args, status, stream, first in cases:
                with self.subTest(args=args):
                    code, out, err, seconds = run_to_exit(server, self.binary, *args)
                    self.assertEqual(code, status, err)
                    spoken, silent = (out, err) if stream == "out" else (err, out)
                    self.assertTrue(spoken.splitlines()[0].startswith(first), spoken)
                    self.assertEqual(silent, "")
                    if stream == "err":
                        self.assertEqual(len(err.splitlines()), 1, err)
                    # No window was ever opened: a window would wait for a close.
                    self.assertLess(seconds, 5.0)

    def test_help_and_version_that_cannot_be_written_fail(self):
        with e2e.XServer() as server:
            for args in (["--help"], ["-V"]):
                with self.subTest(args=args), open("/dev/full", "w") as full:
                    done = subprocess.run([self.binary, *args], env=server.env(), stdout=full,
                                          stderr=subprocess.PIPE, text=True, timeout=20)
                    self.assertEqual(done.returncode, 1, done.stderr)
                    self.assertEqual(done.stderr,
                                     "sorvane: write error: No space left on device\n")

    def test_scale_from_the_option_over_the_file(self):
        cases = [
            # settings.ini, args, the window's scale
            (None, ["--scale", "2"], 2),
            ("[window]\nscale = 1\n", [], 1),
            ("[window]\nscale = 1\n", ["--scale=2"], 2),
            ("[window]\nscale = banana\n", [], 3),  # refused: the default that fits the screen
        ]
        with e2e.XServer() as server:
            for settings, args, scale in cases:
                with self.subTest(settings=settings, args=args), \
                        config_folder(settings) as config, \
                        e2e.Game(server, self.binary, args=args, XDG_CONFIG_HOME=config) as game:
                    game.find_window()
                    self.assertEqual(game.size, (e2e.LOGICAL_WIDTH * scale,
                                                 e2e.LOGICAL_HEIGHT * scale))
                    if settings is not None and "banana" in settings:
                        line = game.stderr_line("sorvane: settings file")
                        self.assertIn("line 2: scale must be", line)
                    status, _ = game.close_and_wait(timeout=5.0)
                    self.assertEqual(status, 0)

    def test_a_scale_too_large_for_the_screen_is_lowered_with_one_line(self):
        # 1280 x 1024: 3 x 422 = 1266 fits across, 4 x 422 does not.
        with e2e.XServer(size=(1280, 1024)) as server:
            for settings, args in ((None, ["--scale", "16"]), ("[window]\nscale = 16\n", [])):
                with self.subTest(settings=settings, args=args), \
                        config_folder(settings) as config, \
                        e2e.Game(server, self.binary, args=args, XDG_CONFIG_HOME=config) as game:
                    game.find_window()
                    self.assertEqual(game.size, (e2e.LOGICAL_WIDTH * 3, e2e.LOGICAL_HEIGHT * 3))
                    line = game.stderr_line("sorvane: scale 16")
                    self.assertEqual(line, "sorvane: scale 16 does not fit the screen "
                                           "(1280 x 1024 usable); using 3")
                    status, _ = game.close_and_wait(timeout=5.0)
                    self.assertEqual(status, 0)
                    self.assertEqual(
                        [l for l in game.stderr_lines() if l.startswith("sorvane: scale")], [line])

    def test_english_texts_from_the_option_or_the_file(self):
        with e2e.XServer() as server:
            def intro(args, settings=None):
                with config_folder(settings) as config, \
                        e2e.Game(server, self.binary, args=args, XDG_CONFIG_HOME=config) as game:
                    game.find_window()
                    _, offered = game.wait_for(e2e.menu_shown)
                    self.assertTrue(offered)
                    game.key("key", "Return")
                    shot, shown = game.wait_for(e2e.intro_shown, timeout=3.0)
                    self.assertTrue(shown, args)
                    return [shot.pixel(x, y) for y in range(96, 137) for x in range(8, 308)]

            japanese = intro([])
            english = intro(["--lang", "en"])
            self.assertNotEqual(english, japanese)
            self.assertEqual(intro(["--lang=ja"]), japanese)
            self.assertEqual(intro([], "[game]\nlanguage = en\n"), english)
            self.assertEqual(intro(["--lang", "ja"], "[game]\nlanguage = en\n"), japanese)

    @unittest.skipUnless(e2e.WindowManager.available(), "needs openbox (scripts/install-deps.sh)")
    def test_fullscreen_from_the_option_and_kept_from_the_key(self):
        windowed = (e2e.LOGICAL_WIDTH * 3, e2e.LOGICAL_HEIGHT * 3)
        with e2e.XServer() as server, e2e.WindowManager(server), config_folder() as config:
            with e2e.Game(server, self.binary, args=["--fullscreen"],
                          XDG_CONFIG_HOME=config) as game:
                game.find_window()
                self.assertTrue(game.wait_geometry(
                    lambda origin, size: origin == (0, 0) and size == server.size), game.size)
                # An option is for this run only: nothing was written.
                self.assertEqual(read_settings(config), e2e.Game.SEEN_BEFORE)
                status, _ = game.close_and_wait(timeout=5.0)
                self.assertEqual(status, 0)

            # F11 in play is kept, with M beside it, and the next start is fullscreen.
            with e2e.Game(server, self.binary, XDG_CONFIG_HOME=config) as game:
                game.find_window()
                self.assertEqual(game.size, windowed)
                game.key("key", "F11")
                self.assertTrue(game.wait_geometry(lambda origin, size: size == server.size))
                game.key("key", "m")
                deadline = time.monotonic() + e2e.WAIT_S
                while "mute = true" not in read_settings_or_empty(config):
                    self.assertLess(time.monotonic(), deadline, read_settings_or_empty(config))
                    time.sleep(0.05)
                self.assertIn("fullscreen = true", read_settings(config))
                status, _ = game.close_and_wait(timeout=5.0)
                self.assertEqual(status, 0)
            with e2e.Game(server, self.binary, XDG_CONFIG_HOME=config) as game:
                game.find_window()
                self.assertTrue(game.wait_geometry(lambda origin, size: size == server.size))
                game.close_and_wait(timeout=5.0)
            # --window wins over the file.
            with e2e.Game(server, self.binary, args=["--window"], XDG_CONFIG_HOME=config) \
                    as game:
                game.find_window()
                self.assertEqual(game.size, windowed)
                game.close_and_wait(timeout=5.0)
            self.assertIn("fullscreen = true", read_settings(config))


def read_settings_or_empty(config):
    try:
        return read_settings(config)
    except FileNotFoundError:
        return ""


if __name__ == "__main__":
    unittest.main()
