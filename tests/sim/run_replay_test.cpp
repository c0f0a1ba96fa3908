// The player's replays: every run of a seeded set of sessions (the golden replays' cold deaths,
// icicle, explosions, and melted wall with the escape) is recorded as the program records it,
// checked genuine, and played again headless showing the same frames, refresh by refresh and event
// processing by event processing, and watched in the window's shell showing them again, with the
// title the player came from shown unchanged afterwards.
#include "platform/common/run_replay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/common/help_overlay.h"
#include "platform/common/program.h"
#include "platform/common/replay_check.h"
#include "platform/common/replay_viewer.h"
#include "tests/harness/file_bytes.h"
#include "tests/harness/headless_platform.h"
#include "tests/sim/checksum.h"
#include "tests/sim/players.h"
#include "tests/sim/replay_format.h"
#include "tests/sim/session.h"

namespace sorvane::sim {
namespace {

struct RecordedRun {
  RunReplay replay;
  bool setsBest = false;
  std::vector<uint32_t> shown;
};

std::vector<RecordedRun> Record(SessionConfig config, Player& player) {
  std::vector<RecordedRun> runs;
  config.onRunRecorded = [&runs](const RunReplay& replay, bool setsBest,
                                 const std::vector<uint32_t>& shown) {
    runs.push_back({replay, setsBest, shown});
  };
  const SessionResult result = RunSession(config, player);
  for (const std::string& v : result.violations) {
    ADD_FAILURE() << "violation: " << v;
  }
  return runs;
}

std::vector<RecordedRun> RecordGolden(const std::string& name) {
  std::string error;
  const std::optional<Replay> golden =
      ReadReplayFile(std::string(SORVANE_REPLAY_DIR) + "/" + name + ".replay", error);
  if (!golden) {
    ADD_FAILURE() << error;
    return {};
  }
  ScriptPlayer player(golden->inputs);
  return Record(ConfigOf(*golden), player);
}

std::vector<uint32_t> ShownWhenPlayedAgain(const RunReplay& replay) {
  FrameChecksums shown;
  ReplayWatch watch;
  watch.onRefresh = [&shown](const Game& g) { shown.OnRefresh(g.form); };
  watch.onFetch = [&shown](const Game& g) { shown.OnPump(g.form); };
  const ReplayedRun run = PlayReplayHeadless(replay, watch);
  EXPECT_TRUE(run.asRecorded) << run.astray;
  return shown.Entries();
}

void ExpectEveryRunWatched(const std::vector<RecordedRun>& runs);

// Each run: the file it makes reads back as the same replay, is genuine at the distance the run
// scored, and shows every frame of the run again, headless and watched in the window's shell.
void ExpectEveryRunReplays(const std::vector<RecordedRun>& runs) {
  ASSERT_FALSE(runs.empty());
  for (size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE("run " + std::to_string(i + 1));
    const RecordedRun& run = runs[i];
    const std::string file = FormatRunReplay(run.replay);
    const ParsedReplay parsed = ParseRunReplay(file);
    ASSERT_EQ(parsed.fault, ParsedReplay::Fault::kNone) << parsed.error;
    EXPECT_EQ(FormatRunReplay(parsed.replay), file);
    EXPECT_EQ(parsed.replay.draws, run.replay.draws);
    EXPECT_EQ(parsed.replay.inputs, run.replay.inputs);

    const ReplayVerdict verdict = CheckReplay(file);
    EXPECT_EQ(verdict.status, kReplayGenuine) << verdict.text;
    EXPECT_EQ(verdict.reached, run.replay.distance) << verdict.text;

    const std::vector<uint32_t> again = ShownWhenPlayedAgain(parsed.replay);
    ASSERT_EQ(again.size(), run.shown.size());
    const auto differs = std::mismatch(again.begin(), again.end(), run.shown.begin());
    EXPECT_TRUE(differs.first == again.end())
        << "first differing frame of the run: " << (differs.first - again.begin());
  }
  ExpectEveryRunWatched(runs);
}

// The title screen of a program on the headless port, and what watching a replay there showed.
struct WatchedRun {
  Watched end = Watched::kToItsEnd;
  std::vector<uint32_t> shown;  // the checksums of the watched run's frames
  int64_t tookMs = 0;           // on the virtual clock
};

class TitleInTheShell {
 public:
  TitleInTheShell() {
    title.Load();
    shell.AttachForm(title.game.form);
    shell.SetRunActive([this] { return title.game.runActive; });
    shell.ShowWindow();
  }

