"""Figures of the browser version in headless Chromium: the site's sizes raw and gzipped, the
time from navigation to the first frame on the canvas (on this machine's own line, and on a
throttled one: DevTools network conditions), the CPU on the idle title, and in real
play the frame period and the CPU that Chromium (every one of its processes) spends, read the
way the desktop's are; and play beside the minimal canvas page (minimal_canvas.html here), each
in a Chromium of its own at the same time.

bench/run drives it (groups "web" and "webside"); run alone:
web_figures.py SITE_FOLDER [seconds] [--side-pairs N [--sound-and-pads] [--threads]]
(--threads: each thread's share of a core in both browsers, medians over the pairs)
"""

import contextlib
import gzip
import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "bench", "sdl"))

import chromium_session as web  # noqa: E402
import shell_figures as shell  # noqa: E402
import sorvane_e2e as e2e  # noqa: E402

# A slow mobile line, as DevTools' "Fast 3G": 150 ms round trip, 1.6 Mbit/s down, 750 kbit/s up.
THROTTLED = {"offline": False, "latency": 150, "downloadThroughput": 1.6e6 / 8,
             "uploadThroughput": 750e3 / 8}


def sizes(site):
    """Each file's bytes as served and gzipped at level 9: {name: (raw, gzipped)}. A first visit
    downloads every file of the site: the service worker keeps them all."""
    found = {}
    for name in sorted(os.listdir(site)):
        with open(os.path.join(site, name), "rb") as f:
            data = f.read()
        found[name] = (len(data), len(gzip.compress(data, compresslevel=9, mtime=0)))
    return found


def process_tree(root_pid):
    """The pid and every descendant of it."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                children.setdefault(int(fields[1]), []).append(int(entry))
            except OSError:
                continue
    tree, todo = [], [root_pid]
    while todo:
        pid = todo.pop()
        tree.append(pid)
        todo.extend(children.get(pid, []))
    return tree


def process_kind(pid):
    """Chromium's name for what a process is: browser, renderer, gpu-process, utility:audio ...
    Chromium rewrites its command line as one string, so it is split on spaces."""
    with open(f"/proc/{pid}/cmdline") as f:
        words = f.read().replace("\0", " ").split()
    kind = next((w[len("--type="):] for w in words if w.startswith("--type=")), "browser")
    sub = next((w.split("=", 1)[1] for w in words if w.startswith("--utility-sub-type=")), None)
    return f"{kind}:{sub.split('.')[0]}" if sub else kind


def thread_times(root_pid):
    """Every thread of the browser and its processes: {(pid, tid): (process kind, thread name,
    CPU seconds, times it woke)}, from the scheduler's nanoseconds and context switches."""
    found = {}
    for pid in process_tree(root_pid):
        try:
            kind = process_kind(pid)
            tids = os.listdir(f"/proc/{pid}/task")
        except OSError:
            continue  # ended meanwhile
        for tid in tids:
            try:
                with open(f"/proc/{pid}/task/{tid}/comm") as f:
                    name = f.read().strip()
                found[(pid, tid)] = (kind, name, shell.thread_cpu_seconds(pid, tid),
                                     shell.wakeups(pid, tid))
            except (OSError, ValueError, IndexError):
                continue
    return found


def thread_shares(before, after, seconds):
    """What each (process kind, thread name) spent between two thread_times readings: {name:
    (share of one core, wake-ups per second)}; a thread started meanwhile counts from zero."""
    shares = {}
    for key, (kind, name, cpu, woke) in after.items():
        _, _, cpu0, woke0 = before.get(key, (kind, name, 0.0, 0))
        share, rate = shares.get((kind, name), (0.0, 0.0))
        shares[(kind, name)] = (share + (cpu - cpu0) / seconds, rate + (woke - woke0) / seconds)
    return shares


_tree_seen = {}  # root pid -> {pid: CPU seconds at its last reading}


