// The best run's ghost: with it on, the playfield shows exactly what it shows with it off, frame
// by frame; the ghost's faint outline shows in the window's picture only, where the best run's
// figure was at the same refresh of its run, thin at the output's resolution, painted right by
// the changed-boxes repaint; and a best run missing or not genuine gives no ghost.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "game/events.h"
#include "platform/common/replay_check.h"
#include "platform/common/run_ghost.h"
#include "platform/common/run_replay.h"
#include "tests/harness/file_bytes.h"
#include "tests/harness/headless_platform.h"
#include "tests/sim/checksum.h"

namespace sorvane::sim {
namespace {

namespace fs = std::filesystem;

constexpr int kScale = 3;
// The player waits a second before walking, so the best run, which walks at once, is ahead;
// it leaves the playfield at the right once it scrolls the cave.
constexpr int kWalkFrame = 50;
constexpr int kCloseFrame = 400;

std::string BestRun() {
  return testing::ReadBytes(fs::path(SORVANE_RUN_REPLAY_DIR) / "frozen_at_5974.replay");
}

// One run of the same seed and script, with what the game and the window showed at each refresh.
struct Played {
  std::vector<uint32_t> checksums;  // the playfield, labels and shapes
  // The window's pixels after each refresh: a hash of those outside the refresh's box apart, and
  // those inside it (whole pictures of every refresh take too much memory).
  std::vector<uint64_t> outside;
  std::vector<std::vector<uint32_t>> inside;
  std::vector<std::optional<OutlineBlock>> ghost;  // the outline the ghost gave at each refresh
  std::vector<int16_t> distances;                  // the run's own at each refresh
  std::vector<GhostPlace> track;
  int fieldLeft = 0;
  int fieldTop = 0;
  std::vector<std::pair<std::string, std::string>> boxes;
};

struct Scene {
  bool ghostOn = false;
  // What lies in the best run's place: the bytes of a file, a folder, or nothing.
  std::optional<std::string> best;
  bool bestIsAFolder = false;
  // The window's picture is lost before every refresh, so each is painted whole.
  bool paintWhole = false;
  int closeFrame = kCloseFrame;
  // Each refresh's box (logical pixels) whose pixels are kept apart; the whole picture is hashed
  // for a refresh without one.
  std::vector<Rect> apart;
};

// The pixels of the window's picture outside box, hashed, and those inside it.
void Keep(const std::vector<uint32_t>& screen, Rect box, Played& played) {
  Hasher outside;
  std::vector<uint32_t> inside;
  const int width = kClientWidth * kScale;
  for (size_t i = 0; i < screen.size(); ++i) {
    const int x = static_cast<int>(i) % width / kScale;
    const int y = static_cast<int>(i) / width / kScale;
    if (x >= box.x && y >= box.y && x < box.x + box.width && y < box.y + box.height) {
      inside.push_back(screen[i]);
    } else {
      outside.Add(screen[i]);
    }
  }
  played.outside.push_back(outside.Value());
  played.inside.push_back(std::move(inside));
}

void Send(testing::HeadlessPort& port, const RawInput& input) {
  port.Send([input](PortEvents& to) { to.Input(input); });
}

Scene With(bool ghostOn, std::optional<std::string> best) {
  Scene scene;
  scene.ghostOn = ghostOn;
  scene.best = std::move(best);
  return scene;
}

Played Play(const Scene& setup) {
  testing::HeadlessGame h(5);
  testing::HeadlessPort& port = h.platform.port;
  Shell& shell = h.platform.shell;
  port.scale = kScale;
  const fs::path bestFile = h.platform.Folder() / kBestReplayFileName;
  if (setup.bestIsAFolder) {
    fs::create_directory(bestFile);
  } else if (setup.best) {
    testing::WriteBytes(bestFile, *setup.best);
  }
  RunGhost ghost(shell, h.game);
  h.Load();
  shell.AttachForm(h.game.form);
  shell.SetRunActive([&h] { return h.game.runActive; });
  shell.ShowWindow();
  if (setup.ghostOn) {
    // Turned on as the player does, in the help and options.
    port.Send([](PortEvents& to) { to.ShellKeyPressed(ShellKey::kHelp); });
    const std::vector<OverlayRow> rows = StandardOverlayRows();
    for (size_t i = 0; rows[i].label != OverlayText::kGhost; ++i) {
      Send(port, RawInput{RawInput::Kind::kMenuDown, 0, {}, 0});
    }
    Send(port, RawInput{RawInput::Kind::kMenuChoose, 0, {}, 0});
    port.Send([](PortEvents& to) { to.ShellKeyPressed(ShellKey::kHelp); });
    shell.PumpEvents();
    EXPECT_TRUE(shell.Overlays().InForce().ghost);
    EXPECT_FALSE(shell.Overlays().HelpOpen());
  }

  Played played;
  FrameChecksums shown;
  h.platform.onRefresh = [&] {
    shown.OnRefresh(h.game.form);
    const size_t refresh = played.ghost.size() + 1;
    played.ghost.push_back(ghost.Figure(static_cast<int>(refresh)));
    Keep(port.pixels, refresh <= setup.apart.size() ? setup.apart[refresh - 1] : Rect{}, played);
    played.distances.push_back(h.game.state.Distance);
    if (setup.paintWhole) {
      port.LosePicture();
    }
  };
  h.platform.onPump = [&] { shown.OnPump(h.game.form); };
  h.platform.At(0, testing::Click(0));
  h.platform.AtFrame(kWalkFrame, testing::KeyDown(kVkRight));
  h.platform.CloseAtFrame(setup.closeFrame);
  EXPECT_TRUE(h.RunUntilExit([&h] { RunIdle(h.game); }));
  played.checksums = shown.Entries();
  played.track = ghost.Track();
  played.fieldLeft = h.game.form.Picture1.left;
  played.fieldTop = h.game.form.Picture1.top;
  played.boxes = h.platform.MessageBoxes();
  return played;
}

bool Within(Rect inner, Rect outer) {
  return inner.x >= outer.x && inner.y >= outer.y &&
         inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

TEST(Ghost, ThePlayfieldIsTheSameWithTheGhostOnAndItShowsOnlyInTheWindowsPicture) {
  Scene ghostOn = With(true, BestRun());
  const Played boxes = Play(ghostOn);
  for (const std::optional<OutlineBlock>& ghost : boxes.ghost) {
    ghostOn.apart.push_back(ghost ? ghost->Box() : Rect{});
  }
  Scene ghostOff = With(false, BestRun());
  ghostOff.apart = ghostOn.apart;
  const Played on = Play(ghostOn);
  const Played off = Play(ghostOff);
  ASSERT_EQ(on.checksums.size(), off.checksums.size());
  for (size_t i = 0; i < on.checksums.size(); ++i) {
    ASSERT_EQ(on.checksums[i], off.checksums[i]) << "the playfield differs at refresh " << i;
  }
  ASSERT_EQ(on.outside.size(), off.outside.size());
  ASSERT_GE(on.outside.size(), static_cast<size_t>(kCloseFrame - 1));
  EXPECT_GT(on.track.size(), static_cast<size_t>(kCloseFrame)) << "the best run is far longer";
  EXPECT_TRUE(off.track.empty()) << "the ghost off works nothing out";

  int shownAt = 0;
  int hiddenAt = 0;
  for (size_t i = 0; i < on.outside.size(); ++i) {
    SCOPED_TRACE("refresh " + std::to_string(i + 1));
    EXPECT_EQ(on.outside[i], off.outside[i]) << "the picture differs outside the ghost's box";
    const std::optional<OutlineBlock>& ghost = on.ghost[i];
    ASSERT_EQ(on.inside[i].size(), off.inside[i].size());
    size_t pixels = 0;
    for (size_t p = 0; p < on.inside[i].size(); ++p) {
      pixels += on.inside[i][p] != off.inside[i][p] ? 1U : 0U;
    }
    if (!ghost) {
      EXPECT_EQ(pixels, 0U);
      ++hiddenAt;
      continue;
    }
    const GhostPlace& place = on.track[i];
    // Where the best run's figure was at this refresh of its run, ahead by the distance it led.
    EXPECT_EQ(ghost->left, on.fieldLeft + place.playerX + place.distance - on.distances[i]);
    EXPECT_EQ(ghost->top, on.fieldTop + place.playerY);
    EXPECT_GT(pixels, 0U) << "the ghost shows";
    // A thin line at the output's resolution: far fewer pixels than its box holds.
    EXPECT_LT(pixels, on.inside[i].size() / 2);
    ++shownAt;
  }
  EXPECT_GT(shownAt, 50) << "the ghost walks ahead in the playfield";
  EXPECT_GT(hiddenAt, 50) << "and leaves it at the right as its cave scrolls";
}

// The place of the ghost: the best run's figure where it was, shifted by how far ahead it was.
TEST(Ghost, TheOutlineLiesWhereTheBestRunsFigureWasAheadByTheDistanceItLed) {
  testing::QuietGame q;
  const Form1& form = q.g.form;
  struct Case {
    GhostPlace place;
    int16_t nowDistance;
    std::optional<int> left;  // none: hidden
  };
  const int field = form.Picture1.left;
  const std::vector<Case> cases = {
      {{150, 100, 0, 1, 0}, 0, field + 150},
      {{250, 100, 40, 1, 1}, 10, field + 280},    // 30 m ahead
      {{150, 100, 10, -1, 0}, 40, field + 120},   // 30 m behind
      {{280, 100, 1000, 1, 0}, 0, std::nullopt},  // far ahead, past the playfield
      {{20, 100, 0, -1, 0}, 500, std::nullopt},   // far behind
      {{-2, 100, 0, 1, 0}, 0, field - 2},         // partly in: clipped, still shown
  };
  for (const Case& c : cases) {
    const std::optional<OutlineBlock> outline = GhostOutline(form, c.place, c.nowDistance);
    ASSERT_EQ(outline.has_value(), c.left.has_value()) << c.place.playerX;
    if (!outline) {
      continue;
    }
    EXPECT_EQ(outline->left, *c.left);
    EXPECT_EQ(outline->top, form.Picture1.top + c.place.playerY);
    EXPECT_TRUE(Within(outline->Box(), {form.Picture1.left, form.Picture1.top, form.Picture1.width,
                                        form.Picture1.height}));
    const PictureBox& sprite = c.place.facing == -1
                                   ? form.PLeft(static_cast<size_t>(c.place.animFrame))
                                   : form.PRight(static_cast<size_t>(c.place.animFrame));
    size_t ink = 0;
    for (int y = 0; y < outline->height; ++y) {
      for (int x = 0; x < outline->width; ++x) {
        const bool in = outline->mask[static_cast<size_t>(y) * static_cast<size_t>(outline->width) +
                                      static_cast<size_t>(x)] != 0;
        EXPECT_EQ(in, sprite.surface.GetPixel(x, y) != kBlack);
        ink += in ? 1 : 0;
      }
    }
    EXPECT_GT(ink, 0U);
  }
}

// The changed-boxes repaint brings the window to what a whole repaint of each frame shows: the
// places the ghost left are painted again too.
TEST(Ghost, TheChangedBoxesRepaintShowsWhatAWholeRepaintShows) {
  const Played boxes = Play(With(true, BestRun()));
  Scene whole = With(true, BestRun());
  whole.paintWhole = true;
  const Played painted = Play(whole);
  EXPECT_EQ(boxes.outside, painted.outside);
  EXPECT_EQ(std::count_if(boxes.ghost.begin(), boxes.ghost.end(),
                          [](const std::optional<OutlineBlock>& g) { return g.has_value(); }),
            std::count_if(painted.ghost.begin(), painted.ghost.end(),
                          [](const std::optional<OutlineBlock>& g) { return g.has_value(); }));
}

// No best run, or one that is not genuine: no ghost, the same pictures as with it off, no box.
TEST(Ghost, AMissingOrBadBestRunGivesNoGhost) {
  const std::string best = BestRun();
  std::string claimsMore = best;
  claimsMore.replace(claimsMore.find("distance 5974"), 13, "distance 5990");
  struct Case {
    const char* what;
    std::optional<std::string> bytes;
    bool folder;
  };
  const std::vector<Case> cases = {
      {"no file", std::nullopt, false},
      {"an empty file", std::string(), false},
      {"not a replay", std::string("\x89PNG\r\n\x1a\n"), false},
      {"cut short", best.substr(0, best.size() / 2), false},
      {"a distance it does not reach", claimsMore, false},
      {"a folder", std::nullopt, true},
  };
  // Long enough for the best run's figure to be well inside the playfield, had it a ghost.
  constexpr int kShortRun = 120;
  Scene withNone = With(false, std::nullopt);
  withNone.closeFrame = kShortRun;
  const Played off = Play(withNone);
  for (const Case& c : cases) {
    Scene setup = With(true, c.bytes);
    setup.bestIsAFolder = c.folder;
    setup.closeFrame = kShortRun;
    const Played on = Play(setup);
    EXPECT_TRUE(on.track.empty()) << c.what;
    EXPECT_TRUE(on.boxes.empty()) << c.what;
    EXPECT_EQ(on.checksums, off.checksums) << c.what;
    EXPECT_EQ(on.outside, off.outside) << c.what;
  }
}

}  // namespace
}  // namespace sorvane::sim