  // Watches replay; onRefresh is told the number of each refresh of the watched run.
  WatchedRun Watch(const RunReplay& replay, const std::function<void(int)>& onRefresh = {}) {
    FrameChecksums shown;
    int refreshes = 0;
    ReplayWatch watch;
    watch.onRefresh = [&](const Game& g) {
      shown.OnRefresh(g.form);
      if (onRefresh) {
        onRefresh(++refreshes);
      }
    };
    watch.onFetch = [&shown](const Game& g) { shown.OnPump(g.form); };
    const int64_t startMs = title.platform.NowMs();
    WatchedRun run;
    run.end = WatchReplay(shell, title.sound, title.game, replay, watch);
    run.tookMs = title.platform.NowMs() - startMs;
    run.shown = shown.Entries();
    shell.PumpEvents();  // the idle menu's repaint
    return run;
  }

  testing::HeadlessGame title;
  testing::HeadlessPort& port = title.platform.port;
  Shell& shell = title.platform.shell;
};

// What the window and the files show of the title.
struct TitleSeen {
  std::vector<uint32_t> pixels;
  std::string caption;
  std::vector<std::string> files;

  bool operator==(const TitleSeen&) const = default;
};

TitleSeen Seen(TitleInTheShell& t) {
  TitleSeen seen{t.port.pixels, t.port.title, {}};
  for (const auto& entry : std::filesystem::directory_iterator(t.title.platform.Folder())) {
    seen.files.push_back(entry.path().filename().string() + " " +
                         std::to_string(entry.file_size()));
  }
  std::sort(seen.files.begin(), seen.files.end());
  return seen;
}

// Each run watched in the shell shows the frames the run showed, to its end, and the title
// comes back as it was, pixel for pixel, with the score file untouched.
void ExpectEveryRunWatched(const std::vector<RecordedRun>& runs) {
  ASSERT_FALSE(runs.empty());
  TitleInTheShell t;
  const TitleSeen before = Seen(t);
  const Frame composedBefore = t.title.Compose();
  for (size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE("run " + std::to_string(i + 1));
    const WatchedRun watched = t.Watch(runs[i].replay);
    EXPECT_EQ(watched.end, Watched::kToItsEnd);
    ASSERT_EQ(watched.shown.size(), runs[i].shown.size());
    const auto differs =
        std::mismatch(watched.shown.begin(), watched.shown.end(), runs[i].shown.begin());
    EXPECT_TRUE(differs.first == watched.shown.end())
        << "first differing frame of the run: " << (differs.first - watched.shown.begin());
    EXPECT_TRUE(Seen(t) == before) << "the title differs after watching";
    EXPECT_TRUE(t.title.Compose().pixels == composedBefore.pixels);
  }
}

TEST(RunReplays, ColdDeathsReplay) { ExpectEveryRunReplays(RecordGolden("cold_deaths")); }

// Fast-forward shows every frame of the run in a fraction of its time; the leave key ends the
// watch midway, its sounds stopped, the title as before.
TEST(RunReplays, AWatchedReplayFastForwardsAndIsLeft) {
  const std::vector<RecordedRun> runs = RecordGolden("cold_deaths");
  ASSERT_FALSE(runs.empty());
  const RecordedRun& run = runs.front();
  TitleInTheShell t;
  const TitleSeen before = Seen(t);
  const WatchedRun normal = t.Watch(run.replay);

  t.port.Send([](PortEvents& to) {
    to.Input(RawInput{RawInput::Kind::kKeyDown, kFastForwardKey, {}, 0});
  });
  const WatchedRun fast = t.Watch(run.replay);
  EXPECT_EQ(fast.end, Watched::kToItsEnd);
  EXPECT_EQ(fast.shown, run.shown);
  EXPECT_LT(fast.tookMs * 4, normal.tookMs) << fast.tookMs << " ms against " << normal.tookMs;

  const size_t commandsBefore = t.title.sound.commands.size();
  const WatchedRun left = t.Watch(run.replay, [&t](int refresh) {
    if (refresh == 100) {
      t.port.Send([](PortEvents& to) { to.ShellKeyPressed(ShellKey::kPause); });
    }
  });
  EXPECT_EQ(left.end, Watched::kLeft);
  EXPECT_LT(left.shown.size(), run.shown.size());
  EXPECT_GT(left.shown.size(), 100U);
  const std::vector<std::string> commands(
      t.title.sound.commands.begin() + static_cast<std::ptrdiff_t>(commandsBefore),
      t.title.sound.commands.end());
  EXPECT_NE(std::find(commands.begin(), commands.end(), "stop freeze"), commands.end());
  EXPECT_FALSE(t.shell.Paused());
  EXPECT_EQ(t.shell.Holds(), 0);
  EXPECT_TRUE(Seen(t) == before) << "the title differs after leaving";
}

// Closing the window while a replay plays ends the program at once, as in a run.
TEST(RunReplays, AWindowClosedWhileAReplayPlaysEndsTheProgram) {
  const std::vector<RecordedRun> runs = RecordGolden("cold_deaths");
  ASSERT_FALSE(runs.empty());
  TitleInTheShell t;
  int refreshes = 0;
  bool ended = false;
  try {
    (void)t.Watch(runs.front().replay, [&](int refresh) {
      refreshes = refresh;
      if (refresh == 100) {
        t.port.Send([](PortEvents& to) { to.Window(WindowEvent::kClose); });
      }
    });
  } catch (const ProgramExit& exit) {
    ended = true;
    EXPECT_EQ(exit.status, 0);
  }
  EXPECT_TRUE(ended);
  EXPECT_LE(refreshes, 101);
  EXPECT_EQ(t.title.sound.commands.back(), "close ju-");
}

TEST(RunReplays, AnIcicleAndAContinueReplay) {
  ExpectEveryRunReplays(RecordGolden("icicle_then_continue"));
}

TEST(RunReplays, ExplosionsReplay) { ExpectEveryRunReplays(RecordGolden("explosion_by_warmers")); }

TEST(RunReplays, TheMeltedWallAndTheEscapeReplay) {
  const std::vector<RecordedRun> runs = RecordGolden("escape_after_melting");
  ExpectEveryRunReplays(runs);
  ASSERT_FALSE(runs.empty());
  EXPECT_EQ(runs.back().replay.distance, 6000);
  EXPECT_TRUE(runs.back().setsBest);
}

// A first try sets the best; a continue that ends shorter does not, nor does a second try's death.
TEST(RunReplays, OnlyARunThatStoresANewBestIsOneToKeep) {
  const std::vector<RecordedRun> runs = RecordGolden("cold_deaths");
  ASSERT_EQ(runs.size(), 2U);
  EXPECT_TRUE(runs[0].setsBest);
  EXPECT_EQ(runs[0].replay.distance, 408);
  EXPECT_FALSE(runs[1].setsBest);
  EXPECT_EQ(runs[1].replay.distance, 687);
}

// The moves that open the help and choose its row for the best run.
void ChooseTheBestRunsRow(PortEvents& to) {
  to.ShellKeyPressed(ShellKey::kHelp);
  const std::vector<OverlayRow> rows = StandardOverlayRows();
  for (const OverlayRow& row : rows) {
    if (row.label == OverlayText::kWatchBest) {
      break;
    }
    to.Input(RawInput{RawInput::Kind::kMenuDown, 0, {}, 0});
  }
  to.Input(RawInput{RawInput::Kind::kMenuChoose, 0, {}, 0});
}

// The whole program on the headless port, asked something on the title: at its first wait
// there, what the title shows and what was sent so far are noted and ask is sent; the window
// closes long after any run the ask starts.
class AskedOnTheTitle {
 public:
  explicit AskedOnTheTitle(testing::HeadlessPort& portIn) : port(portIn) {}

