"""Hostile environments for the real program under Xvfb, one row each, with its expected outcome:
what only the real program shows (its message boxes, fonts, audio device, waves, folder names,
signals). The score file's other environments are the headless fault table's
(tests/fault_table_test.cpp).

Every row must end in its own message or a clear error, never in a crash or a hang. Message
boxes are shown from a helper process of the program's; they are found as dialog windows, told
apart by their size (the read-failure text is two characters longer than the save-failure text)
and dismissed with Return. Each box's text also goes to stderr as "title: text".

Rows, each with its expected outcome:

- a writable folder, no score file (the reference): no box; a file holding 0 is created.
- a directory in the score file's place, under a UTF-8 locale (the reference for the boxes):
  boxes of the save failure, then the read failure (the wider one), both titled "Sorvane",
  before the window shows; both texts on stderr; the directory stays.
- read-only folder, no score file: the same two boxes at start-up; a try that beats the best
  gives one save-failure box titled "Sorvane 1.05" at its game over; no file ever appears.
- the same boxes with no locale at all and with LC_ALL=C: as wide as under UTF-8 (their text is
  drawn), and their texts on stderr.
- SIGTERM or SIGINT while a box is up: exit status 0 within a second; the box and its helper
  are gone. SIGKILL of the program: the box goes with it.
- an installed program whose user data folder is unusable (no HOME, XDG_DATA_HOME empty, a HOME
  that is a file; the player's home in the password database does not exist): one stderr line,
  no box at start-up or at a game over that beats the best, nothing written beside the program.
  With a usable HOME and XDG_DATA_HOME empty, the score goes to $HOME/.local/share/sorvane.
- no sound folder: no box; one stderr line, at start-up, that the sounds were not found in the
  program's sound folder; a run to its death (a death always sends a cue) stays silent on the
  disk audio driver.
- each wave spoilt another way (cut in its header, a directory, text, empty, a named pipe): the
  same but nothing on stderr (the folder is there), and no hang.
- a valid wave of 100 MB: refused unread: the first frame within 3 s, peak memory within 50 MB
  of the plain folder's.
- no Japanese font (an empty fontconfig configuration): one stderr line naming the font package;
  texts blank, the menu frame still drawn.
- no audio device (a driver that does not exist; the disk driver with an unwritable file): no
  box, nothing on stderr; a run starts; the window closes at once with status 0.
- no display, an 8-bit display: one clear line on stderr and a failing exit status; those rows
  are test_no_display.py.
- a program folder named Sorv ane "q" 'x' 氷の洞窟: the cues open (the disk driver carries sound
  during a run); the score file is written there and read back without a box.

The read-only and installed rows run the program as an unprivileged player: as root it is
started through setpriv as nobody, because permissions do not stop root. The rows run side by
side, each on an X server of its own.
"""

import concurrent.futures
import os
import re
import shlex
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

import sorvane_e2e as e2e

BINARY = os.environ["SORVANE_BINARY"]
SOUND = os.path.join(os.path.dirname(BINARY), "sound")
NOBODY = 65534
AWKWARD_NAME = "Sorv ane \"q\" 'x' 氷の洞窟"
WAVES = ("sorvane.wav", "getitem.wav", "freeze.wav", "explosion.wav", "cooloff.wav")
HUGE = 100 << 20
GREY = (192, 192, 192)
WHITE = (255, 255, 255)
TITLE_AREA = (8, 96, 308, 137)     # LMsg inside the playfield, clipped to it
START_INSIDE = (330, 160, 399, 172)  # inside the Start frame: the entry's text
SAVE_FAILED = "Sorvane: ﾊｲｽｺｱの保存に失敗しました。"
READ_FAILED = "Sorvane: ﾊｲｽｺｱの読みとりに失敗しました。"
NO_DATA_FOLDER = "sorvane: no folder to keep the high score in"
UTF8 = "C.UTF-8"
NO_LOCALE = {"LANG": None, "LC_ALL": None, "LC_CTYPE": None}
# Where an installation keeps the program and its sounds, as the build under test was made.
PROGRAMS_DIR = os.environ.get("SORVANE_INSTALL_PROGRAMS_DIR", "bin")
DATA_DIR = os.environ.get("SORVANE_INSTALL_DATA_DIR", "share/sorvane")
# SDL's disk audio driver announces itself on stderr; that is SDL's, not the game's.
SDL_DISK_NOTICES = ("CRITICAL: You are using the SDL disk i/o audio driver!",
                    "CRITICAL:  Writing to file [")


