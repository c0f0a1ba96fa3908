#!/usr/bin/env python3
"""Takes the software-centre screenshots of the real program under Xvfb: the menu as it opens,
the help and options over it, a run some way into the cave, and a run racing the ghost of a kept
best run. The PNGs carry no time stamps, so only a change in what the window shows changes their
bytes.

usage: capture.py <program> <output folder>
"""

import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "e2e"))
import sorvane_e2e as e2e  # noqa: E402

# How long the figure walks before the second picture: far enough for icicles to hang.
WALK_S = 4.0
# The best run the ghost races: a genuine replay the Linux build wrote, which walks at once.
BEST_RUN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests",
                        "run_replays", "frozen_at_5974.replay")
# How long the player stands while the ghost walks on ahead of the figure.
GHOST_LEAD_S = 1.2


def ghost_picture(program, folder):
    """A run with the ghost on: the player waits, the best run's outline walks on ahead."""
    data = tempfile.mkdtemp(prefix="sorvane-ghost-")
    try:
        shutil.copy(BEST_RUN, os.path.join(data, "best.replay"))
        with e2e.XServer() as server, e2e.Game(server, program, args=("--data-dir", data),
                                                settings="[game]\nghost = true\n") as game:
            game.find_window()
            game.start_run_with_enter()
            time.sleep(GHOST_LEAD_S)
            shot = game.screenshot()
            e2e.check(not e2e.menu_shown(shot), "the run ended before the picture")
            game.save_png(os.path.join(folder, "ghost.png"))
    finally:
        shutil.rmtree(data, ignore_errors=True)


def main(program, folder):
    os.makedirs(folder, exist_ok=True)
    with e2e.XServer() as server, e2e.Game(server, program) as game:
        game.find_window()
        _, offered = game.wait_for(e2e.menu_shown)
        e2e.check(offered, "no menu on the title screen")
        game.save_png(os.path.join(folder, "menu.png"))

        game.key("key", "F1")
        _, shown = game.wait_for(e2e.help_shown)
        e2e.check(shown, "no help after F1")
        game.save_png(os.path.join(folder, "help.png"))
        game.key("key", "F1")
        _, gone = game.wait_for(lambda s: not e2e.help_shown(s))
        e2e.check(gone, "the help stayed after F1")

        game.walk_until_scrolling()
        deadline = time.monotonic() + WALK_S
        while time.monotonic() < deadline:
            game.key("key", "space")
            time.sleep(0.5)
        shot = game.screenshot()
        e2e.check(not e2e.menu_shown(shot), "the run ended before the picture")
        game.save_png(os.path.join(folder, "run.png"))
        game.key("keyup", "Right")
    ghost_picture(program, folder)
    print(f"wrote menu.png, help.png, run.png and ghost.png in {folder}")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
