// Game over: the menu after each death, the tries, the best distance, and the hover highlight.
#include "game/game_over.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/events.h"
#include "game/freeze.h"
#include "game/high_score.h"
#include "game/run.h"
#include "tests/harness/headless_platform.h"

namespace sorvane {
namespace {

using testing::Click;
using testing::HeadlessGame;

// Plays the game-over menu on a headless game and checks what the form shows, the tries left and
// the best distance. Menu() copies these into a MenuState, whose defaulted equality compares every
// field, so one expectation covers the entire menu. The tests reach the menu through the run loop,
// through PrepareRun and then Freeze, or by calling ShowGameOver on a prepared state; the last two
// follow the entries' highlight colours. Each test builds its own MenuGame, so no form, state or
// score folder carries over.
struct MenuState {
  bool start;
  bool startFrame;
  bool cont;
  bool contFrame;
  std::string message;  // empty while the message label is hidden
  int16_t triesLeft;

  bool operator==(const MenuState&) const = default;
};

std::ostream& operator<<(std::ostream& os, const MenuState& m) {
  return os << "{start " << m.start << "/" << m.startFrame << ", continue " << m.cont << "/"
            << m.contFrame << ", tries " << m.triesLeft << ", '" << m.message << "'}";
}

// A hidden label gives an empty message whatever its caption holds, so a test that cares about the
// caption of a hidden label must read it from the form.
MenuState Menu(const Game& g) {
  const Form1& f = g.form;
  return {f.LStart(0).visible,
          f.Shape1(0).visible,
          f.LStart(1).visible,
          f.Shape1(1).visible,
          f.LMsg.visible ? f.LMsg.caption : std::string(),
          g.state.TriesLeft};
}

// The harness's quiet game spawns neither icicles nor hand warmers, so a run ends only by cold.
struct MenuGame {
  std::filesystem::path ScoreFile() const { return h.platform.dataDir / "sorvane.ini"; }

