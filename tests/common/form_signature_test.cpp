// Every change that shows in the composed frame changes the form's signature.
#include "platform/common/form_signature.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/harness/headless_platform.h"

namespace sorvane {
namespace {

// Loads the title form, takes its signature, changes one thing and takes it again. The first test
// demands a new signature for each listed change to surfaces, labels or frames; the second demands
// the same one after changes to the window caption and to PKairo, which the composed frame does
// not show.
TEST(FormSignature, ChangesWithEverythingThatIsDrawn) {
  struct Case {
    std::string name;
    std::function<void(Form1&)> change;
  };
  // A change has to leave a value other than the loaded one, or the signature rightly stays and
  // the case fails; hence the appended "!" and the top moved by one.
  const std::vector<Case> cases = {
      {"playfield pixel", [](Form1& f) { f.Picture1.surface.SetPixel(3, 3, kBlue); }},
      {"progress bar clear", [](Form1& f) { f.Picture2.surface.Clear(); }},
      {"playfield hidden", [](Form1& f) { f.Picture1.visible = false; }},
      {"form background", [](Form1& f) { f.backColor = kWhite; }},
      {"message caption", [](Form1& f) { f.LMsg.caption += "!"; }},
      {"message hidden", [](Form1& f) { f.LMsg.visible = false; }},
      {"message colour", [](Form1& f) { f.LMsg.foreColor = kRed; }},
      {"status label text", [](Form1& f) { f.Label1(1).caption = "12m"; }},
      {"status label colour", [](Form1& f) { f.Label1(0).foreColor = kRed; }},
      {"status label back colour", [](Form1& f) { f.Label1(0).backColor = kRed; }},
      {"entry highlight", [](Form1& f) { f.LStart(0).foreColor = kWhite; }},
      {"entry shown", [](Form1& f) { f.LStart(1).visible = true; }},
      {"entry moved", [](Form1& f) { f.LStart(1).top += 1; }},
      {"frame highlight", [](Form1& f) { f.Shape1(0).borderColor = kWhite; }},
      {"frame shown", [](Form1& f) { f.Shape1(1).visible = true; }},
      {"label alignment", [](Form1& f) { f.Label1(2).alignment = Alignment::kCentre; }},
      {"label transparency", [](Form1& f) { f.Label1(2).transparent = true; }},
  };
  for (const Case& c : cases) {
    // A fresh game for each case, so that no earlier change hides or stands in for this one.
    testing::HeadlessGame game;
    game.Load();
    const FormSignature before = SignatureOf(game.game.form);
    // Without this check a signature that differed at every call would pass the comparison below.
    EXPECT_EQ(SignatureOf(game.game.form), before) << c.name;
    c.change(game.game.form);
    EXPECT_NE(SignatureOf(game.game.form), before) << c.name;
  }
}

TEST(FormSignature, TheCaptionAndTheHiddenImagesAreNotPartOfTheFrame) {
  testing::HeadlessGame game;
  game.Load();
  const FormSignature before = SignatureOf(game.game.form);
  game.game.form.caption = "other";
  game.game.form.PKairo.surface.SetPixel(0, 0, kBlue);
  EXPECT_EQ(SignatureOf(game.game.form), before);
}

}  // namespace
}  // namespace sorvane
