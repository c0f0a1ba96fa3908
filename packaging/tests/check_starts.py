#!/usr/bin/env python3
"""The installed program starts under Xvfb with no sound card, shows its window captioned
"Sorvane 1.05", and ends with status 0 when the window is asked to close. Seeing its layout, it
keeps the high-score file in the user's data folder, never beside itself in bin/.

usage: check_starts.py <installed program> <scratch folder>
"""

import os
import shutil
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "e2e"))
import sorvane_e2e as e2e  # noqa: E402


def main(program, scratch):
    shutil.rmtree(scratch, ignore_errors=True)
    home = os.path.join(scratch, "home")
    data = os.path.join(home, ".local", "share")
    os.makedirs(home)
    # A scratch home keeps the installed program's high-score file out of the real one.
    with e2e.XServer(size=(800, 600)) as server:
        with e2e.Game(server, program, in_place=True, HOME=home, XDG_DATA_HOME=data) as game:
            game.find_window(timeout=15.0)  # raises, with the program's output if it ended
            game.request_close()
            status = game.wait_exit(timeout=10.0)
            if status != 0:
                sys.exit(f"FAIL: the program ended with status {status} after a close request")
    if not os.path.isfile(os.path.join(data, "sorvane", "sorvane.ini")):
        sys.exit("FAIL: no high-score file in the user's data folder")
    if os.path.exists(os.path.join(os.path.dirname(program), "sorvane.ini")):
        sys.exit("FAIL: a high-score file beside the program")
    print("window shown and closed; exit status 0")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