class ProgramFolder:
    """A scratch copy of the program in a folder of the given name, inside a scratch folder that
    also holds the player's home and the audio output. installed lays it out as an installation
    instead: <root>/prefix/<programs folder>/sorvane and <root>/prefix/<data folder>/sound."""

    def __init__(self, name="sorvane", sound=True, installed=False):
        self.root = tempfile.mkdtemp(prefix="sorvane-fault-")
        os.chmod(self.root, 0o755)  # the player must be able to reach the program
        if installed:
            self.path = os.path.join(self.root, "prefix", PROGRAMS_DIR)
            self.resources = os.path.join(self.root, "prefix", DATA_DIR)
        else:
            self.path = os.path.join(self.root, name)
            self.resources = self.path
        os.makedirs(self.path)
        os.makedirs(self.resources, exist_ok=True)
        for folder, _, _ in os.walk(self.root):
            os.chmod(folder, 0o755)
        self.binary = os.path.join(self.path, os.path.basename(BINARY))
        shutil.copy2(BINARY, self.binary)
        if sound:
            shutil.copytree(SOUND, os.path.join(self.resources, "sound"))
        self.home = os.path.join(self.root, "home")
        os.mkdir(self.home)
        self.audio = os.path.join(self.root, "audio.raw")
        self.score = os.path.join(self.path, "sorvane.ini")

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        for folder, _, _ in os.walk(self.root):
            os.chmod(folder, 0o755)
        shutil.rmtree(self.root, ignore_errors=True)

    def wave(self, name):
        return os.path.join(self.resources, "sound", name)

    def make_read_only(self):
        os.chmod(self.path, 0o555)

    def player_command(self):
        """What starts the program as the unprivileged player: itself, or, for root, a script
        that becomes nobody first."""
        if os.geteuid() != 0:
            return self.binary
        os.chown(self.home, NOBODY, NOBODY)
        script = os.path.join(self.root, "run-as-player")
        with open(script, "w") as out:
            out.write("#!/bin/sh\nexec setpriv --reuid=%d --regid=%d --clear-groups -- %s\n"
                      % (NOBODY, NOBODY, shlex.quote(self.binary)))
        os.chmod(script, 0o755)
        return script

    def player_can_create_files(self):
        probe = os.path.join(self.path, "probe")
        command = ["sh", "-c", ': > "$1"', "sh", probe]
        if os.geteuid() == 0:
            command = ["setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY,
                       "--clear-groups", "--"] + command
        subprocess.run(command, stderr=subprocess.DEVNULL, timeout=10, check=False)
        created = os.path.exists(probe)
        if created:
            os.remove(probe)
        return created

    def start(self, server, as_player=False, **env):
        command = self.player_command() if as_player else self.binary
        return e2e.Game(server, command, in_place=True, **{"HOME": self.home, **env})


def write(path, data):
    with open(path, "wb") as out:
        out.write(data)


def stat_of(path):
    """What changes when anything writes or replaces the file (None when nothing is there)."""
    try:
        s = os.lstat(path)
    except FileNotFoundError:
        return None
    return (s.st_mode, s.st_ino, s.st_size, s.st_mtime_ns, s.st_ctime_ns)


class ScoreFormat:
    """The score file as the program writes it, learnt from a file it wrote holding 0: the header
    line, and the code of the digit 0 in the second line."""

    def __init__(self, written_zero):
        header, rest = written_zero.split(b"\r\n", 1)
        self.header = header
        self.offset = int(rest[3:5]) - ord("0")

    def encode(self, best):
        pairs = "".join(str(ord(c) + self.offset) for c in str(best))
        return self.header + b"\r\n" + ("123" + pairs + "456").encode() + b"\r\n"

    def decode(self, data):
        lines = data.split(b"\r\n")
        if len(lines) < 2 or lines[0] != self.header:
            return None
        line = lines[1].decode()
        return int("".join(chr(int(line[i:i + 2]) - self.offset)
                           for i in range(3, len(line) - 3, 2)))


class Box:
    def __init__(self, window, title, size):
        self.window = window
        self.title = title
        self.size = size


