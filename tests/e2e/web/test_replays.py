"""The best run's replay in the browser: R on the title plays it, "Share this run" gives a link
that plays it in another tab, a damaged link gives the game's message, a file opened with the
page's button plays, and Save gives the kept bytes. The kept best is a replay the Linux build
wrote (tests/run_replays), planted in the page's storage under the item its score store keeps
it in: in the file's first format, as a player's earlier visits kept it, and in the current one
for the link shared; the run it holds walks right from its first frames, so the progress marker
moves with no input."""

import base64
import gzip
import json
import os
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import chromium_session as web  # noqa: E402
import platform_checks  # noqa: E402
import sorvane_e2e as e2e  # noqa: E402

SITE = web.site_folder()
TESTS = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BEST_FILE = os.path.join(TESTS, "run_replays", "frozen_at_5974.replay")
# The same run in the file's current format, as the game writes it now.
CURRENT_FILE = os.path.join(TESTS, "run_replays", "v2", "frozen_at_5974.replay")
with open(BEST_FILE, "rb") as replay:
    BEST = replay.read()
with open(CURRENT_FILE, "rb") as replay:
    CURRENT = replay.read()
NOT_A_REPLAY = os.path.join(TESTS, "golden", "sorvane.ini")
BEST_ITEM = "sorvane:best.replay"
LINK_FIELD = "#replay="


def base64url(data):
    return base64.urlsafe_b64encode(data).rstrip(b"=").decode()


def plant_best(page, replay=BEST):
    page.evaluate(f"localStorage.setItem({json.dumps(BEST_ITEM)}, "
                  f"{json.dumps(replay.decode('latin-1'))})")


def stored(page):
    return json.loads(page.evaluate(
        "JSON.stringify(Object.fromEntries(Object.entries(localStorage)))"))


def title_shown(page):
    """The title once its menu is drawn."""
    page.find_window()
    shot, drawn = page.wait_for(lambda s: all(
        p == platform_checks.GREY for p in platform_checks.frame_outline(s)))
    e2e.check(drawn, "no title with its menu")
    return shot


def wait_page(page, expression, what, timeout=e2e.WAIT_S):
    deadline = time.monotonic() + timeout
    while True:
        value = page.evaluate(expression)
        if value:
            return value
        e2e.check(time.monotonic() < deadline, what)
        time.sleep(0.05)


def message_text(page):
    """The message box's text once it is up; the box is then closed with its button."""
    wait_page(page, "!!window.sorvanePage && sorvanePage.messageOpen()", "no message box",
              timeout=30.0)
    text = page.evaluate("document.getElementById('message-text').textContent")
    page.evaluate("document.getElementById('message-ok').click()")
    return text