  testing::QuietGame q;
  HeadlessGame& h = q.h;
  Game& g = q.g;
};

TEST(GameOverMenu, AWholeGameOfTwoTriesThroughTheRunLoop) {
  MenuGame m;
  std::vector<MenuState> afterDeaths;
  // Runs after every event processing, so the same menu is seen many times and is kept only when
  // it differs from the last one kept. Two equal menus in a row would count once; here the tries,
  // 1 and then 0, keep the deaths apart.
  m.h.platform.onPump = [&] {
    if (m.g.state.RunOver == kTrue && m.g.runActive &&
        (afterDeaths.empty() || afterDeaths.back() != Menu(m.g))) {
      afterDeaths.push_back(Menu(m.g));
    }
  };
  // Each run freezes on its 19th tick (36.5 - 19 x 0.35 < 30), 4 s + 950 frames after its click.
  m.h.platform.At(30000, Click(1));
  // The click must come after the first death and the close after the second, or a run would be
  // cut short and the frame count below would not hold.
  m.h.platform.CloseAt(60000);
  const MenuState titleScreen = Menu(m.g);

  EXPECT_TRUE(m.h.RunUntilExit([&] {
    LStartMouseDown(m.g, 0);
    RunIdle(m.g);
  }));

  EXPECT_EQ(titleScreen.start, true);
  EXPECT_EQ(titleScreen.cont, false);
  const std::vector<MenuState> expected = {
      {true, true, true, true, "[ Game Over ]\r\nScore : 0\r\nHighScore : 0", 1},
      {true, true, false, false, "[ Game Over ]\r\nHighScore : 0", 0},
  };
  EXPECT_EQ(afterDeaths, expected);
  // 19 ticks of 50 frames make the 950 of one run; the menus and the waits before the runs add no
  // refresh.
  EXPECT_EQ(m.h.platform.Frames(), 2 * 950);
}

TEST(GameOverMenu, ScoreMessageBestDistanceAndTheLastTry) {
  MenuGame m;
  GameState& s = m.g.state;
  s.HighScore = 400;

  PrepareRun(m.g, 0);
  s.Distance = 700;
  Freeze(m.g);
  EXPECT_EQ(Menu(m.g), (MenuState{true, true, true, true,
                                  "[ Game Over ]\r\nScore : 700\r\nHighScore : 400", 1}))
      << "the new best shows under Score while HighScore shows the old one";
  EXPECT_EQ(s.HighScore, 700);

  PrepareRun(m.g, 1);
  EXPECT_EQ(s.Distance, 700) << "continue resumes at the same distance";
  EXPECT_EQ(Menu(m.g).message, "");
  s.Distance = 950;
  Freeze(m.g);
  EXPECT_EQ(Menu(m.g),
            (MenuState{true, true, false, false, "[ Game Over ]\r\nHighScore : 700", 0}));
  EXPECT_EQ(s.HighScore, 700) << "the last try's distance is not recorded";

  PrepareRun(m.g, 1);
  EXPECT_EQ(s.TriesLeft, 2) << "Continue with no tries left starts a new game";
  EXPECT_EQ(s.Distance, 0);
}

TEST(GameOverMenu, NewBestIsSavedAndATieSavesNothing) {
  struct Case {
    int16_t distance;
    int16_t highScore;
    bool saved;
  };
  // The three cases pin the comparison as strict: 700 beats 400, while 700 against 700 and 699
  // against 700 leave both the file and the best untouched.
  for (const Case c : {Case{700, 400, true}, Case{700, 700, false}, Case{699, 700, false}}) {
    MenuGame m;
    // Start-up may already have written a score file, and then its existence would prove nothing
    // about ShowGameOver.
    std::filesystem::remove(m.ScoreFile());
    m.g.state.TriesLeft = 2;
    m.g.state.HighScore = c.highScore;
    m.g.state.Distance = c.distance;
    ShowGameOver(m.g);
    EXPECT_EQ(std::filesystem::exists(m.ScoreFile()), c.saved) << c.distance;
    EXPECT_EQ(m.g.state.HighScore, c.saved ? c.distance : c.highScore) << c.distance;
    if (c.saved) {
      EXPECT_EQ(LoadHighScore(m.g), c.distance);
    }
  }
}

TEST(GameOverMenu, WithNoTriesLeftOnlyShowsTheMenu) {
  MenuGame m;
  GameState& s = m.g.state;
  s.TriesLeft = 0;
  // 900 would beat 100 if a try were left, so the unchanged best and the absent file below show
  // that zero tries skips the recording.
  s.Distance = 900;
  s.HighScore = 100;
  // A marker caption, checked on the label itself, because Menu() could not show a change to it
  // while the label is hidden.
  m.g.form.LMsg.caption = "before";
  m.g.form.LMsg.visible = false;
  std::filesystem::remove(m.ScoreFile());

  ShowGameOver(m.g);
  EXPECT_EQ(Menu(m.g), (MenuState{true, true, true, true, "", 0}));
  EXPECT_EQ(m.g.form.LMsg.caption, "before");
  EXPECT_EQ(s.HighScore, 100);
  EXPECT_FALSE(std::filesystem::exists(m.ScoreFile()));

  // Continue is offered, but with no tries left it begins a new game.
  PrepareRun(m.g, 1);
  EXPECT_EQ(s.TriesLeft, 2);
  EXPECT_EQ(s.Distance, 0);
}

TEST(MenuHighlight, EntryTurnsWhiteAndTheFormBackgroundResetsBoth) {
  MenuGame m;
  const Form1& f = m.g.form;
  // Reads the form anew at each call, in the order text then frame, entry 0 then entry 1.
  auto colours = [&] {
    return std::vector<Color>{f.LStart(0).foreColor, f.Shape1(0).borderColor, f.LStart(1).foreColor,
                              f.Shape1(1).borderColor};
  };
  const std::vector<Color> bothGrey = {kGrey, kGrey, kGrey, kGrey};
  ASSERT_EQ(colours(), bothGrey);
  ASSERT_FALSE(f.LStart(1).visible);

  LStartMouseMove(m.g, 0);
  EXPECT_EQ(colours(), (std::vector<Color>{kWhite, kWhite, kGrey, kGrey}));
  // Straight across to the other entry, with no move over the background: both stay white.
  LStartMouseMove(m.g, 1);
  EXPECT_EQ(colours(), (std::vector<Color>{kWhite, kWhite, kWhite, kWhite}));
  FormMouseMove(m.g);
  EXPECT_EQ(colours(), bothGrey) << "the hidden Continue is reset as well";

  // Through the window's events, as the pointer delivers them.
  DispatchEvent(m.g, testing::HoverEntry(1));
  EXPECT_EQ(colours(), (std::vector<Color>{kGrey, kGrey, kWhite, kWhite}));
  DispatchEvent(m.g, testing::HoverForm());
  EXPECT_EQ(colours(), bothGrey);
}

TEST(MenuHighlight, ClickedEntryStaysWhiteUntilTheBackgroundIsCrossed) {
  MenuGame m;
  m.g.state.TriesLeft = 2;
  // No move over the background follows, so the white seen at the end shows that neither
  // PrepareRun nor ShowGameOver resets the colours.
  LStartMouseMove(m.g, 0);
  PrepareRun(m.g, 0);
  m.g.state.Distance = 10;
  ShowGameOver(m.g);
  EXPECT_EQ(m.g.form.LStart(0).foreColor, kWhite);
  EXPECT_EQ(m.g.form.Shape1(0).borderColor, kWhite);
  EXPECT_EQ(m.g.form.LStart(1).foreColor, kGrey);
}

}  // namespace
}  // namespace sorvane
