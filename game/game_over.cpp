// Game over: menu and message after a death, tries, the best distance, and the hover highlight.
#include "game/game_over.h"

#include <string>

#include "game/high_score.h"

namespace sorvane {
namespace {

constexpr size_t kStartEntry = 0;
constexpr size_t kContinueEntry = 1;

void SetEntryColour(Game& g, size_t index, Color colour) {
  g.form.Shape1(index).borderColor = colour;
  g.form.LStart(index).foreColor = colour;
}

}  // namespace

void ShowGameOver(Game& g) {
  GameState& s = g.state;
  Form1& f = g.form;

  f.LStart(kStartEntry).visible = true;
  f.LStart(kContinueEntry).visible = true;
  f.Shape1(kStartEntry).visible = true;
  f.Shape1(kContinueEntry).visible = true;
  if (s.TriesLeft == 0) {
    return;
  }
  if (g.runWatcher != nullptr) {
    g.runWatcher->RunScored(s.Distance);
  }

  // The high score shown is the one from before this death.
  const std::string highScoreLine = "HighScore : " + std::to_string(s.HighScore);
  f.LMsg.caption =
      "[ Game Over ]" + s.CrLf + "Score : " + std::to_string(s.Distance) + s.CrLf + highScoreLine;
  f.LMsg.visible = true;

  s.TriesLeft = static_cast<int16_t>(s.TriesLeft - 1);
  if (s.TriesLeft == 0) {
    // The last try's distance is neither shown nor recorded.
    f.LMsg.caption = "[ Game Over ]" + s.CrLf + highScoreLine;
    f.LStart(kContinueEntry).visible = false;
    f.Shape1(kContinueEntry).visible = false;
  } else if (s.Distance > s.HighScore) {
    s.HighScore = s.Distance;
    SaveHighScore(g, std::to_string(s.Distance));
  }
}

void LStartMouseMove(Game& g, int index) {
  const auto entry = static_cast<size_t>(index);
  if (g.form.Shape1(entry).borderColor != kWhite) {
    SetEntryColour(g, entry, kWhite);
  }
}

void FormMouseMove(Game& g) {
  // Hidden entries are reset too, so a Continue that reappears later starts grey.
  for (size_t i = kStartEntry; i <= kContinueEntry; ++i) {
    if (g.form.Shape1(i).borderColor != kGrey) {
      SetEntryColour(g, i, kGrey);
    }
  }
}

}  // namespace sorvane