class Replays(unittest.TestCase):

    def assert_plays_the_kept_run(self, page):
        """With no input, the recorded run starts (once it is checked) and its figure walks on:
        the progress marker moves, as it did in the run."""
        _, started = page.wait_for(e2e.intro_shown, timeout=30.0)
        self.assertTrue(started, "the replay's run did not start")
        shot, walked = page.wait_for(lambda s: e2e.progress_marker(s) >= 2, timeout=20.0)
        self.assertTrue(walked, f"the run stands still: marker {e2e.progress_marker(shot)}")
        later, on = page.wait_for(
            lambda s: e2e.progress_marker(s) > e2e.progress_marker(shot), timeout=20.0)
        self.assertTrue(on, f"the marker stopped at {e2e.progress_marker(later)}")
        self.assertFalse(page.evaluate("sorvanePage.messageOpen()"))

    def assert_title_again(self, page, title):
        """Esc leaves the run; the title is back as it was before, pixel for pixel."""
        page.key("key", "Escape")
        _, back = page.wait_for(lambda s: s.raw == title.raw, timeout=10.0)
        self.assertTrue(back, "the title did not come back as it was")

    def test_r_on_the_title_plays_the_kept_best_run(self):
        with web.served_page(SITE) as page:
            page.find_window()
            plant_best(page)
            page.reload()
            title = title_shown(page)
            before = stored(page)
            page.key("key", "r")
            self.assert_plays_the_kept_run(page)
            self.assert_title_again(page, title)
            self.assertEqual(stored(page), before)
            self.assertEqual(page.browser_window.devtools.console_errors, [])

    def test_share_this_run_gives_a_link_that_plays_it_in_a_new_tab(self):
        with web.SiteServer(SITE) as server, web.Browser() as browser:
            address = server.url + "?lang=en"
            page = web.Page(browser, address)
            page.find_window()
            self.assertEqual(page.evaluate("document.getElementById('share').textContent"),
                             "Share this run")
            browser.devtools.call("Browser.grantPermissions", origin=server.url.rstrip("/"),
                                  permissions=["clipboardReadWrite", "clipboardSanitizedWrite"])
            plant_best(page, CURRENT)
            page.click_element("share")
            link = wait_page(page, "(() => { const f = document.getElementById('share-link');"
                                   " return !f.hidden && f.value; })()", "no link shown")
            self.assertTrue(link.startswith(address + LINK_FIELD), link[:80])
            self.assertEqual(page.evaluate("document.getElementById('replay-note').textContent"),
                             "Link copied.")
            self.assertEqual(page.evaluate("navigator.clipboard.readText()"), link)
            # Only the link holds the run now: the tab it opens in finds no best kept.
            page.evaluate(f"localStorage.removeItem({json.dumps(BEST_ITEM)})")
            before = stored(page)
            shared = web.Page(browser, link)
            shared.find_window()
            self.assert_plays_the_kept_run(shared)
            self.assertEqual(shared.evaluate("location.hash"), "", "the link stays in the address")
            shared.key("key", "Escape")
            title = title_shown(shared)
            # A link of the bytes as they are, for a browser that does not compress, plays as
            # well, opened in the tab that shows the site already.
            shared.call("Page.navigate", url=address + LINK_FIELD + base64url(BEST))
            self.assert_plays_the_kept_run(shared)
            self.assert_title_again(shared, title)
            self.assertEqual(stored(shared), before)
            self.assertEqual(browser.devtools.console_errors, [])

    def test_a_damaged_link_gives_the_message_and_keeps_the_best(self):
        packed = base64url(gzip.compress(BEST))
        middle = len(packed) // 2
        changed = packed[:middle] + ("A" if packed[middle] != "A" else "B") + packed[middle + 1:]
        cases = (  # what, the link's field, what the message says
            ("cut short", packed[:middle], "(a truncated file)"),
            ("a character changed", changed, ""),  # unreadable, or wrong from there on
            ("not base64url", "*not~a$replay!", "not a replay"),
            ("empty", "", "not a replay"),
            ("longer than a replay", "A" * (1400 * 1024), "larger than a replay can be"),
            ("unpacking past the bound", base64url(gzip.compress(b"a" * (2 << 20))),
             "larger than a replay can be"),
        )
        with web.served_page(SITE) as page:
            page.find_window()
            plant_best(page)
            address = page.url + "?lang=en"
            page.call("Page.navigate", url=address)
            page.wait_gone_from_page()
            title = title_shown(page)
            before = stored(page)
            for what, field, says in cases:
                with self.subTest(what):
                    page.call("Page.navigate", url=address + LINK_FIELD + field)
                    text = message_text(page)
                    self.assertTrue(text.startswith("sorvane: shared link: "), text)
                    self.assertRegex(text, r": (not a replay|does not match): ")
                    self.assertIn(says, text)
                    _, back = page.wait_for(lambda s, t=title: s.raw == t.raw)
                    self.assertTrue(back, "the title is not as it was after the message")
                    self.assertEqual(stored(page), before)
            self.assertEqual(page.browser_window.devtools.console_errors, [])

    def test_open_replay_plays_a_file_and_names_a_bad_one(self):
        with tempfile.TemporaryDirectory() as folder, web.served_page(SITE) as page:
            huge = os.path.join(folder, "huge.replay")
            with open(huge, "wb") as out:
                out.write(BEST + b"v " + b"A" * (1 << 20) + b"\n")
            page.find_window()
            plant_best(page)
            title = title_shown(page)
            before = stored(page)
            page.call("Page.setInterceptFileChooserDialog", enabled=True)
            for chosen, says in ((BEST_FILE, None), (CURRENT_FILE, None),
                                 (NOT_A_REPLAY, "sorvane: sorvane.ini: not a replay: its first"),
                                 (huge, "sorvane: huge.replay: not a replay: larger than")):
                with self.subTest(os.path.relpath(chosen, TESTS)):
                    page.click_element("open")
                    chooser = page.devtools.wait_event("Page.fileChooserOpened", e2e.WAIT_S)
                    self.assertIsNotNone(chooser, "the button opened no file chooser")
                    page.call("DOM.setFileInputFiles", files=[chosen],
                              backendNodeId=chooser["params"]["backendNodeId"])
                    if says is None:
                        self.assert_plays_the_kept_run(page)
                        self.assert_title_again(page, title)
                    else:
                        self.assertIn(says, message_text(page))
                        _, back = page.wait_for(lambda s: s.raw == title.raw)
                        self.assertTrue(back, "the title is not as it was after the message")
                    self.assertEqual(stored(page), before)
            self.assertEqual(page.browser_window.devtools.console_errors, [])

    def test_save_replay_gives_the_kept_bytes(self):
        with tempfile.TemporaryDirectory() as folder, web.served_page(SITE) as page:
            page.browser_window.devtools.call("Browser.setDownloadBehavior", behavior="allow",
                                              downloadPath=folder)
            page.call("Page.navigate", url=page.url + "?lang=en")
            page.wait_gone_from_page()
            page.find_window()
            # With no best kept, the page says so and gives nothing.
            for button in ("save", "share"):
                page.click_element(button)
                self.assertEqual(
                    wait_page(page, "document.getElementById('replay-note').textContent",
                              "no word from the page"),
                    "No best run is kept yet.")
                page.evaluate("document.getElementById('replay-note').textContent = ''")
            plant_best(page)
            page.click_element("save")
            saved = os.path.join(folder, "sorvane-best.replay")
            deadline = time.monotonic() + e2e.WAIT_S
            while not (os.path.isfile(saved) and os.path.getsize(saved) == len(BEST)):
                self.assertLess(time.monotonic(), deadline, f"nothing saved: {os.listdir(folder)}")
                time.sleep(0.05)
            with open(saved, "rb") as kept:
                self.assertEqual(kept.read(), BEST)
            self.assertEqual(sorted(os.listdir(folder)), ["sorvane-best.replay"])
            self.assertEqual(page.browser_window.devtools.console_errors, [])


if __name__ == "__main__":
    unittest.main()
