"""The end-to-end checks every platform's real program passes alike: its window and caption,
the title screen's pixels, a click on Start that starts a run in which the right arrow walks,
and a close request that ends the program at once with status 0.

A platform's suite mixes SameOnEveryPlatform into a unittest.TestCase and defines session():
a context manager that starts the program and yields a session object with the methods of
sorvane_e2e.Game that these checks use: find_window(), caption(), wait_for(predicate,
timeout), click(lx, ly), key(action, name) with X key names ("Right", "Return"), and
close_and_wait(timeout) returning (status, seconds). Screenshots answer pixel(lx, ly) and
count(colour, left, top, right, bottom) in the game's logical pixels, whatever the scale.
"""

import os
import shutil
import tempfile
import time

import sorvane_e2e as e2e

GREY = (192, 192, 192)
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
START_FRAME = (328, 158, 73, 16)  # Shape1(0): left, top, width, height
START_LABEL_CENTRE = (336 + 28, 160 + 8)
TITLE_AREA = (8, 96, 308, 137)  # LMsg inside the playfield, clipped to it
# A genuine replay of a short run: a continue from 5974 m that walks out of the cave.
ESCAPE_REPLAY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "run_replays",
                             "escaped_on_the_continue.replay")


def started_run(session, press=None):
    """Presses Start (a click, or press(lx, ly): a tap) and returns the screenshot once the
    figure stands on the floor. An icicle may freeze the standing figure before a slow
    screenshot sees it; the menu comes back then, and Start is pressed again."""
    session.find_window()
    for _ in range(3):
        _, offered = session.wait_for(e2e.menu_shown)
        e2e.check(offered, "no menu on the title screen")
        (press or session.click)(*START_LABEL_CENTRE)
        _, shown = session.wait_for(e2e.intro_shown, timeout=3.0)
        e2e.check(shown, "no intro text after pressing Start")
        shot, _ = session.wait_for(lambda s: e2e.figure_columns(s) or e2e.menu_shown(s),
                                   timeout=20.0)
        if e2e.figure_columns(shot) and not e2e.menu_shown(shot):
            return shot
    raise AssertionError("no figure on the floor")


def frame_outline(shot):
    """The colours of the Start entry's one-pixel frame, every pixel of it."""
    left, top, width, height = START_FRAME
    points = [(x, y) for x in range(left, left + width) for y in (top, top + height - 1)]
    points += [(x, y) for y in range(top, top + height) for x in (left, left + width - 1)]
    return [shot.pixel(x, y) for x, y in points]


def assert_sharp_text_on_exact_pixels(test, shot):
    """At a scale of 2 or more: the title's text is drawn at the screen's resolution (its
    blocks are not one colour each) while the rest of the playfield, the Start frame and the
    form are exact blocks."""
    test.assertGreaterEqual(shot.game.scale, 2)
    left, top, right, bottom = TITLE_AREA
    test.assertGreater(shot.uneven_blocks(left, top, right, bottom), 100,
                       "the title's text is scaled up, not drawn at the screen's resolution")
    test.assertEqual(shot.uneven_blocks(8, 8, 308, top), 0)
    test.assertEqual(shot.uneven_blocks(8, bottom, 308, 193), 0)
    frame_left, frame_top, width, _ = START_FRAME
    test.assertEqual(shot.uneven_blocks(frame_left, frame_top, frame_left + width,
                                        frame_top + 1), 0)
    test.assertEqual(shot.uneven_blocks(310, 40, 422, 150), 0)  # the form's own background