def boxes_on_screen(server):
    """The message boxes mapped on the server: SDL makes them dialog windows of the root."""
    found = []
    tree = server.tool("xwininfo", "-root", "-children", check=False)
    for line in tree.splitlines():
        match = re.match(r"\s+(0x[0-9a-f]+) .*?\s(\d+)x(\d+)\+-?\d+\+-?\d+\s", line)
        if not match:
            continue
        window = match.group(1)
        props = server.tool("xprop", "-id", window, "_NET_WM_WINDOW_TYPE", "_NET_WM_NAME",
                            check=False)
        if "_NET_WM_WINDOW_TYPE_DIALOG" not in props:
            continue
        if "IsViewable" not in server.tool("xwininfo", "-id", window, check=False):
            continue
        title = re.search(r'_NET_WM_NAME\(UTF8_STRING\) = "(.*)"', props)
        found.append(Box(window, title.group(1) if title else None,
                         (int(match.group(2)), int(match.group(3)))))
    return found


def children_of(pid):
    """The processes whose parent is pid: SDL shows each box from a child process."""
    children = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[1]) == pid and fields[0] != "Z":
            children.append(int(entry))
    return children


def dismiss(game, box):
    """Return on the box, until the process that shows it has gone (the next box, if any, comes
    from a new one)."""
    showers = set(children_of(game.process.pid))
    for _ in range(3):
        game.server.tool("xdotool", "windowfocus", "--sync", box.window, check=False)
        game.server.tool("xdotool", "key", "Return", check=False)
        deadline = time.monotonic() + 3
        while time.monotonic() < deadline:
            if not showers & set(children_of(game.process.pid)):
                return
            time.sleep(0.05)
    raise AssertionError(f"the box {box.title!r} did not go away")


def collect_boxes(game, done, what, timeout):
    """Dismisses and records (title, size) of every box until done() holds."""
    seen = []
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if game.process.poll() is not None:
            raise AssertionError(f"the game ended: {game.process.returncode}")
        shown = boxes_on_screen(game.server)
        if shown:
            seen.append((shown[0].title, shown[0].size))
            dismiss(game, shown[0])
            continue
        if done():
            return seen
        time.sleep(0.2)
    raise AssertionError(f"{what} did not come within {timeout} s (a hang?); boxes so far {seen}")


def window_shown(game):
    found = game.server.tool("xdotool", "search", "--onlyvisible", "--name",
                             f"^{e2e.CAPTION}$", check=False).split()
    return bool(found)


def start_up(game):
    """The boxes shown at start-up, dismissed, until the window is on screen."""
    boxes = collect_boxes(game, lambda: window_shown(game), "the window", timeout=20)
    game.find_window()
    _, offered = game.wait_for(e2e.menu_shown)
    e2e.check(offered, "no menu on the title screen")
    return boxes


def try_past_the_best(game, attempts=3):
    """A run that walks until the scene scrolls (20 m and more), then stands until the figure
    dies. Returns the boxes shown at its game over. A try that died before scrolling without a
    box is played again: its distance may not have beaten the best."""
    for _ in range(attempts):
        game.start_run_with_enter()
        game.key("keydown", "Right")
        deadline = time.monotonic() + 10
        scrolled = False
        while time.monotonic() < deadline and not scrolled:
            if boxes_on_screen(game.server):
                break
            shot = game.screenshot()
            if e2e.menu_shown(shot):
                break
            scrolled = e2e.progress_marker(shot) >= 1
        game.key("keyup", "Right")
        boxes = collect_boxes(game, lambda: e2e.menu_shown(game.screenshot()), "the game over",
                              timeout=40)
        if scrolled or boxes:
            return boxes
    raise AssertionError(f"died before scrolling in each of {attempts} tries")


def play_to_death(game):
    """A run left to itself until the figure dies (icicles or the cold): a death always sends a
    cue. Returns the boxes seen meanwhile."""
    game.start_run_with_enter()
    return collect_boxes(game, lambda: e2e.menu_shown(game.screenshot()), "the game over",
                         timeout=40)


def close(game):
    """Closes the window; returns the lines the program wrote on stderr."""
    status, _ = game.close_and_wait(timeout=5.0)
    game.check_status(status, 0, "a close")
    return game.stderr_lines()


def box_lines(lines):
    return [line for line in lines if line in (SAVE_FAILED, READ_FAILED)]


def wait_for_box(game, timeout=20):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        shown = boxes_on_screen(game.server)
        if shown:
            return shown
        e2e.check(game.process.poll() is None, f"the game ended{game.stderr_report()}")
        time.sleep(0.1)
    raise AssertionError(f"no message box within {timeout} s{game.stderr_report()}")