  int Play(const std::function<void(PortEvents&)>& ask,
           const std::function<void()>& beforeAsking = {}) {
    port.onWait = [this, ask, beforeAsking] {
      if (title.empty()) {
        title = port.pixels;
        score = testing::ReadBytes(port.Folder() / "sorvane.ini");
        sentAtTitle = port.sent.size();
        if (beforeAsking) {
          beforeAsking();
        }
        port.Send(ask);
      }
    };
    port.At(3'600'000, testing::Close());
    return PlayUntilClosed(shell, *sound, settingsFile, ShellSettings{});
  }

  testing::HeadlessPort& port;  // first: what follows is made on it
  Shell shell{port, ShellSettings{}};
  SettingsKeeper settingsFile{port.scores, std::nullopt};
  std::unique_ptr<MediaSoundCues> sound = port.OpenSound();
  std::vector<uint32_t> title;  // the title's pixels before the ask
  std::string score;            // the score file's bytes then
  size_t sentAtTitle = 0;       // the rectangles sent until then
};

// The program on the headless port, asked on the title to watch a replay: the best run by its
// key or its row in the help, or a file dropped on the window. A genuine one plays, then the title
// is shown as it was, with the score file and the kept replay untouched; a missing or changed one
// gives --replay's line on stderr and in a box, or, asked from the help, its line there.
TEST(RunReplays, AReplayAskedForOnTheTitlePlaysThere) {
  const std::vector<RecordedRun> runs = RecordGolden("cold_deaths");
  ASSERT_FALSE(runs.empty());
  const std::string genuine = FormatRunReplay(runs.front().replay);
  RunReplay claimingMore = runs.front().replay;
  claimingMore.distance = static_cast<int16_t>(claimingMore.distance + 100);
  enum class Ask { kKey, kHelp, kDrop };
  struct Case {
    Ask ask;
    std::optional<std::string> file;  // the replay asked for: best.replay or the dropped file
    std::string fault;                // the line's end for a file that does not play
    std::optional<OverlayText> said;  // the help's line for it
  };
  const std::vector<Case> cases = {
      {Ask::kKey, genuine, "", std::nullopt},
      {Ask::kKey, std::nullopt, "best.replay: not a replay: no such file", std::nullopt},
      {Ask::kKey, FormatRunReplay(claimingMore), "best.replay: does not match", std::nullopt},
      {Ask::kHelp, genuine, "", std::nullopt},
      {Ask::kHelp, std::nullopt, "best.replay: not a replay: no such file",
       OverlayText::kNoBestRun},
      {Ask::kHelp, FormatRunReplay(claimingMore), "best.replay: does not match",
       OverlayText::kBestRunUnplayable},
      {Ask::kDrop, genuine, "", std::nullopt},
      {Ask::kDrop, std::nullopt, "a shared run.replay: not a replay: no such file", std::nullopt},
      {Ask::kDrop, "sorvane-run-replay 9\n", "a shared run.replay: does not match", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.ask)) + ": " +
                 (c.fault.empty() ? "genuine" : c.fault));
    testing::HeadlessPort port;
    const std::filesystem::path best = port.Folder() / kBestReplayFileName;
    const std::filesystem::path asked =
        c.ask == Ask::kDrop ? port.Folder() / "a shared run.replay" : best;
    if (c.file) {
      testing::WriteBytes(asked, *c.file);
    }
    AskedOnTheTitle program(port);
    const auto ask = [&c, &asked](PortEvents& to) {
      switch (c.ask) {
        case Ask::kKey:
          to.ShellKeyPressed(ShellKey::kWatchBest);
          break;
        case Ask::kHelp:
          ChooseTheBestRunsRow(to);
          break;
        case Ask::kDrop:
          to.FileDropped(asked);
          break;
      }
    };
    // What the ask says is captured, start-up's notices not.
    EXPECT_EQ(program.Play(ask, [] { ::testing::internal::CaptureStderr(); }), 0);
    ASSERT_FALSE(program.title.empty());
    const std::vector<uint32_t>& title = program.title;
    const size_t sentAtTitle = program.sentAtTitle;
    const Shell& shell = program.shell;
    const std::string said = ::testing::internal::GetCapturedStderr();
#ifdef __EMSCRIPTEN__
    // Node's stderr under the browser build is not a descriptor gtest can redirect: the box
    // shows what the line says.
    constexpr bool kStderrCaptured = false;
#else
    constexpr bool kStderrCaptured = true;
#endif
    EXPECT_EQ(testing::ReadBytes(port.Folder() / "sorvane.ini"), program.score);
    EXPECT_EQ(std::filesystem::exists(best), c.ask != Ask::kDrop && c.file.has_value());
    if (c.file) {
      EXPECT_EQ(testing::ReadBytes(asked), *c.file) << "the replay asked for is untouched";
    }
    if (c.fault.empty()) {
      // Every frame of the run went to the screen, then the title as it was, the help gone.
      EXPECT_GT(port.sent.size() - sentAtTitle, runs.front().shown.size() / 2);
      EXPECT_TRUE(port.pixels == title) << "the title differs after the run";
      EXPECT_TRUE(port.MessageBoxes().empty());
      EXPECT_FALSE(shell.Overlays().HelpOpen());
      EXPECT_EQ(said, "");
      continue;
    }
    EXPECT_LT(port.sent.size() - sentAtTitle, runs.front().shown.size() / 10) << "no run played";
    if (kStderrCaptured) {
      EXPECT_NE(said.find(c.fault), std::string::npos) << said;
      EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
    if (c.said) {
      EXPECT_TRUE(port.MessageBoxes().empty());
      EXPECT_TRUE(shell.Overlays().HelpOpen()) << "the help stays, saying why";
      EXPECT_EQ(shell.Overlays().Help().Message(), c.said);
    } else {
      EXPECT_TRUE(port.pixels == title) << "the title differs after the box";
      ASSERT_EQ(port.MessageBoxes().size(), 1U);
      EXPECT_NE(port.MessageBoxes()[0].first.find(c.fault), std::string::npos);
      if (kStderrCaptured) {
        EXPECT_EQ(port.MessageBoxes()[0].first + "\n", said);
      }
    }
  }
}

// A replay handed to the window from outside (a file opened, a shared link) plays on the title as
// the kept best does, and the title comes back; one that is no genuine replay gets its one line
// in a box naming it. Neither changes the score file or the kept best.
TEST(RunReplays, AReplayHandedToTheWindowPlaysOrSaysWhyNot) {
  const std::vector<RecordedRun> runs = RecordGolden("cold_deaths");
  ASSERT_EQ(runs.size(), 2U);
  const std::string genuine = FormatRunReplay(runs.back().replay);
  const auto file = [](std::string bytes, bool whole = true, bool readable = true) {
    StoredFile stored;
    stored.kind = StoredFile::Kind::kRegular;
    stored.bytes = std::move(bytes);
    stored.whole = whole;
    stored.readable = readable;
    return stored;
  };
  std::string changed = genuine;
  changed.replace(changed.find("distance 687"), 12, "distance 688");
  struct Case {
    const char* what = nullptr;
    StoredFile offered;
    const char* message = nullptr;  // none: it plays
  };
  const Case cases[] = {
      {"genuine", file(genuine), nullptr},
      {"truncated", file(genuine.substr(0, genuine.size() / 2)), "a truncated file"},
      {"empty", file(""), "link: not a replay"},
      {"a claim it does not reach", file(changed), "link: does not match: the run reaches 687 m"},
      {"over the bound", file(genuine, false), "larger than a replay can be"},
      {"unreadable", file(genuine, true, false), "the file cannot be read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::HeadlessPort port;
    const std::filesystem::path best = port.Folder() / kBestReplayFileName;
    const std::string kept = FormatRunReplay(runs.front().replay);
    testing::WriteBytes(best, kept);
    AskedOnTheTitle program(port);
    EXPECT_EQ(program.Play([&c](PortEvents& to) {
      to.ReplayOffered({c.offered, "shared link"});
    }),
              0);
    ASSERT_FALSE(program.title.empty());
    const std::vector<uint32_t>& title = program.title;
    const size_t sentAtTitle = program.sentAtTitle;
    const std::string& score = program.score;
    EXPECT_TRUE(port.pixels == title) << "the title differs afterwards";
    EXPECT_EQ(testing::ReadBytes(port.Folder() / "sorvane.ini"), score);
    EXPECT_EQ(testing::ReadBytes(best), kept);
    if (c.message == nullptr) {
      EXPECT_GT(port.sent.size() - sentAtTitle, runs.back().shown.size() / 2);
      EXPECT_TRUE(port.MessageBoxes().empty());
    } else {
      EXPECT_LT(port.sent.size() - sentAtTitle, 10U);
      ASSERT_EQ(port.MessageBoxes().size(), 1U);
      const std::string& text = port.MessageBoxes()[0].first;
      EXPECT_EQ(text.rfind("sorvane: shared link: ", 0), 0U) << text;
      EXPECT_NE(text.find(c.message), std::string::npos) << text;
    }
  }
}

}  // namespace
}  // namespace sorvane::sim