class SameOnEveryPlatform:
    """The shared checks; see the module's description for what session() must yield."""

    def session(self):
        raise NotImplementedError("a platform's suite says how its program is started")

    def assert_closes_at_once(self, game):
        status, seconds = game.close_and_wait(timeout=1.0)
        e2e.report_status(game, status, 0, "a close request must end the program with status 0")
        self.assertLess(seconds, 1.0)

    def test_title_screen_in_a_window_with_the_caption(self):
        with self.session() as game:
            game.find_window()
            self.assertEqual(game.caption(), e2e.CAPTION)
            shot, framed = game.wait_for(lambda s: all(p == GREY for p in frame_outline(s)))
            self.assertTrue(framed, f"Start frame not grey: {set(frame_outline(shot))}")
            self.assertEqual(shot.pixel(330, 165), BLACK)  # inside the frame
            self.assertGreater(shot.count(WHITE, *TITLE_AREA), 20, "no white title text")
            # The rest of the playfield is black: above and below the title text.
            self.assertEqual(shot.count(BLACK, 8, 8, 308, 96), 300 * 88)
            self.assertEqual(shot.count(BLACK, 8, 137, 308, 193), 300 * 56)
            self.assert_closes_at_once(game)

    def test_a_click_on_start_starts_a_run_in_which_right_walks(self):
        with self.session() as game:
            game.find_window()
            _, offered = game.wait_for(e2e.menu_shown)
            self.assertTrue(offered, "no menu on the title screen")
            game.click(*START_LABEL_CENTRE)
            shot, hidden = game.wait_for(lambda s: all(p == BLACK for p in frame_outline(s)))
            self.assertTrue(hidden, f"menu still shown: {set(frame_outline(shot))}")
            _, shown = game.wait_for(e2e.intro_shown, timeout=3.0)
            self.assertTrue(shown, "no intro text after the click")
            _, gone = game.wait_for(lambda s: not e2e.intro_shown(s), timeout=6.0)
            self.assertTrue(gone, "the intro did not end")
            # The figure falls from (150, 0) to the floor, then walks while Right is held.
            shot, landed = game.wait_for(e2e.figure_columns, timeout=4.0)
            self.assertTrue(landed, "no figure on the floor")
            start = e2e.figure_columns(shot)[0]
            game.key("keydown", "Right")
            shot, walked = game.wait_for(
                lambda s: (e2e.figure_columns(s) or [0])[0] >= start + 20, timeout=3.0)
            game.key("keyup", "Right")
            self.assertTrue(walked, f"the figure did not walk: {e2e.figure_columns(shot)}")
            self.assert_closes_at_once(game)

    def test_a_close_during_the_intro_ends_the_program_at_once(self):
        with self.session() as game:
            game.find_window()
            game.wait_for(e2e.menu_shown)
            game.click(*START_LABEL_CENTRE)
            _, shown = game.wait_for(e2e.intro_shown, timeout=3.0)
            self.assertTrue(shown, "no intro text after the click")
            # The 4000 ms intro is running now; a close must not wait for it.
            self.assert_closes_at_once(game)