def tree_cpu_seconds(root_pid):
    """CPU time of the browser and all its processes so far, from the scheduler's nanoseconds
    of every thread (shell_figures.cpu_seconds); a process that has ended counts as last seen."""
    seen = _tree_seen.setdefault(root_pid, {})
    for pid in process_tree(root_pid):
        try:
            seen[pid] = shell.cpu_seconds(pid)
        except (OSError, ValueError, IndexError):
            continue  # ended meanwhile: kept as last seen
    return sum(seen.values())


def first_frames(site, runs, conditions=None):
    """Milliseconds from the navigation's start to the page's first paint (its loading sign),
    to its load event and to the first frame on the canvas, for each of runs fresh browsers;
    on this machine's own line, or under the DevTools network conditions given (THROTTLED)."""
    paints, loads, frames = [], [], []
    with web.SiteServer(site) as server:
        for _ in range(runs):
            with web.Browser() as browser:
                page = web.Page(browser, "about:blank")
                if conditions:
                    page.call("Network.enable")
                    page.call("Network.emulateNetworkConditions", **conditions)
                page.url = server.url
                page.call("Page.navigate", url=server.url)
                page.find_window(timeout=120)
                paint, loaded, first = page.evaluate(
                    "[(performance.getEntriesByName('first-contentful-paint')[0] || {})"
                    ".startTime, performance.getEntriesByType('navigation')[0].loadEventEnd,"
                    " sorvanePage.firstFrameMs]")
                paints.append(paint)
                loads.append(loaded)
                frames.append(first)
    return {"paint_ms": paints, "load_ms": loads, "first_ms": frames}


# The audio's quiet stretch outside a run before it sleeps (AudioIdlePolicy), and a margin.
SOUND_SLEEPS_S = 3.0 + 1.0


def idle(site, seconds, settle=2.0, clicked=False):
    """The title screen left alone at scale 3: CPU share of one core, all of Chromium. clicked:
    after a click on the frame's edge, which starts the sound as a player's first click does,
    measured once its quiet stretch has passed."""
    with web.SiteServer(site) as server, web.Browser() as browser:
        page = web.Page(browser, server.url)
        page.find_window()
        if clicked:
            page.click(2, 2)
            settle = max(settle, SOUND_SLEEPS_S)
        time.sleep(settle)
        pid = browser.process.pid
        cpu0, t0 = tree_cpu_seconds(pid), time.monotonic()
        time.sleep(seconds)
        cpu1, t1 = tree_cpu_seconds(pid), time.monotonic()
    return (cpu1 - cpu0) / (t1 - t0)


def play(site, seconds, sample_every=0.5):
    """Real play at scale 3 as on the desktop: a click on Start, the right arrow held, a jump
    (and Enter, which starts the next game after a death) every two seconds. Returns the
    presented frames as monotonic µs stamps and (monotonic time, CPU seconds) samples."""
    with web.SiteServer(site) as server, web.Browser() as browser:
        page = web.Page(browser, server.url)
        page.find_window()
        e2e.check(page.scale() == 3, f"the page shows scale {page.scale()}, not 3")
        shell.start_run_with_click(page)
        page.key("keydown", "Right")
        # The page's clock against the monotonic one, to read its frame stamps on ours.
        before = time.monotonic()
        page_now = page.evaluate("performance.now()")
        offset_s = (before + time.monotonic()) / 2 - page_now / 1000
        from_index = page.evaluate("sorvanePage.frameTimes.length")
        pid = browser.process.pid
        samples = shell.keep_playing(page, seconds,
                                     lambda: (time.monotonic(), tree_cpu_seconds(pid)),
                                     sample_every)
        stamps_ms = page.evaluate(f"sorvanePage.frameTimes.slice({from_index})")
    stamps_us = [int((ms / 1000 + offset_s) * 1e6) for ms in stamps_ms]
    return {"stamps_us": stamps_us, "samples": samples}


BASELINE_PAGE = "minimal_canvas.html"