def descendants_of(pid):
    """Every process started by pid, and by those, and so on: what shows its boxes."""
    found = []
    todo = [pid]
    while todo:
        children = children_of(todo.pop())
        found.extend(children)
        todo.extend(children)
    return found


def game_lines(lines):
    return [line for line in lines if not line.startswith(SDL_DISK_NOTICES)]


def silent(path):
    with open(path, "rb") as raw:
        data = raw.read()
    return len(data) > 0 and data.count(0) == len(data)


class References:
    """What the rows compare with: the score format, the peak memory of a plain start, and the
    box sizes of the two messages under a UTF-8 locale."""
    score = None
    peak_kb = None
    save_box = None
    read_box = None


def plain_folder(server, refs):
    """A writable folder with no score file: start-up creates one holding 0, with no box."""
    with ProgramFolder() as folder, folder.start(server) as game:
        boxes = start_up(game)
        e2e.check(boxes == [], f"a writable folder gave boxes {boxes}")
        with open(folder.score, "rb") as written:
            zero = written.read()
        refs.score = ScoreFormat(zero)
        e2e.check(refs.score.decode(zero) == 0, "the new file does not hold 0")
        shot = game.screenshot()
        e2e.check(shot.count(GREY, *START_INSIDE) > 0, "no Start text to compare with")
        refs.peak_kb = game.peak_memory_kb()
        e2e.check(game_lines(close(game)) == [], "a plain run wrote to stderr")


def directory_in_place(server, refs):
    """The save fails, then the read: two boxes under the design caption, the read one wider
    (its text is longer); the window then shows and the directory stays."""
    with ProgramFolder() as folder:
        os.mkdir(folder.score)
        with folder.start(server, LC_ALL=UTF8) as game:
            boxes = start_up(game)
            e2e.check([title for title, _ in boxes] == ["Sorvane", "Sorvane"], f"boxes {boxes}")
            (_, save), (_, read) = boxes
            e2e.check(save[0] < read[0], f"the read box {read} is not wider than {save}")
            refs.save_box, refs.read_box = save, read
            lines = close(game)
        e2e.check(box_lines(lines) == [SAVE_FAILED, READ_FAILED], f"stderr {lines}")
        e2e.check(os.path.isdir(folder.score), "the directory went")


# The rows; each is given an X server of its own and the references.

def read_only_without_file(server, refs):
    with ProgramFolder() as folder:
        folder.make_read_only()
        e2e.check(not folder.player_can_create_files(), "the player can write the folder")
        with folder.start(server, as_player=True) as game:
            boxes = start_up(game)
            e2e.check(boxes == [("Sorvane", refs.save_box), ("Sorvane", refs.read_box)],
                      f"start-up boxes {boxes}")
            boxes = try_past_the_best(game)
            e2e.check(boxes == [(e2e.CAPTION, refs.save_box)], f"game-over boxes {boxes}")
            lines = close(game)
        e2e.check(box_lines(lines) == [SAVE_FAILED, READ_FAILED], f"stderr {lines}")
        e2e.check(f"{e2e.CAPTION}: ﾊｲｽｺｱの保存に失敗しました。" in lines, f"stderr {lines}")
        e2e.check(not os.path.exists(folder.score), "a score file appeared")


def boxes_without_a_utf8_locale(server, refs):
    for env in (NO_LOCALE, {"LC_ALL": "C"}):
        with ProgramFolder() as folder:
            os.mkdir(folder.score)
            with folder.start(server, **env) as game:
                boxes = start_up(game)
                e2e.check(boxes == [("Sorvane", refs.save_box), ("Sorvane", refs.read_box)],
                          f"{env}: boxes {boxes}, not as wide as under {UTF8}")
                lines = close(game)
            e2e.check(box_lines(lines) == [SAVE_FAILED, READ_FAILED], f"{env}: stderr {lines}")


def still_running(pids):
    running = []
    for pid in pids:
        try:
            with open(f"/proc/{pid}/stat") as stat:
                if stat.read().rsplit(")", 1)[1].split()[0] != "Z":
                    running.append(pid)
        except OSError:
            pass
    return running


