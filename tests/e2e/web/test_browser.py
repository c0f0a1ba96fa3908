"""The browser program in headless Chromium: the checks every platform passes, and the
browser's own: the canvas at its integer scale, the best distance kept across a reload, a
corrupt stored score, and a hidden tab that holds the run."""

import json
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import chromium_session as web  # noqa: E402
import platform_checks  # noqa: E402
import sorvane_e2e as e2e  # noqa: E402

SITE = web.site_folder()


READ_FAILED = "ﾊｲｽｺｱの読みとりに失敗しました。"
GOLDEN_SCORE = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(
    os.path.abspath(__file__)))), "golden", "sorvane.ini")


def walk_until_scrolling(page):
    """Holds Right from the floor until the progress marker moves; returns with it held. An
    icicle that freezes the figure first brings the menu back: the run is started again."""
    for _ in range(3):
        platform_checks.started_run(page)
        page.key("keydown", "Right")
        shot, done = page.wait_for(lambda s: e2e.progress_marker(s) >= 1 or e2e.menu_shown(s),
                                   timeout=10.0)
        if done and not e2e.menu_shown(shot):
            return shot
        page.key("keyup", "Right")
    raise AssertionError("no run reached the scrolling part")


def title_text(shot):
    """The title's lines as sampled: the game's name and the best distance."""
    left, top, right, bottom = platform_checks.TITLE_AREA
    return [shot.pixel(x, y) for y in range(top, bottom) for x in range(left, right)]


