// The window's Load (layout finished, state filled, high score loaded, cues opened) and Unload.
#include "game/startup.h"

#include <array>

#include "game/cue_commands.h"
#include "game/high_score.h"
#include "game/texts.h"
#include "toolkit/numeric.h"

namespace sorvane {

const char* const kVersion = "1.05";

namespace {

// The image is drawn anew from the grid of the game's language, in the design's own orange (its
// frame's corner): for Japanese the very pixels of the window's design.
void PaintKairoTag(PictureBox& picture, const KairoGrid& grid) {
  const Color orange = GetPixel(picture.surface.Hdc(), 0, 0);
  for (size_t row = 0; row < grid.size(); ++row) {
    for (size_t col = 0; col < grid[row].size(); ++col) {
      picture.surface.SetPixel(static_cast<int>(col), static_cast<int>(row),
                               grid[row][col] == '#' ? orange : kBlack);
    }
  }
}

}  // namespace

void FormLoad(Game& g) {
  GameState& s = g.state;
  Form1& f = g.form;

  s.StatusBuf = std::string(11, ' ');
  s.CrLf = "\r\n";

  f.Label1(0).backColor = kBlack;
  for (size_t i = 1; i <= 2; ++i) {
    Label& label = f.Label1.Load(i);
    label.caption.clear();
    label.top = f.Label1(0).top + 20 * static_cast<int>(i);
    label.foreColor = kWhite;
    label.visible = true;
  }
  f.backColor = kBlack;

  s.HighScore = LoadHighScore(g);

  f.caption = std::string("Sorvane ") + kVersion;
  f.LMsg.caption = f.caption + s.CrLf + s.CrLf + "HighScore : " + std::to_string(s.HighScore);
  if (s.HighScore == 6000) {
    f.LMsg.caption += Text(g, TextId::kEscapedMark);
  }

  f.LStart(0).foreColor = kGrey;
  f.Shape1(0).borderColor = kGrey;
  Label& continueEntry = f.LStart.Load(1);
  Shape& continueFrame = f.Shape1.Load(1);
  continueEntry.top = f.LStart(0).top + 20;
  continueEntry.caption = "Continue";
  continueFrame.top = continueEntry.top - 2;

  s.CharW = static_cast<int16_t>(RoundHalfEven(f.PLeft(0).width));
  s.CharH = static_cast<int16_t>(RoundHalfEven(f.PLeft(0).height));
  s.KairoW = static_cast<int16_t>(RoundHalfEven(f.PKairo.width));
  s.KairoH = static_cast<int16_t>(RoundHalfEven(f.PKairo.height));
  s.FieldW = static_cast<int16_t>(RoundHalfEven(f.Picture1.width));
  s.FieldH = static_cast<int16_t>(RoundHalfEven(f.Picture1.height));
  PaintKairoTag(f.PKairo, KairoTag(g.options.language));
  s.KairoKeyColor = GetPixel(f.PKairo.surface.Hdc(), 0, 0);

  OpenSoundCues(g);
}

void FormUnload(Game& g) { CloseSoundCues(g); }

}  // namespace sorvane
