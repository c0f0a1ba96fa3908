"""The web upload as a game portal takes it: the zip that the web-zip target packs holds the
site exactly, index.html at its root; unpacked into an empty folder and served, it passes the
checks every platform passes."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import chromium_session as web  # noqa: E402
import platform_checks  # noqa: E402

SITE = web.site_folder()
ZIP = os.environ.get("SORVANE_WEB_ZIP", "")
BUILD = os.environ.get("SORVANE_BUILD_DIR", "")
# Every file of the site, as the build lists them for its service worker and its packing.
SITE_FILES = [name for name in os.environ.get("SORVANE_SITE_FILES", "").split(",") if name]
UNPACKED = None


def setUpModule():
    global UNPACKED
    # Packed here from the site as built, so the zip checked is the site checked beside it.
    subprocess.run(["cmake", "--build", BUILD, "--target", "web-zip"], check=True,
                   stdout=subprocess.DEVNULL, timeout=120)
    UNPACKED = tempfile.mkdtemp(prefix="sorvane-web-zip-")
    with zipfile.ZipFile(ZIP) as upload:
        upload.extractall(UNPACKED)


def tearDownModule():
    if UNPACKED is not None:
        shutil.rmtree(UNPACKED, ignore_errors=True)


class TheZip(unittest.TestCase):

    def test_it_holds_every_file_of_the_site_and_nothing_else_with_index_html_at_its_root(self):
        self.assertIn("service-worker.js", SITE_FILES)
        with zipfile.ZipFile(ZIP) as upload:
            self.assertIsNone(upload.testzip())
            names = sorted(n for n in upload.namelist() if not n.endswith("/"))
        self.assertIn("index.html", names)
        self.assertEqual(names, sorted(SITE_FILES))
        for name in names:
            with open(os.path.join(SITE, name), "rb") as built, \
                    open(os.path.join(UNPACKED, name), "rb") as unpacked:
                self.assertEqual(unpacked.read(), built.read(), name)


class ServedFromTheUnpackedZip(platform_checks.SameOnEveryPlatform, unittest.TestCase):

    def session(self, size=(1400, 860)):
        return web.served_page(UNPACKED, size)


if __name__ == "__main__":
    unittest.main()
