"""The site as an app: touch controls on a phone in both orientations, the manifest and its
icons, a page that says no error, play offline from the service worker's cache, and a new
build's site taking the old one's place."""

import contextlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import chromium_session as web  # noqa: E402
import platform_checks  # noqa: E402
import sorvane_e2e as e2e  # noqa: E402

SITE = web.site_folder()
WEB_SOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                           "platform", "web")
PHONES = ((390, 844, "portrait"), (844, 390, "landscape"))
CONTROLS = {"left-button": "Walk left", "right-button": "Walk right", "jump-button": "Jump",
            "pause-button": "Pause"}


def wait_until(page, expression, what, timeout=e2e.WAIT_S):
    """Polls a page expression until it is true; returns its value."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            value = page.evaluate(expression)
        except RuntimeError as error:  # asked while the page was being replaced: ask again
            if "navigated" not in str(error):
                raise
            value = None
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"{what} (waited {timeout} s for {expression[:60]})")
        time.sleep(0.05)


def standing(page):
    """Waits until the figure's lowest row has stayed put for a few frames: it stands on the
    floor. Returns that screenshot."""
    rows, deadline = [], time.monotonic() + e2e.WAIT_S
    while len(rows) < 5 or len(set(rows[-5:])) > 1:
        e2e.check(time.monotonic() < deadline, f"the figure never stood still: {rows[-5:]}")
        shot = page.screenshot()
        rows.append(e2e.figure_bottom(shot))
        time.sleep(0.02)
    return shot


def cached_site(page):
    """Waits until the service worker controls the page with its cache filled; the caches."""
    wait_until(page, "navigator.serviceWorker.ready.then(() => "
                     "!!navigator.serviceWorker.controller)", "no service worker took the page")
    return page.evaluate("caches.keys()")


def go_offline(page):
    page.call("Network.enable")
    page.call("Network.emulateNetworkConditions", offline=True, latency=0,
              downloadThroughput=-1, uploadThroughput=-1)


def open_again(page):
    """The page's address opened again (as a visitor would; a forced reload passes by the
    service worker), returning once the new document shows its first frame."""
    page.evaluate("window.oldDocument = true")
    page.call("Page.navigate", url=page.url)
    wait_until(page, "!window.oldDocument && !!window.sorvanePage", "the page was not opened")
    page.find_window()


class WebApp(unittest.TestCase):

    @contextlib.contextmanager
    def phone(self, width, height):
        with web.SiteServer(SITE) as server, web.Browser() as browser:
            page = web.Page(browser, server.url + "?lang=en")
            page.emulate_phone(width, height)
            page.find_window()
            yield page
            self.assertEqual(browser.devtools.console_errors, [])

    def test_touch_controls_lie_outside_the_playfield_at_the_largest_scale(self):
        box = ("(id => { const r = document.getElementById(id).getBoundingClientRect();"
               " return [r.left, r.top, r.right, r.bottom]; })")
        for width, height, orientation in PHONES:
            with self.subTest(orientation=orientation), self.phone(width, height) as page:
                labels = page.evaluate("Object.fromEntries([...document.querySelectorAll("
                                       "'.touch-controls button')].map(b => [b.id, "
                                       "b.getAttribute('aria-label')]))")
                self.assertEqual(labels, CONTROLS)
                left, top, right, bottom = page.evaluate(f"{box}('screen')")
                for control in CONTROLS:
                    c_left, c_top, c_right, c_bottom = page.evaluate(f"{box}('{control}')")
                    self.assertTrue(0 <= c_left and c_right <= width and 0 <= c_top
                                    and c_bottom <= height, f"{control} off the screen")
                    if orientation == "portrait":
                        self.assertGreaterEqual(c_top, bottom, f"{control} not below the field")
                    else:
                        self.assertTrue(c_right <= left or c_left >= right,
                                        f"{control} not beside the field")
                free = page.evaluate("(() => { const r = document.getElementById('field')"
                                     ".getBoundingClientRect(); return [r.width, r.height]; })()")
                self.assertEqual(page.scale(), int(min(free[0] * 3 // 422, free[1] * 3 // 217)))
                self.assertEqual(page.scale(), {"portrait": 2, "landscape": 4}[orientation])
                style = page.evaluate("(() => { const s = getComputedStyle("
                                      "document.getElementById('stage')); return [s.touchAction,"
                                      " s.userSelect]; })()")
                self.assertEqual(style, ["none", "none"])

    def test_tap_start_then_walk_and_jump_with_the_controls_at_once(self):
        for width, height, orientation in PHONES:
            with self.subTest(orientation=orientation), self.phone(width, height) as page:
                platform_checks.started_run(page, press=page.tap)
                shot = standing(page)
                start, floor = e2e.figure_columns(shot)[0], e2e.figure_bottom(shot)
                right = page.element_centre("right-button")
                jump = page.element_centre("jump-button")
                # Held, "right" walks.
                page.touch("touchStart", {1: right})
                shot, walked = page.wait_for(
                    lambda s: (e2e.figure_columns(s) or [0])[0] >= start + 20, timeout=3.0)
                self.assertTrue(walked, f"right did not walk: {e2e.figure_columns(shot)[:3]}")
                # A second finger on "jump" while the first still walks.
                walked_to = e2e.figure_columns(shot)[0]
                page.touch("touchStart", {1: right, 2: jump})
                shot, rose = page.wait_for(
                    lambda s: (e2e.figure_bottom(s) or floor) < floor - 4, timeout=3.0)
                self.assertTrue(rose, "the figure did not leave the floor")
                page.touch("touchEnd", {1: right})
                shot, _ = page.wait_for(
                    lambda s: (e2e.figure_columns(s) or [0])[0] > walked_to + 10, timeout=3.0)
                page.touch("touchEnd", {})
                self.assertGreater(e2e.figure_columns(shot)[0], walked_to,
                                   "walking stopped while jumping")
                # A swipe over the game scrolls nothing.
                centre = page.to_page(200, 100)
                page.touch("touchStart", {3: centre})
                for step in range(1, 6):
                    page.touch("touchMove", {3: (centre[0], centre[1] - 40 * step)})
                page.touch("touchEnd", {})
                self.assertEqual(page.evaluate("[scrollX, scrollY, visualViewport.offsetTop,"
                                               " visualViewport.scale]"), [0, 0, 0, 1])

    def test_a_jump_alone_leaves_the_floor_and_pause_holds_the_run(self):
        with self.phone(390, 844) as page:
            platform_checks.started_run(page, press=page.tap)
            shot = standing(page)
            floor = e2e.figure_bottom(shot)
            jump = page.element_centre("jump-button")
            page.touch("touchStart", {1: jump})
            shot, rose = page.wait_for(
                lambda s: (e2e.figure_bottom(s) or floor) < floor - 4, timeout=3.0)
            page.touch("touchEnd", {})
            self.assertTrue(rose, "the figure did not leave the floor")
            page.touch("touchStart", {1: page.element_centre("pause-button")})
            page.touch("touchEnd", {})
            _, held = page.wait_for(e2e.sign_shown, timeout=3.0)
            self.assertTrue(held, "no pause sign after the pause control")

    def test_a_held_jump_rises_higher_than_a_tapped_one(self):
        def highest(page, hold_s):
            floor = e2e.figure_bottom(standing(page))
            jump = page.element_centre("jump-button")
            page.watch_figure()
            page.touch("touchStart", {1: jump})
            time.sleep(hold_s)
            page.touch("touchEnd", {})
            time.sleep(2.0)  # up and down again
            return floor - (page.watched_figure_bottom() or floor)

        # An icicle over the figure cuts any jump short: then it walks on and tries again.
        with self.phone(844, 390) as page:
            platform_checks.started_run(page, press=page.tap)
            heights = []
            for _ in range(3):
                heights.append((highest(page, 0.1), highest(page, 1.0)))  # five frames, fifty
                tapped, held = heights[-1]
                if 0 < tapped < held:
                    break
                page.touch("touchStart", {1: page.element_centre("right-button")})
                time.sleep(0.3)
                page.touch("touchEnd", {})
            self.assertTrue(0 < tapped < held, f"(short, held) jump heights: {heights}")

    def test_a_message_box_closes_by_a_tap_after_the_phone_turned(self):
        with self.phone(390, 844) as page:
            page.evaluate("localStorage.setItem('sorvane:sorvane.ini', 'not a score')")
            page.reload()
            wait_until(page, "!!window.sorvanePage && sorvanePage.messageOpen()", "no message box")
            page.call("Emulation.setDeviceMetricsOverride", width=844, height=390,
                      deviceScaleFactor=3, mobile=True)
            wait_until(page, "document.body.classList.contains('landscape')", "no new layout")
            page.touch("touchStart", {1: page.element_centre("message-ok")})
            page.touch("touchEnd", {})
            wait_until(page, "!sorvanePage.messageOpen()", "the tap did not close the box")
            page.find_window()

    def test_the_line_of_controls_follows_the_device_in_use(self):
        line = "document.getElementById('controls-line').textContent"
        with web.SiteServer(SITE) as server, web.Browser() as browser:
            page = web.Page(browser, server.url + "?lang=en")
            page.find_window()
            self.assertTrue(page.evaluate(line).startswith("← → walk · Space jump"))
            page.plug_fake_pad([(100, 13, True)])
            wait_until(page, f"{line}.startsWith('D-pad or stick walk')", "no pad controls")
            page.tap(200, 100)
            wait_until(page, f"{line}.startsWith('◀ ▶ walk')", "no touch controls")
            page.key("key", "Down")
            wait_until(page, f"{line}.startsWith('← → walk')", "no keyboard controls")

    def test_the_help_opened_by_a_tap_shows_the_touch_screens_controls(self):
        def lines_after(act, unlike=None):
            act()
            shot, shown = page.wait_for(lambda s: e2e.help_shown(s) and (
                unlike is None or e2e.help_controls(s) != unlike), timeout=5.0)
            self.assertTrue(shown, "the help's lines did not change")
            return e2e.help_controls(shot)

        def tap(centre):
            page.touch("touchStart", {1: centre})
            page.touch("touchEnd", {})

        with self.phone(844, 390) as page:
            touch = lines_after(lambda: tap(page.element_centre("help")))
            keyboard = lines_after(lambda: page.key("key", "Down"), unlike=touch)
            # A tap on the panel above the rows changes nothing but the device.
            again = lines_after(lambda: tap(page.to_page(20, 10)), unlike=keyboard)
            self.assertEqual(again, touch, "a tap shows other lines than the help's button")
            ink = {colour for colour in touch if colour != (0, 0, 0)}
            self.assertTrue(ink, "no lines of controls")

    def test_a_slow_line_shows_the_loading_sign_until_the_first_frame(self):
        sign = "(() => { const s = document.getElementById('loading');"\
               " return [s.hidden, s.textContent]; })()"
        with web.SiteServer(SITE) as server, web.Browser() as browser:
            page = web.Page(browser, "about:blank")
            page.call("Network.enable")
            page.call("Network.emulateNetworkConditions", offline=False, latency=100,
                      downloadThroughput=400e3, uploadThroughput=100e3)
            page.url = server.url + "?lang=en"
            page.call("Page.navigate", url=page.url)
            shown = wait_until(page, f"!!document.getElementById('loading') && !window.sorvanePage"
                                     f"?.firstFrameMs && (({sign})[1] || '').startsWith('Loading')"
                                     f" && {sign}", "no loading sign before the first frame")
            self.assertEqual(shown[0], False)
            page.find_window(timeout=60)
            self.assertEqual(page.evaluate(sign)[0], True, "the sign stays over the game")

    def test_the_page_speaks_the_games_language_and_keeps_the_choosers(self):
        words = ("[document.documentElement.lang, document.getElementById('fullscreen')"
                 ".textContent, document.getElementById('left-button').getAttribute('aria-label'),"
                 " sorvanePage.game.language]")
        english = ["en", "Fullscreen (F)", "Walk left", "en"]
        japanese = ["ja", "全画面 (F)", "左へ歩く", "ja"]
        kept = "localStorage.getItem('sorvane:settings.ini') || ''"
        with web.SiteServer(SITE) as server, web.Browser() as browser:
            page = web.Page(browser, server.url + "?lang=ja&mute")
            page.find_window()
            self.assertEqual(page.evaluate(words), japanese)
            # The chooser: English at once in the page and the game, kept, and the address's
            # ?lang gone while its other options stay.
            page.evaluate("(() => { const s = document.getElementById('language');"
                          " s.value = 'en'; s.dispatchEvent(new Event('change')); })()")
            wait_until(page, "sorvanePage.game.language === 'en'", "the game kept its language")
            self.assertEqual(page.evaluate(words), english)
            self.assertEqual(page.evaluate("location.search"), "?mute")
            wait_until(page, f"({kept}).includes('language = en')", "the choice was not kept")
            # The next visit, with no ?lang, opens in the kept language.
            page.url = server.url
            open_again(page)
            wait_until(page, "!!sorvanePage.game", "no game")
            self.assertEqual(page.evaluate(words), english)
            # The help's language row is the same setting: the page follows it, and keeps it.
            page.click_element("help")
            page.wait_for(e2e.help_shown, timeout=5.0)
            for key in ("Down", "Down", "Return"):
                page.key("key", key)
            wait_until(page, "sorvanePage.game.language === 'ja'", "the help's row changed nothing")
            self.assertEqual(page.evaluate(words), japanese)
            wait_until(page, f"({kept}).includes('language = ja')", "the help's choice was not kept")
            # The address's ?lang holds for its visit, over the kept language.
            page.url = server.url + "?lang=en"
            open_again(page)
            wait_until(page, "!!sorvanePage.game", "no game")
            self.assertEqual(page.evaluate(words), english)
            self.assertIn("language = ja", page.evaluate(kept))
            self.assertEqual(browser.devtools.console_errors, [])

    def test_the_manifest_is_installable_with_its_icons(self):
        with web.SiteServer(SITE) as server, web.Browser() as browser:
            page = web.Page(browser, server.url)
            page.find_window()
            cached_site(page)
            found = page.call("Page.getAppManifest")
            self.assertEqual(found.get("errors"), [])
            manifest = page.evaluate(f"fetch({found['url']!r}).then(r => r.json())")
            for field in ("name", "short_name", "start_url", "display", "icons"):
                self.assertIn(field, manifest)
            self.assertIn(manifest["display"], ("standalone", "fullscreen"))
            self.assertEqual(manifest["orientation"], "landscape")
            self.assertEqual(manifest["theme_color"], "#000000")
            sizes = {}
            for icon in manifest["icons"]:
                sizes[icon["sizes"]] = page.evaluate(
                    f"new Promise(done => {{ const i = new Image(); i.onload = () => "
                    f"done(i.naturalWidth + 'x' + i.naturalHeight); i.onerror = () => "
                    f"done(null); i.src = {icon['src']!r}; }})")
            self.assertEqual(sizes, {"192x192": "192x192", "512x512": "512x512"})
            self.assertEqual(page.call("Page.getInstallabilityErrors")["installabilityErrors"],
                             [])
            self.assertEqual(page.evaluate("fetch('favicon.ico').then(r => r.status)"), 200)
            self.assertEqual(browser.devtools.console_errors, [])

    def test_offline_the_title_shows_and_a_run_starts(self):
        with web.Browser() as browser:
            with served_copy(browser) as (_, page, caches):
                self.assertEqual(len(caches), 1)
            go_offline(page)  # and the server is gone too
            open_again(page)
            self.assertEqual(page.caption(), e2e.CAPTION)
            shot = platform_checks.started_run(page)
            self.assertTrue(e2e.figure_columns(shot))
            self.assertEqual(browser.devtools.console_errors, [])

    def test_a_new_build_replaces_the_cached_site(self):
        with web.Browser() as browser:
            with served_copy(browser) as (site, page, [old]):
                # The next build: a page that differs, and its worker written as the build does.
                with open(os.path.join(site, "index.html"), "a", encoding="utf-8") as f:
                    f.write("<!-- the next build -->\n")
                write_service_worker(site)
                open_again(page)
                wait_until(page, f"caches.keys().then(k => k.length === 1 && k[0] !== {old!r})",
                           "the new build's cache did not replace the old one")
            go_offline(page)
            open_again(page)
            self.assertIn("<!-- the next build -->", page.evaluate(
                "fetch('index.html').then(r => r.text())"))
            self.assertIn("the next build", page.evaluate(
                "new XMLSerializer().serializeToString(document)"))


@contextlib.contextmanager
def served_copy(browser):
    """A copy of the site served on 127.0.0.1 and opened in browser, with the service worker's
    cache filled: yields the copy's folder, the page and the cache names. The server stops at
    the block's end; the page stays open."""
    with tempfile.TemporaryDirectory() as scratch:
        site = shutil.copytree(SITE, os.path.join(scratch, "site"))
        with web.SiteServer(site) as server:
            page = web.Page(browser, server.url)
            page.find_window()
            yield site, page, cached_site(page)


def write_service_worker(site):
    """The build's own step that writes the worker for the site's files."""
    with open(os.path.join(site, "service-worker.js"), encoding="utf-8") as f:
        files = re.search(r"const FILES = \[(.*)\];", f.read()).group(1)
    names = re.findall(r"'([^']+)'", files)
    subprocess.run(["cmake", f"-DSITE={site}",
                    f"-DTEMPLATE={os.path.join(WEB_SOURCES, 'service-worker.js.in')}",
                    "-DFILES=" + ";".join(names), "-P",
                    os.path.join(WEB_SOURCES, "service_worker.cmake")], check=True, timeout=60)


if __name__ == "__main__":
    unittest.main()