def ended_during_a_box(server, refs):
    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGKILL):
        with ProgramFolder() as folder:
            os.mkdir(folder.score)
            with folder.start(server) as game:
                wait_for_box(game)
                showers = descendants_of(game.process.pid)
                e2e.check(showers, "no process of the program's shows the box")
                sent = time.monotonic()
                game.process.send_signal(sig)
                status = game.wait_exit(timeout=5)
                seconds = time.monotonic() - sent
                if sig != signal.SIGKILL:
                    game.check_status(status, 0, f"{sig.name} during a box")
                    e2e.check(seconds < 1.0, f"{sig.name}: the program took {seconds:.2f} s")
                deadline = time.monotonic() + 2
                while time.monotonic() < deadline and (boxes_on_screen(server)
                                                       or still_running(showers)):
                    time.sleep(0.1)
                e2e.check(not boxes_on_screen(server), f"{sig.name}: the box stayed")
                left = still_running(showers)
                e2e.check(not left, f"{sig.name}: the processes {left} that showed it stayed")


def installed_with_unusable_data_folders(server, refs):
    if os.geteuid() != 0:
        # Only the unprivileged player's missing home can be relied on; a user's real home
        # would be written.
        print("skipped: the installed rows need root to play as nobody")
        return
    with ProgramFolder(installed=True) as folder:
        os.chown(folder.home, NOBODY, NOBODY)
        a_file = os.path.join(folder.root, "a file")
        write(a_file, b"not a folder")
        for env in ({"HOME": None, "XDG_DATA_HOME": None}, {"HOME": "", "XDG_DATA_HOME": ""},
                    {"HOME": a_file, "XDG_DATA_HOME": a_file}):
            with folder.start(server, as_player=True, **env) as game:
                boxes = start_up(game)
                e2e.check(boxes == [], f"{env}: start-up boxes {boxes}")
                if env["HOME"] is None:
                    boxes = try_past_the_best(game)
                    e2e.check(boxes == [], f"{env}: game-over boxes {boxes}")
                lines = game_lines(close(game))
            e2e.check(len(lines) == 1 and lines[0].startswith(NO_DATA_FOLDER),
                      f"{env}: stderr {lines}")
            e2e.check(os.listdir(folder.path) == [os.path.basename(folder.binary)],
                      f"{env}: the programs folder holds {os.listdir(folder.path)}")
        with folder.start(server, as_player=True, HOME=folder.home, XDG_DATA_HOME="") as game:
            e2e.check(start_up(game) == [], "boxes with a usable HOME")
            lines = game_lines(close(game))
        e2e.check(lines == [], f"stderr with a usable HOME {lines}")
        kept = os.path.join(folder.home, ".local", "share", "sorvane", "sorvane.ini")
        with open(kept, "rb") as stored:
            e2e.check(refs.score.decode(stored.read()) == 0, "the score file does not hold 0")
        e2e.check(os.listdir(folder.path) == [os.path.basename(folder.binary)],
                  f"the programs folder holds {os.listdir(folder.path)}")


def silent_session(folder, server, expected_lines=()):
    with folder.start(server, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=folder.audio) as game:
        boxes = start_up(game)
        e2e.check(boxes == [], f"start-up boxes {boxes}")
        boxes = play_to_death(game)
        e2e.check(boxes == [], f"boxes during the run {boxes}")
        lines = game_lines(close(game))
    e2e.check(lines == list(expected_lines), f"stderr {lines}")
    e2e.check(silent(folder.audio), "sound reached the output")


def no_sound_folder(server, refs):
    with ProgramFolder(sound=False) as folder:
        sound = os.path.join(folder.resources, "sound")
        silent_session(folder, server, [f"sorvane: The sounds were not found (no folder {sound}):"
                                        " the game plays without sound."])


def spoilt_waves(server, refs):
    with ProgramFolder() as folder:
        with open(folder.wave("sorvane.wav"), "rb") as whole:
            head = whole.read(20)
        for name in WAVES:
            os.remove(folder.wave(name))
        write(folder.wave("sorvane.wav"), head)  # cut inside the header
        os.mkdir(folder.wave("getitem.wav"))
        write(folder.wave("freeze.wav"), b"This is not a wave file.\n")
        write(folder.wave("explosion.wav"), b"")
        os.mkfifo(folder.wave("cooloff.wav"))
        silent_session(folder, server)


