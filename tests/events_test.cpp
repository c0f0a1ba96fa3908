// Event processing and the idle loop: a close ends the program wherever it comes, a click on
// the menu starts a run.
#include "game/events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/run.h"
#include "tests/harness/headless_platform.h"

namespace sorvane {
namespace {

using testing::Click;
using testing::QuietGame;

struct CloseCase {
  const char* name;
  bool byFrame;
  int at;  // virtual ms or frame number
  int64_t expectedNow;
  int expectedFrames;
};

TEST(Close, EndsTheProgramAtOnceWhereverTheRunIs) {
  const std::vector<CloseCase> cases = {
      {"during the intro", false, 1500, 1500, 0},
      {"in the running loop", true, 12, 4000 + 11 * 20, 12},
      {"during a frame pause", false, 4000 + 5 * 20 + 7, 4000 + 5 * 20 + 7, 6},
  };
  for (const CloseCase& c : cases) {
    QuietGame q;
    if (c.byFrame) {
      q.h.platform.CloseAtFrame(c.at);
    } else {
      q.h.platform.CloseAt(c.at);
    }
    const bool closed = q.h.RunUntilExit([&] { LStartMouseDown(q.g, 0); });
    EXPECT_TRUE(closed) << c.name;
    EXPECT_EQ(q.h.platform.NowMs(), c.expectedNow) << c.name;
    EXPECT_EQ(q.h.platform.Frames(), c.expectedFrames) << c.name;
    // Unload closes the five cues last.
    const std::vector<std::string>& cmds = q.h.sound.commands;
    ASSERT_GE(cmds.size(), 5U) << c.name;
    EXPECT_EQ(std::vector<std::string>(cmds.end() - 5, cmds.end()),
              (std::vector<std::string>{"close ice", "close hot", "close freeze", "close bomb",
                                        "close ju-"}))
        << c.name;
  }
}

TEST(Close, OnTheTitleScreenEndsTheIdleLoop) {
  QuietGame q;
  q.h.platform.traceCalls = true;
  q.h.platform.CloseAt(10000);
  EXPECT_TRUE(q.h.RunUntilExit([&] { RunIdle(q.g); }));
  EXPECT_EQ(q.h.platform.Frames(), 0);
  // The idle loop waits, then takes what the wait brought: here the close.
  EXPECT_EQ(q.h.platform.Calls(), (std::vector<std::string>{"wait", "events"}));
}

TEST(Idle, AClickOnStartRunsAGameFromTheMenu) {
  QuietGame q;
  q.h.platform.At(500, Click(0));
  q.h.platform.CloseAtFrame(3);
  EXPECT_TRUE(q.h.RunUntilExit([&] { RunIdle(q.g); }));
  EXPECT_EQ(q.h.platform.Frames(), 3);
  EXPECT_EQ(q.g.state.TriesLeft, 2);
}

}  // namespace
}  // namespace sorvane