class HelpAndSoundOnTheDesktop:
    """The help and the sound keys on a desktop build: mixed in beside SameOnEveryPlatform by
    a suite whose session(**game) passes first_start and settings on to its Game."""

    def test_the_help_changes_the_volume_which_a_restart_keeps_and_m_shows_the_sign(self):
        with self.session() as game:
            game.find_window()
            game.wait_for(e2e.menu_shown)
            game.key("key", "F1")
            _, shown = game.wait_for(e2e.help_shown, timeout=5.0)
            self.assertTrue(shown, "no help after F1")
            game.key("key", "Left", focus=False)  # the volume, the first row: a step down
            self.assertTrue(game.wait_settings("volume = 90"), game.stored_settings())
            game.key("key", "F1", focus=False)
            _, gone = game.wait_for(lambda s: not e2e.help_shown(s), timeout=5.0)
            self.assertTrue(gone, "the help stayed after F1")
            _, offered = game.wait_for(e2e.menu_shown)
            self.assertTrue(offered, "the title did not come back whole")

            game.key("key", "m", focus=False)
            _, signed = game.wait_for(lambda s: e2e.sign_shown(s, e2e.SOUND_SIGN), timeout=2.0)
            self.assertTrue(signed, "no sign after M")
            self.assertTrue(game.wait_settings("mute = true"), game.stored_settings())
            _, faded = game.wait_for(lambda s: not e2e.sign_shown(s, e2e.SOUND_SIGN), timeout=4.0)
            self.assertTrue(faded, "the sign did not go")
            kept = game.stored_settings()
            self.assert_closes_at_once(game)

        # Started again with what the first run kept: a step down from the kept 90 gives 80.
        # (The sign a start with the sound off shows for its first second is checked headless:
        # a loaded machine may take longer than that to show the window.)
        with self.session(settings=kept) as game:
            game.find_window()
            game.wait_for(e2e.menu_shown)
            game.key("key", "minus")
            self.assertTrue(game.wait_settings("volume = 80"), game.stored_settings())
            self.assertIn("mute = false", game.stored_settings())
            self.assert_closes_at_once(game)

    def test_the_first_start_shows_the_help_once_until_any_key(self):
        with self.session(first_start=True) as game:
            game.find_window()
            _, shown = game.wait_for(e2e.help_shown, timeout=5.0)
            self.assertTrue(shown, "no help over the first start's title")
            self.assertEqual(game.stored_settings(), "")
            game.key("key", "Return")  # taken by the help: no run starts
            _, gone = game.wait_for(lambda s: not e2e.help_shown(s), timeout=5.0)
            self.assertTrue(gone, "the help stayed after a key")
            _, offered = game.wait_for(e2e.menu_shown, timeout=2.0)
            self.assertTrue(offered, "a run started from the key that dismissed the help")
            self.assertTrue(game.wait_settings("[sound]"), "no settings file written")
            kept = game.stored_settings()
            self.assert_closes_at_once(game)
        with self.session(settings=kept) as game:
            game.find_window()
            _, offered = game.wait_for(e2e.menu_shown)
            self.assertTrue(offered)
            self.assertFalse(e2e.help_shown(game.screenshot()), "the help came back")
            self.assert_closes_at_once(game)


class DropOnTheDesktop:
    """A replay file dropped on the title, by X11's drag and drop (which Wine hands its window
    as WM_DROPFILES): mixed in by a suite whose session() yields a sorvane_e2e.Game. The replay
    plays and is left for the title as it was; a file that is no replay gives its line on
    stderr. (Its box, and a drop during a run, which is ignored, are checked headless.)"""

    def test_a_replay_dropped_on_the_title_plays_and_a_file_that_is_none_says_so(self):
        with tempfile.TemporaryDirectory(prefix="sorvane-e2e-drop-") as folder, \
                self.session() as game:
            shared = os.path.join(folder, "a shared run.replay")  # a name the URI must escape
            shutil.copy(ESCAPE_REPLAY, shared)
            game.find_window()
            title, offered = game.wait_for(e2e.menu_shown, timeout=20.0)
            self.assertTrue(offered, "no menu on the title screen")
            at = game.to_screen(150, 100)
            self.assertTrue(e2e.drop_file(game.server.display, game.window, shared, at),
                            "the window did not take the drop")
            # The continue's run, 5974 m into the cave: the marker at the bar's end.
            _, played = game.wait_for(lambda s: e2e.progress_marker(s) >= 298, timeout=10.0)
            self.assertTrue(played, "the dropped replay did not play")
            game.key("key", "Escape")  # leaves the replay
            shot, back = game.wait_for(e2e.menu_shown, timeout=10.0)
            self.assertTrue(back, "the title did not come back after leaving the replay")
            self.assertEqual(shot.area(0, 0, e2e.LOGICAL_WIDTH, e2e.LOGICAL_HEIGHT),
                             title.area(0, 0, e2e.LOGICAL_WIDTH, e2e.LOGICAL_HEIGHT),
                             "the title differs after the replay")

            self.assertTrue(e2e.drop_file(game.server.display, game.window, e2e.GOLDEN_SCORE, at))
            deadline = time.monotonic() + e2e.WAIT_S
            said = []
            while not said and time.monotonic() < deadline:
                said = [line for line in game.stderr_lines(timeout=0)
                        if line.startswith("sorvane: ") and "sorvane.ini: not a replay" in line]
                time.sleep(0.05)
            self.assertTrue(said, "no line for the file that is no replay" + game.stderr_report())
            with open(shared, "rb") as kept, open(ESCAPE_REPLAY, "rb") as genuine:
                self.assertEqual(kept.read(), genuine.read(), "the dropped file changed")