def huge_wave(server, refs):
    with ProgramFolder() as folder:
        wave = folder.wave("sorvane.wav")
        with open(wave, "rb") as whole:
            good = bytearray(whole.read())
        data = good.find(b"data")
        good[4:8] = (HUGE - 8).to_bytes(4, "little")
        good[data + 4:data + 8] = (HUGE - data - 8).to_bytes(4, "little")
        write(wave, bytes(good))
        os.truncate(wave, HUGE)  # the rest is a hole: silence that costs nothing to write
        with folder.start(server, SORVANE_TRACE_STARTUP="1") as game:
            boxes = start_up(game)
            e2e.check(boxes == [], f"start-up boxes {boxes}")
            traced = game.stderr_line("sorvane: first frame presented after ")
            ms = float(traced.split()[-2])
            peak = game.peak_memory_kb()
            print(f"first frame with a 100 MB wave: {ms} ms; peak memory {peak} kB, "
                  f"{refs.peak_kb} kB without it")
            e2e.check(ms < 3000, traced)
            e2e.check(peak < refs.peak_kb + 50 * 1024, f"peak memory {peak} kB")
            close(game)


def no_japanese_font(server, refs):
    with ProgramFolder() as folder:
        config = os.path.join(folder.root, "fonts.conf")
        with open(config, "w") as out:
            out.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n'
                      "<fontconfig></fontconfig>\n")
        with folder.start(server, FONTCONFIG_FILE=config) as game:
            boxes = start_up(game)
            e2e.check(boxes == [], f"start-up boxes {boxes}")
            shot = game.screenshot()
            e2e.check(shot.count(WHITE, *TITLE_AREA) == 0, "title text drawn")
            e2e.check(shot.count(GREY, *START_INSIDE) == 0, "Start text drawn")
            e2e.check(e2e.menu_shown(shot), "no menu frame")
            lines = close(game)
        e2e.check(len(lines) == 1 and lines[0].startswith("sorvane: no Japanese font found")
                  and "fonts-ipafont-gothic" in lines[0], f"stderr {lines}")


def no_audio_device(server, refs):
    with ProgramFolder() as folder:
        unwritable = os.path.join(folder.root, "no such folder", "audio.raw")
        for env in ({"SDL_AUDIODRIVER": "sorvane-no-such-driver"},
                    {"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": unwritable}):
            with folder.start(server, **env) as game:
                boxes = start_up(game)
                e2e.check(boxes == [], f"{env}: start-up boxes {boxes}")
                game.start_run_with_enter()
                lines = close(game)
            e2e.check(lines == [], f"{env}: stderr {lines}")


def awkward_folder_name(server, refs):
    with ProgramFolder(AWKWARD_NAME) as folder:
        with folder.start(server, SDL_AUDIODRIVER="disk",
                          SDL_DISKAUDIOFILE=folder.audio) as game:
            boxes = start_up(game)
            e2e.check(boxes == [], f"start-up boxes {boxes}")
            with open(folder.score, "rb") as written:
                e2e.check(refs.score.decode(written.read()) == 0, "no score file holding 0")
            game.start_run_with_enter()
            deadline = time.monotonic() + 40
            while silent(folder.audio) and time.monotonic() < deadline:
                time.sleep(0.2)
            e2e.check(not silent(folder.audio), "no cue was heard during the run")
            lines = game_lines(close(game))
        e2e.check(lines == [], f"stderr {lines}")


# The rows that play until a death come first, so that they start at once.
ROWS = [
    ("read-only folder, no score file", read_only_without_file),
    ("an installed program without a usable data folder", installed_with_unusable_data_folders),
    ("no sound folder", no_sound_folder),
    ("each wave spoilt another way", spoilt_waves),
    ("a program folder with blanks, quotes and non-ASCII", awkward_folder_name),
    ("message boxes without a UTF-8 locale", boxes_without_a_utf8_locale),
    ("a termination request while a box is up", ended_during_a_box),
    ("a valid wave of 100 MB", huge_wave),
    ("no Japanese font", no_japanese_font),
    ("no audio device", no_audio_device),
]


def run_row(row, refs):
    with e2e.XServer() as server:
        row(server, refs)


class FaultTable(unittest.TestCase):
    refs = References()

    @classmethod
    def setUpClass(cls):
        # These two rows come first: the others compare with what they saw.
        with e2e.XServer() as server:
            plain_folder(server, cls.refs)
            directory_in_place(server, cls.refs)

    def test_every_row(self):
        with concurrent.futures.ThreadPoolExecutor(max_workers=min(5, os.cpu_count())) as pool:
            futures = [(name, pool.submit(run_row, row, self.refs)) for name, row in ROWS]
            for name, future in futures:
                with self.subTest(row=name):
                    future.result(timeout=200)


if __name__ == "__main__":
    unittest.main()