@contextlib.contextmanager
def pinned_browser(cpu):
    """A headless Chromium all of whose processes run on the one CPU cpu (None: anywhere). The
    calling thread's affinity is narrowed while the browser starts: its processes and those it
    starts later (each page's renderer) inherit it."""
    if cpu is None:
        with web.Browser() as browser:
            yield browser
        return
    before = os.sched_getaffinity(0)
    os.sched_setaffinity(0, {cpu})
    try:
        browser = web.Browser().__enter__()
    finally:
        os.sched_setaffinity(0, before)
    try:
        yield browser
    finally:
        browser.__exit__(None, None, None)


def side_by_side(site, seconds, cpu=None, sample_every=0.5, warm_up=3.0,
                 sound_and_pads=False):
    """The game in real play (as play()) and the minimal canvas page at the same scale, each in a
    headless Chromium of its own at the same time, both browsers held on the CPU cpu: the
    machine's load weighs on both alike, and their wake-ups meet the same core. Returns the
    game's presented frames as monotonic µs stamps, the minimal page's frame periods (ms) and
    (monotonic time, game CPU seconds, page CPU seconds) samples, each all of its browser. The
    first warm_up seconds of play are left out: the engine compiles the program's hot functions
    again, optimised, in the background then, once per visit. With sound_and_pads the page
    also plays silence through an audio context, started by a click as the game's is, and
    listens for pads."""
    with web.SiteServer(site) as server, web.SiteServer(HERE) as baseline_server, \
            pinned_browser(cpu) as game_browser, pinned_browser(cpu) as baseline_browser:
        game = web.Page(game_browser, server.url)
        game.find_window()
        scale = game.scale()
        e2e.check(scale == 3, f"the page shows scale {scale}, not 3")
        query = f"?scale={scale}" + ("&sound-and-pads" if sound_and_pads else "")
        baseline = web.Page(baseline_browser, f"{baseline_server.url}{BASELINE_PAGE}{query}")
        baseline.find_window(caption="baseline")
        if sound_and_pads:
            baseline.click_element("screen")
            deadline = time.monotonic() + 10
            while not baseline.evaluate("sorvanePage.soundRunning"):
                e2e.check(time.monotonic() < deadline, "the minimal page's sound did not start")
                time.sleep(0.05)
        shell.start_run_with_click(game)
        game.key("keydown", "Right")
        time.sleep(warm_up)
        before = time.monotonic()
        page_now = game.evaluate("performance.now()")
        offset_s = (before + time.monotonic()) / 2 - page_now / 1000
        from_index = game.evaluate("sorvanePage.frameTimes.length")
        baseline_from = baseline.evaluate("sorvanePage.frameTimes.length")
        pids = (game_browser.process.pid, baseline_browser.process.pid)

        def sample():
            return (time.monotonic(), *(tree_cpu_seconds(pid) for pid in pids))

        start = time.monotonic()
        threads_before = [thread_times(pid) for pid in pids]
        samples = shell.keep_playing(game, seconds, sample, sample_every)
        threads = [thread_shares(b, thread_times(pid), time.monotonic() - start)
                   for b, pid in zip(threads_before, pids)]
        stamps_ms = game.evaluate(f"sorvanePage.frameTimes.slice({from_index})")
        baseline_ms = baseline.evaluate(f"sorvanePage.frameTimes.slice({baseline_from})")
    return {"stamps_us": [int((ms / 1000 + offset_s) * 1e6) for ms in stamps_ms],
            "baseline_periods": [b - a for a, b in zip(baseline_ms, baseline_ms[1:])],
            "samples": samples, "threads": threads}


