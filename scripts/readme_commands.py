#!/usr/bin/env python3
"""The README's commands as a reader would type them: every fenced `sh` block of README.md is
marked for how it is checked, and this runs the marked ones, as written, in a clean clone.

Marks (the words after `sh` on the block's opening fence):
  readme-run            each command must end with status 0
  readme-starts [URL]   each command starts the game and keeps it up: it must show the game's
                        window on a display of its own (or serve URL), then it is stopped
  readme-ci             CI's own run: the command is scripts/test.sh, or one of the commands it
                        runs itself (its stages), so CI runs it as written
  readme-manual         a measurement of the machine it runs on, whose figures are judged on a
                        quiet one: left to the reader, listed as not run

  readme_commands.py --check README.md     every sh block has a mark; lists what would run
  readme_commands.py --run README.md REPO  clones REPO's HEAD and runs the marked blocks in order
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "tests", "e2e"))
import sorvane_e2e as e2e  # noqa: E402  (the end-to-end checks' X server and window manager)

FENCE = re.compile(r"^```(\S*)\s*(.*)$")
MARKS = ("readme-run", "readme-starts", "readme-ci", "readme-manual")
CAPTION = "Sorvane 1.05"
# A command may build the whole project first in the clean clone.
COMMAND_TIMEOUT_S = 1800
WINDOW_TIMEOUT_S = 1800


class Block:
    def __init__(self, line, mark, argument, commands):
        self.line = line
        self.mark = mark
        self.argument = argument
        self.commands = commands


def commands_of(lines):
    """The block's commands: continued lines joined, comments and blank lines left out."""
    commands, pending = [], ""
    for text in lines:
        text = pending + text
        pending = ""
        if text.rstrip().endswith("\\"):
            pending = text.rstrip()[:-1] + " "
            continue
        text = re.sub(r"(^|\s)#.*$", "", text).strip()
        if text:
            commands.append(text)
    return commands


def blocks(path):
    """Every fenced sh block of the file, with its mark; a block without one has mark None."""
    found, inside, body = [], None, []
    with open(path, encoding="utf-8") as readme:
        for number, text in enumerate(readme.read().splitlines(), 1):
            fence = FENCE.match(text)
            if inside is None and fence and fence.group(1):
                inside, body = (number, fence.group(1), fence.group(2).split()), []
            elif inside is not None and text.startswith("```"):
                number_open, language, words = inside
                if language == "sh":
                    mark = words[0] if words else None
                    found.append(Block(number_open, mark, " ".join(words[1:]), commands_of(body)))
                inside = None
            elif inside is not None:
                body.append(text)
    return found


def check(path):
    failures = 0
    for block in blocks(path):
        if block.mark not in MARKS:
            print(f"{path}:{block.line}: sh block without a mark ({', '.join(MARKS)})",
                  file=sys.stderr)
            failures += 1
            continue
        for command in block.commands:
            print(f"{block.mark}: {command}")
    return 1 if failures else 0


def served(url):
    try:
        with urllib.request.urlopen(url, timeout=2) as answer:
            return answer.status == 200 and b"<html" in answer.read(4096).lower()
    except OSError:
        return False


def window_shown(server):
    found = server.tool("xdotool", "search", "--onlyvisible", "--name", f"^{CAPTION}$",
                        check=False)
    return bool(found.split())


def run_started(command, clone, env, url):
    """Starts command; it passes once it shows the game's window on an X server with a window
    manager of its own (the end-to-end checks' own), or serves url."""
    with e2e.XServer() as server, e2e.WindowManager(server):
        process = subprocess.Popen(["bash", "-c", command], cwd=clone,
                                   env=dict(env, DISPLAY=server.display), start_new_session=True)
        deadline = time.monotonic() + WINDOW_TIMEOUT_S
        try:
            while time.monotonic() < deadline:
                if process.poll() is not None:
                    return f"ended with status {process.returncode} before it was up"
                if served(url) if url else window_shown(server):
                    return None
                time.sleep(0.5)
            return f"not up within {WINDOW_TIMEOUT_S} s"
        finally:
            if process.poll() is None:
                os.killpg(process.pid, signal.SIGTERM)
                try:
                    process.wait(timeout=20)
                except subprocess.TimeoutExpired:
                    os.killpg(process.pid, signal.SIGKILL)
                    process.wait()


def run(path, repository):
    scratch = tempfile.mkdtemp(prefix="sorvane-readme-")
    # Open to the checks that run the program as another user (as a clone in a home would be).
    os.chmod(scratch, 0o755)
    clone = os.path.join(scratch, "sorvane")
    subprocess.run(["git", "clone", "--quiet", repository, clone], check=True)
    # The reader's own home (~/.local) and Wine prefix, in the scratch folder.
    home = os.path.join(scratch, "home")
    os.makedirs(home)
    env = dict(os.environ, HOME=home, WINEPREFIX=os.path.join(scratch, "wine"), WINEDEBUG="-all")
    for name in ("DISPLAY", "XDG_CONFIG_HOME", "XDG_DATA_HOME"):
        env.pop(name, None)  # the reader's own, under the home
    # ctest's own default is one test at a time; the same tests, in parallel.
    env.setdefault("CTEST_PARALLEL_LEVEL", str(max(2, (os.cpu_count() or 4) // 2)))
    failures = 0
    try:
        for block in blocks(path):
            if block.mark not in ("readme-run", "readme-starts"):
                continue
            for command in block.commands:
                print(f"== README line {block.line}: {command}", file=sys.stderr, flush=True)
                if block.mark == "readme-run":
                    try:
                        status = subprocess.run(["bash", "-c", command], cwd=clone, env=env,
                                                timeout=COMMAND_TIMEOUT_S, check=False).returncode
                        problem = f"status {status}" if status != 0 else None
                    except subprocess.TimeoutExpired:
                        problem = f"still running after {COMMAND_TIMEOUT_S} s"
                else:
                    problem = run_started(command, clone, env, block.argument)
                if problem:
                    print(f"FAIL: README line {block.line}: {command}: {problem}",
                          file=sys.stderr)
                    failures += 1
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    return 1 if failures else 0


def main(argv):
    if len(argv) == 3 and argv[1] == "--check":
        return check(argv[2])
    if len(argv) == 4 and argv[1] == "--run":
        return run(argv[2], argv[3])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
