#!/usr/bin/env python3
"""Takes the pictures of the browser version on a phone, in headless Chromium with a touch
screen of 390 x 844 CSS pixels at 3 device pixels each: portrait and landscape, each a run
walked into with the touch controls, the whole page as the phone shows it.

usage: capture_web.py <site folder> <output folder>
"""

import base64
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "e2e"))
import chromium_session as web  # noqa: E402
import platform_checks  # noqa: E402

PHONES = {"phone-portrait.png": (390, 844), "phone-landscape.png": (844, 390)}
# How long the figure walks before the picture.
WALK_S = 2.0


def main(site, folder):
    os.makedirs(folder, exist_ok=True)
    with web.SiteServer(site) as server:
        for name, (width, height) in PHONES.items():
            with web.Browser() as browser:
                page = web.Page(browser, server.url + "?lang=en")
                page.emulate_phone(width, height)
                platform_checks.started_run(page, press=page.tap)
                page.touch("touchStart", {1: page.element_centre("right-button")})
                time.sleep(WALK_S)
                data = page.call("Page.captureScreenshot", format="png")["data"]
                page.touch("touchEnd", {})
                with open(os.path.join(folder, name), "wb") as f:
                    f.write(base64.b64decode(data))
    print(f"wrote {', '.join(PHONES)} in {folder}")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