def print_threads(pairs, least=0.0005):
    """Each thread's share of a core in the game's browser and the minimal page's, medians over
    the pairs, largest first: where the difference between the two goes."""
    names = {name for pair in pairs for side in pair["threads"] for name in side}

    def median(side, name):
        return [statistics.median(pair["threads"][side].get(name, (0.0, 0.0))[i]
                                  for pair in pairs) for i in (0, 1)]

    rows = sorted(((name, median(0, name), median(1, name)) for name in names),
                  key=lambda row: -max(row[1][0], row[2][0]))
    print(f"{'process':22} {'thread':18} {'game %':>7} {'page %':>7} {'game /s':>8} "
          f"{'page /s':>8}")
    for (kind, name), game, page in rows:
        if max(game[0], page[0]) >= least:
            print(f"{kind[:22]:22} {name[:18]:18} {game[0] * 100:7.2f} {page[0] * 100:7.2f} "
                  f"{game[1]:8.0f} {page[1]:8.0f}")


def side_shares(pair):
    """CPU shares of one core of the game's browser and of the minimal page's, over the same
    sample intervals: those in which the game's frames kept coming (shell_figures.play_cpu)."""
    stamps, samples = pair["stamps_us"], pair["samples"]
    game, covered = shell.play_cpu(stamps, [(t, g) for t, g, _ in samples])
    baseline, _ = shell.play_cpu(stamps, [(t, b) for t, _, b in samples])
    return game, baseline, covered


def main():
    site = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 and sys.argv[2][0] != "-" else 10
    if "--side-pairs" in sys.argv:
        pairs = int(sys.argv[sys.argv.index("--side-pairs") + 1])
        cpu = max(os.sched_getaffinity(0))
        ratios, measured = [], []
        full = "--sound-and-pads" in sys.argv
        for _ in range(pairs):
            pair = side_by_side(site, seconds, cpu, sound_and_pads=full)
            measured.append(pair)
            game, baseline, covered = side_shares(pair)
            frames, _ = shell.frame_periods(pair["stamps_us"])
            if game is not None and baseline:
                ratios.append(game / baseline)
                print(f"beside the minimal canvas page{' with sound and pads' if full else ''}: "
                      f"game {game * 100:.2f} %, page "
                      f"{baseline * 100:.2f} % of a core over {covered:.1f} s, ratio "
                      f"{game / baseline:.3f}; frame periods median "
                      f"{statistics.median(frames):.2f} ms (game), "
                      f"{statistics.median(pair['baseline_periods']):.2f} ms (page)")
        if ratios:
            print(f"ratio median {statistics.median(ratios):.3f}, {len(ratios)} pairs ranged "
                  f"{min(ratios):.3f}–{max(ratios):.3f}")
        if "--threads" in sys.argv:
            print_threads(measured)
        return
    total_raw = total_gz = 0
    for name, (raw, gz) in sizes(site).items():
        total_raw, total_gz = total_raw + raw, total_gz + gz
        print(f"{name:14} {raw / 1024:8.1f} KB  gzipped {gz / 1024:7.1f} KB")
    print(f"{'all':14} {total_raw / 1024:8.1f} KB  gzipped {total_gz / 1024:7.1f} KB")
    f = first_frames(site, 5)
    print(f"first frame after navigation: median {statistics.median(f['first_ms']):.0f} ms, "
          f"load event median {statistics.median(f['load_ms']):.0f} ms")
    t = first_frames(site, 3, THROTTLED)
    print(f"throttled line (150 ms, 1.6 Mbit/s): loading sign median "
          f"{statistics.median(t['paint_ms']):.0f} ms, first frame median "
          f"{statistics.median(t['first_ms']):.0f} ms")
    print(f"idle title: CPU {idle(site, seconds) * 100:.1f} % of a core")
    print(f"idle title after a click: CPU {idle(site, seconds, clicked=True) * 100:.1f} % of a "
          f"core")
    p = play(site, seconds)
    share, covered = shell.play_cpu(p["stamps_us"], p["samples"])
    frames, gaps = shell.frame_periods(p["stamps_us"])
    print(f"play: CPU {share * 100 if share is not None else float('nan'):.1f} % of a core "
          f"over {covered:.1f} s; frame period median {statistics.median(frames):.2f} ms, "
          f"p99 {shell.percentile(frames, 0.99):.2f} ms ({gaps} pauses of the game's own)")


if __name__ == "__main__":
    main()