class Browser(platform_checks.SameOnEveryPlatform, unittest.TestCase):

    def session(self, size=(1400, 860)):
        return web.served_page(SITE, size)

    def test_canvas_at_the_largest_integer_scale_that_fits(self):
        for size, scale in (((1400, 860), 3), ((1000, 600), 2), ((500, 400), 1)):
            with self.subTest(size=size), self.session(size) as page:
                page.find_window()
                free = page.evaluate("(() => { const r = document.getElementById('stage')"
                                     ".getBoundingClientRect(); return [r.width, r.height]; })()")
                self.assertEqual(page.scale(), scale, f"stage {free}")
                self.assertLess(422 * scale, free[0] + 1)
                self.assertLess(217 * scale, free[1] + 1)
                shown = page.evaluate("(() => { const c = document.getElementById('screen');"
                                      f" const p = {web.PICTURE_JS};"
                                      " return [p.width, p.height, c.clientWidth, "
                                      "getComputedStyle(c).imageRendering]; })()")
                self.assertEqual(shown, [422 * scale, 217 * scale, 422 * scale, "pixelated"])

    def test_the_canvas_is_opaque_and_shows_the_whole_frame(self):
        # An opaque canvas is drawn without blending; the program paints every pixel of it.
        with self.session() as page:
            page.find_window()
            page.wait_for(e2e.menu_shown)
            attributes = page.evaluate(f"{web.PICTURE_JS}.getContext('2d')"
                                       ".getContextAttributes()")
            self.assertFalse(attributes["alpha"])
            # Drawn off the document's paint, where the browser has a 2D OffscreenCanvas.
            self.assertTrue(page.evaluate("sorvanePage.picture instanceof OffscreenCanvas"))
            self.assertTrue(e2e.menu_shown(page.screenshot()))

    def test_the_device_pixel_ratio_sets_the_canvas_resolution(self):
        with self.session((1400, 860)) as page:
            page.call("Emulation.setDeviceMetricsOverride", width=1000, height=700,
                      deviceScaleFactor=2, mobile=False)
            page.reload()
            page.find_window()
            free = page.evaluate("(() => { const r = document.getElementById('stage')"
                                 ".getBoundingClientRect(); return [r.width, r.height]; })()")
            scale = min(int(free[0] * 2) // 422, int(free[1] * 2) // 217)
            shown = page.evaluate("(() => { const c = document.getElementById('screen');"
                                  f" const p = {web.PICTURE_JS};"
                                  " const r = c.getBoundingClientRect();"
                                  " return [p.width, p.height, r.width, r.height]; })()")
            self.assertGreaterEqual(scale, 3)
            self.assertEqual(shown, [422 * scale, 217 * scale, 422 * scale / 2, 217 * scale / 2])

    def test_the_fullscreen_key_and_button_refit_the_canvas(self):
        fitting = ("(() => { const r = document.getElementById('stage').getBoundingClientRect();"
                   " return Math.max(1, Math.min(Math.floor(r.width / 422),"
                   " Math.floor(r.height / 217))); })()")
        with self.session((1000, 600)) as page:
            page.find_window()
            windowed = page.scale()
            self.assertEqual(windowed, page.evaluate(fitting))
            for toggle in (lambda: page.key("key", "f"), lambda: page.click_element("fullscreen")):
                toggle()
                deadline = time.monotonic() + e2e.WAIT_S
                while not (page.evaluate("!!document.fullscreenElement")
                           and page.scale() == page.evaluate(fitting)
                           and page.evaluate("innerWidth") != 1000):
                    self.assertLess(time.monotonic(), deadline, "no fullscreen at its own scale")
                    time.sleep(0.05)
                page.key("key", "f")
                deadline = time.monotonic() + e2e.WAIT_S
                while page.evaluate("!!document.fullscreenElement") or page.scale() != windowed:
                    self.assertLess(time.monotonic(), deadline, "fullscreen was not left")
                    time.sleep(0.05)

    def test_label_text_is_drawn_at_the_canvas_resolution(self):
        with self.session() as page:
            page.find_window()
            page.wait_for(lambda s: all(
                p == platform_checks.GREY for p in platform_checks.frame_outline(s)))
            platform_checks.assert_sharp_text_on_exact_pixels(self, page.screenshot(full=True))

    def test_descenders_are_drawn_whole(self):
        # Each line's coverage holds all the ink the font draws for it on an unbounded canvas.
        ink = """((text, size) => {
          const [w, h] = sorvanePage.textMeasure(text, size);
          const out = new Uint8Array(w * h);
          sorvanePage.textCoverage(out, w, h);
          const free = document.createElement('canvas');
          free.width = w + 4 * size; free.height = 4 * size;
          const c = free.getContext('2d');
          c.font = size + 'px "IPAPGothic", "IPA Pゴシック", "Noto Sans CJK JP", sans-serif';
          c.fillStyle = '#fff';
          c.fillText(text, 2 * size, 2 * size);
          const all = c.getImageData(0, 0, free.width, free.height).data;
          let unbounded = 0, kept = 0;
          for (let i = 3; i < all.length; i += 4) unbounded += all[i];
          for (const a of out) kept += a;
          return [kept, unbounded];
        })"""
        with self.session() as page:
            page.find_window()
            for text in ("HighScore : 0", "gjpqy", "[ Game Over ]", "ﾊｲｽｺｱの読みとり"):
                for size in (12, 24, 36):
                    with self.subTest(text=text, size=size):
                        kept, unbounded = page.evaluate(f"{ink}({text!r}, {size})")
                        self.assertGreater(unbounded, 0)
                        self.assertGreaterEqual(kept, unbounded * 0.995, "ink cut off")

    def test_reduced_flashing_follows_the_system_unless_the_player_chose(self):
        cases = (  # the browser's wish, the stored choice, the address, in force
            ("no-preference", None, "", False),
            ("reduce", None, "", True),
            ("reduce", "auto", "", True),
            ("reduce", "false", "", False),
            ("no-preference", "true", "", True),
            ("no-preference", None, "?reduced-flashing", True),
        )
        with self.session() as page:
            page.find_window()
            for wish, stored, query, in_force in cases:
                with self.subTest(wish=wish, stored=stored, query=query):
                    page.call("Emulation.setEmulatedMedia", features=[
                        {"name": "prefers-reduced-motion", "value": wish}])
                    page.evaluate("localStorage.removeItem('sorvane:settings.ini')" if stored is None else
                                  f"localStorage.setItem('sorvane:settings.ini', "
                                  f"'[game]\\nreduced-flashing = {stored}\\n')")
                    page.call("Page.navigate", url=page.url + query)
                    page.wait_gone_from_page()
                    page.find_window()
                    self.assertEqual(page.evaluate("sorvanePage.game.reducedFlashing"), in_force)

    def test_an_unchanged_title_is_not_painted_again(self):
        with self.session() as page:
            page.find_window()
            page.wait_for(lambda s: all(
                p == platform_checks.GREY for p in platform_checks.frame_outline(s)))
            before = page.evaluate("sorvanePage.frameTimes.length")
            time.sleep(1.5)
            self.assertEqual(page.evaluate("sorvanePage.frameTimes.length"), before)
            page.move_mouse(*platform_checks.START_LABEL_CENTRE)  # the frame turns white
            _, lit = page.wait_for(lambda s: all(
                p == platform_checks.WHITE for p in platform_checks.frame_outline(s)))
            self.assertTrue(lit, "no hover highlight")
            self.assertGreater(page.evaluate("sorvanePage.frameTimes.length"), before)

    def test_sound_waits_for_a_click_and_the_cues_sound_in_a_run(self):
        with self.session() as page:
            page.find_window()
            self.assertEqual(page.evaluate("document.getElementById('sound-note').hidden"),
                             False, "no word that sound waits for a click")
            deadline = time.monotonic() + e2e.WAIT_S
            while page.evaluate("sorvanePage.cuesDecoded") < 5:
                self.assertLess(time.monotonic(), deadline, "the five waves were not decoded")
                time.sleep(0.05)
            buttons = ("[...document.querySelectorAll('#bar button')].map(b => {"
                       " const r = b.getBoundingClientRect(); return [b.id, r.left, r.top]; })")
            placed = page.evaluate(buttons)
            platform_checks.started_run(page)
            self.assertEqual(page.evaluate("document.getElementById('sound-note').hidden"),
                             True, "the note stays after the click")
            self.assertEqual(page.evaluate(buttons), placed,
                             "the bar's buttons moved as the note went")
            # The run's first frames play the walking cue; a jump plays another beside it.
            page.key("key", "space")
            deadline = time.monotonic() + e2e.WAIT_S
            while page.evaluate("sorvanePage.cuesStarted") < 1:
                self.assertLess(time.monotonic(), deadline, "no cue sounded in the run")
                time.sleep(0.05)

    def test_the_sound_sleeps_outside_a_run_and_wakes_for_the_next(self):
        with self.session() as page:
            page.find_window()
            page.click(2, 2)  # the frame's edge: sound starts, no menu item is chosen
            deadline = time.monotonic() + e2e.WAIT_S
            while page.evaluate("sorvanePage.audioState()") != "running":
                self.assertLess(time.monotonic(), deadline, "the click did not start the sound")
                time.sleep(0.05)
            # The title's quiet stretch lets the audio sleep, as the desktop's device closes.
            deadline = time.monotonic() + 3 + e2e.WAIT_S
            while page.evaluate("sorvanePage.audioState()") != "suspended":
                self.assertLess(time.monotonic(), deadline, "the audio ran on, quiet on the title")
                time.sleep(0.1)
            self.assertFalse(page.evaluate("sorvanePage.audioAwake()"))
            self.assertTrue(page.evaluate("document.getElementById('sound-note').hidden"),
                            "the note that sound waits for a click came back")
            started = page.evaluate("sorvanePage.cuesStarted")
            platform_checks.started_run(page)
            self.assertEqual(page.evaluate("sorvanePage.audioState()"), "running")
            page.key("key", "space")
            deadline = time.monotonic() + e2e.WAIT_S
            while page.evaluate("sorvanePage.cuesStarted") <= started:
                self.assertLess(time.monotonic(), deadline, "no cue sounded in the run")
                time.sleep(0.05)

    def test_the_best_distance_is_there_after_a_reload(self):
        with self.session() as page:
            page.find_window()
            fresh, _ = page.wait_for(lambda s: all(
                p == platform_checks.GREY for p in platform_checks.frame_outline(s)))
            self.assertIsNone(page.evaluate("localStorage.getItem('sorvane:sorvane.ini') && null"))
            walk_until_scrolling(page)
            page.key("keyup", "Right")
            # Standing still, the figure freezes within half a minute, if nothing comes first.
            _, over = page.wait_for(e2e.menu_shown, timeout=60.0)
            self.assertTrue(over, "no game over")
            stored = page.evaluate("localStorage.getItem('sorvane:sorvane.ini')")
            self.assertTrue(stored, "nothing stored at the game over")
            page.reload()
            page.find_window()
            shot, _ = page.wait_for(lambda s: all(
                p == platform_checks.GREY for p in platform_checks.frame_outline(s)))
            self.assertEqual(page.evaluate("localStorage.getItem('sorvane:sorvane.ini')"), stored)
            self.assertTrue(title_text(shot) != title_text(fresh),
                            "the title shows the same best distance as a first visit")
            self.assertFalse(page.evaluate("sorvanePage.messageOpen()"))

    def test_two_tabs_saving_at_once_keep_the_higher_best(self):
        # Each tab saves as the program does (read, decide, write, through the page's calls
        # the program makes), keeping the higher of what is stored and its own; both start at
        # one message, within a millisecond or so of each other, in processes of their own.
        save = """(key, value) => new Promise((saved) => {
          const locked = (then) => sorvanePage.itemsLock ? sorvanePage.itemsLock(then) : then(0);
          locked(() => {
            const out = new Uint8Array(16);
            const n = sorvanePage.itemRead(key, out);
            const stored = n < 0 ? -1 : Number(String.fromCharCode(...out.subarray(0, n)));
            if (value > stored) {
              sorvanePage.itemWrite(key, new TextEncoder().encode(String(value)));
            }
            if (sorvanePage.itemsUnlock) sorvanePage.itemsUnlock();
            saved(true);
          });
        })"""
        rounds = 40
        with web.SiteServer(SITE) as server, web.Browser() as browser:
            tabs = [web.Page(browser, server.url), web.Page(browser, server.url)]
            for tab in tabs:
                tab.find_window()
            tabs[1].evaluate(f"""(() => {{
              const save = {save};
              window.raceDone = 0;
              const channel = new BroadcastChannel('race');
              channel.onmessage = (event) => save('race-' + event.data, 100 + event.data)
                  .then(() => {{ ++window.raceDone; channel.postMessage('saved'); }});
            }})()""")
            # The next round starts once both saves of this one are done (no timers: a tab in
            # the background has its timers slowed).
            tabs[0].evaluate(f"""(async () => {{
              const save = {save};
              const go = new BroadcastChannel('race');
              for (let round = 0; round < {rounds}; ++round) {{
                const other = new Promise((saved) => {{ go.onmessage = saved; }});
                go.postMessage(round);
                await save('race-' + round, 500 + round);
                await other;
              }}
            }})()""")
            deadline = time.monotonic() + e2e.WAIT_S
            while tabs[1].evaluate("window.raceDone") < rounds and time.monotonic() < deadline:
                time.sleep(0.05)
            time.sleep(0.5)  # every write has reached every tab
            for tab in tabs:
                kept = tab.evaluate(f"""Array.from({{length: {rounds}}}, (_, round) => {{
                    const out = new Uint8Array(16);
                    const n = sorvanePage.itemRead('race-' + round, out);
                    return n < 0 ? null : String.fromCharCode(...out.subarray(0, n));
                }})""")
                lost = [round for round, value in enumerate(kept) if value != str(500 + round)]
                self.assertEqual(lost, [], f"a lower best replaced the higher: {kept}")

    def test_a_best_and_settings_stored_under_the_old_names_are_moved_under_the_prefix(self):
        with self.session() as page:
            page.find_window()
            # The best of tests/golden/sorvane.ini, as the desktop build writes it, and a mute.
            with open(GOLDEN_SCORE, "rb") as golden:
                score = golden.read().decode("latin-1")
            page.evaluate("localStorage.clear(); "
                          f"localStorage.setItem('sorvane.ini', {json.dumps(score)}); "
                          "localStorage.setItem('settings.ini', '[sound]\\nmute = true\\n'); "
                          "localStorage.setItem('other-game:sorvane.ini', 'theirs')")
            page.reload()
            page.find_window()
            shot, _ = page.wait_for(lambda s: all(
                p == platform_checks.GREY for p in platform_checks.frame_outline(s)))
            items = page.evaluate("JSON.stringify(Object.fromEntries(Object.entries(localStorage)))")
            self.assertEqual(json.loads(items), {
                "sorvane:sorvane.ini": score,
                "sorvane:settings.ini": "[sound]\nmute = true\n",
                "other-game:sorvane.ini": "theirs"})
            self.assertEqual(page.evaluate("sorvanePage.cueGainValue()"), 0)
            self.assertFalse(page.evaluate("sorvanePage.messageOpen()"))
            page.reload()
            page.find_window()
            again, _ = page.wait_for(lambda s: all(
                p == platform_checks.GREY for p in platform_checks.frame_outline(s)))
            self.assertEqual(title_text(again), title_text(shot), "the moved best did not stay")

    def test_a_corrupt_stored_score_gives_the_read_message(self):
        with self.session() as page:
            page.find_window()
            page.evaluate("localStorage.setItem('sorvane:sorvane.ini', 'not a score \u00ff')")
            page.reload()
            deadline = time.monotonic() + e2e.WAIT_S
            while not page.evaluate("!!window.sorvanePage && sorvanePage.messageOpen()"):
                self.assertLess(time.monotonic(), deadline, "no message box")
                time.sleep(0.05)
            box = page.evaluate("[document.getElementById('message-caption').textContent, "
                                "document.getElementById('message-text').textContent, "
                                "document.getElementById('message').hidden]")
            self.assertEqual(box, ["Sorvane", READ_FAILED, False])
            page.evaluate("document.getElementById('message-ok').click()")
            page.find_window()
            self.assertFalse(page.evaluate("sorvanePage.messageOpen()"))

    def test_the_address_chooses_the_language(self):
        with self.session() as page:
            page.find_window()
            page.evaluate("localStorage.setItem('sorvane:sorvane.ini', 'not a score')")
            page.call("Page.navigate", url=page.url + "?lang=en")
            deadline = time.monotonic() + e2e.WAIT_S
            while not page.evaluate("!!window.sorvanePage && sorvanePage.messageOpen()"):
                self.assertLess(time.monotonic(), deadline, "no message box")
                time.sleep(0.05)
            self.assertEqual(page.evaluate("document.getElementById('message-text').textContent"),
                             "The high score could not be read.")

    def test_a_hidden_tab_holds_the_run(self):
        with self.session() as page:
            shot = walk_until_scrolling(page)
            self.assertFalse(e2e.sign_shown(shot))
            devtools = page.browser_window.devtools
            other = devtools.call("Target.createTarget", url="about:blank")["targetId"]
            devtools.call("Target.activateTarget", targetId=other)
            self.assertEqual(page.evaluate("document.visibilityState"), "hidden")
            # A hidden tab's timers run once a second at most: the sign may take that long.
            held, shown = page.wait_for(e2e.sign_shown, timeout=3.0)
            self.assertTrue(shown, "no pause sign in the hidden tab")
            time.sleep(2.0)  # a hundred frames' worth, had the run gone on
            self.assertTrue(page.screenshot().raw == held.raw, "the run went on in a hidden tab")
            # Shown again, the run goes on: the right arrow was let go at the hiding.
            devtools.call("Target.activateTarget", targetId=page.target)
            page.call("Page.bringToFront")
            before = e2e.progress_marker(held)
            page.key("keydown", "Right")
            shot, resumed = page.wait_for(
                lambda s: not e2e.sign_shown(s) and e2e.progress_marker(s) > before, timeout=5.0)
            page.key("keyup", "Right")
            self.assertTrue(resumed, f"the run did not go on: marker {e2e.progress_marker(shot)}")


    def test_the_pause_key_holds_the_run_and_the_sound_keys_are_kept(self):
        with self.session() as page:
            walk_until_scrolling(page)
            page.key("keyup", "Right")
            page.key("key", "p")
            held, shown = page.wait_for(e2e.sign_shown, timeout=3.0)
            self.assertTrue(shown, "no pause sign after the pause key")
            time.sleep(1.5)
            self.assertTrue(page.screenshot().raw == held.raw, "the run went on under the pause")
            page.key("key", "p")
            _, lifted = page.wait_for(lambda s: not e2e.sign_shown(s), timeout=3.0)
            self.assertTrue(lifted, "the pause key did not resume the run")
            # A step down, then sound off: the settings item says so, and the mix is silent.
            page.key("key", "minus")
            page.key("key", "m")
            deadline = time.monotonic() + e2e.WAIT_S
            stored = ""
            while "mute = true" not in stored and time.monotonic() < deadline:
                time.sleep(0.05)
                stored = page.evaluate("localStorage.getItem('sorvane:settings.ini') || ''")
            self.assertIn("mute = true", stored)
            self.assertIn("volume = 90", stored)
            self.assertEqual(page.evaluate("sorvanePage.cueGainValue()"), 0)

    def test_a_game_pad_chooses_on_the_menu_and_its_stick_walks(self):
        with self.session() as page:
            page.find_window()
            _, offered = page.wait_for(e2e.menu_shown)
            self.assertTrue(offered, "no menu on the title screen")
            # A standard-mapping pad of the page's own, its south button pressed, then let go.
            page.plug_fake_pad([(200, 0, True), (400, 0, False)])
            _, shown = page.wait_for(e2e.intro_shown, timeout=5.0)
            self.assertTrue(shown, "the pad's south button did not start a run")
            # On the floor, the stick pushed right walks the figure as the right arrow does.
            shot, landed = page.wait_for(e2e.figure_columns, timeout=10.0)
            self.assertTrue(landed, "no figure on the floor")
            start = e2e.figure_columns(shot)[0]
            page.evaluate("fakePad.axes[0] = 1")
            shot, walked = page.wait_for(
                lambda s: (e2e.figure_columns(s) or [0])[0] >= start + 20, timeout=3.0)
            page.evaluate("fakePad.axes[0] = 0")
            self.assertTrue(walked, f"the stick did not walk: {e2e.figure_columns(shot)[:3]}")

    def test_pads_are_listened_for_outside_runs_and_one_found_while_held_walks(self):
        def listening_becomes(expected, what):
            deadline = time.monotonic() + 5.0
            while page.window_listens("gamepadconnected") != expected:
                self.assertLess(time.monotonic(), deadline, what)
                time.sleep(0.05)

        with self.session() as page:
            page.find_window()
            listening_becomes(True, "the title does not listen for a pad")
            # The browser looks for pads while the page listens: a run goes on without.
            shot = platform_checks.started_run(page)
            listening_becomes(False, "the run listens for a pad")
            page.key("key", "p")
            _, held = page.wait_for(e2e.sign_shown, timeout=3.0)
            self.assertTrue(held, "no pause sign after the pause key")
            listening_becomes(True, "the held run does not listen for a pad")
            # A pad found while the run is held walks the figure once it goes on.
            page.plug_fake_pad([])
            page.key("key", "p")
            _, lifted = page.wait_for(lambda s: not e2e.sign_shown(s), timeout=3.0)
            self.assertTrue(lifted, "the pause key did not resume the run")
            listening_becomes(False, "the run listens for a pad again")
            start = (e2e.figure_columns(page.screenshot()) or e2e.figure_columns(shot))[0]
            page.evaluate("fakePad.axes[0] = 1")
            shot, walked = page.wait_for(
                lambda s: (e2e.figure_columns(s) or [0])[0] >= start + 20, timeout=3.0)
            page.evaluate("fakePad.axes[0] = 0")
            self.assertTrue(walked, f"the pad did not walk: {e2e.figure_columns(shot)[:3]}")


if __name__ == "__main__":
    unittest.main()
