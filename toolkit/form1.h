// The one window: its design-time layout, the embedded sprite images and mouse hit-testing.
#pragma once

#include <optional>
#include <string>

#include "toolkit/color.h"
#include "toolkit/controls.h"

namespace sorvane {

constexpr int kClientWidth = 422;
constexpr int kClientHeight = 217;

// The stock system colours of a window (black text and frames on a grey face), used until
// start-up sets the game's own.
constexpr Color kDefaultTextColor = kBlack;
constexpr Color kDefaultFrameColor = kBlack;
constexpr Color kDefaultFaceColor = kGrey;

struct Form1 {
  Form1();

  std::string caption = "Sorvane";
  Color backColor = kDefaultFaceColor;

  PictureBox Picture2;              // progress bar
  PictureBox PKairo;                // hidden hand-warmer image
  ControlArray<PictureBox> PRight;  // hidden right-facing walking frames
  ControlArray<PictureBox> PLeft;   // hidden left-facing walking frames
  PictureBox Picture1;              // the playfield
  Label LMsg;                       // inside Picture1: its position is relative to the playfield
  ControlArray<Shape> Shape1;       // frames of the menu entries
  ControlArray<Label> LStart;       // menu entries
  ControlArray<Label> Label1;       // status labels
};

// What lies under a point of the client area, as far as mouse events go.
struct MouseTarget {
  enum class Kind {
    kFormBackground,  // the form's own background, shapes included: Form1's MouseMove
    kMenuEntry,       // LStart(index)
    kOtherControl,    // pictures and other labels, which take their own (unhandled) events
  };
  Kind kind = Kind::kFormBackground;
  int index = 0;
};

MouseTarget HitTest(const Form1& form, int x, int y);

}  // namespace sorvane
