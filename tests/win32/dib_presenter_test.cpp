// The Win32 screen painted as the shell paints it, its rectangles copied into a bitmap in the
// window's place: after every frame the bitmap holds the whole frame exactly, letterbox included.
#include "platform/win32/dib_presenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>

#include "tests/harness/screen_checks.h"

namespace sorvane {
namespace {

// A client area of the size given, read back pixel by pixel.
class BitmapTarget final : public DibTarget {
 public:
  // A constructor cannot use a fatal assertion, so a bitmap that fails to be made is recorded as a
  // failure and construction goes on.
  explicit BitmapTarget(SIZE size) : size_(size) { EXPECT_TRUE(bitmap_.Make(size.cx, size.cy)); }
  SIZE Size() override { return size_; }
  HDC GetDc() override { return bitmap_.Dc(); }
  // The device context stays with the bitmap, so nothing is released. GDI may batch its drawing,
  // and the flush finishes it before Pixel reads the memory directly.
  void ReleaseDc(HDC /*dc*/) override { GdiFlush(); }

  // Rows lie one after another from the top without padding, one 32-bit value per pixel with red
  // above green above blue. 0x00FF0000 therefore reads as pure red, and the top byte is ignored.
  Color Pixel(int x, int y) const {
    const uint32_t p = bitmap_.Bits()[(static_cast<size_t>(y) * static_cast<size_t>(size_.cx)) +
                                      static_cast<size_t>(x)];
    return Rgb((p >> 16) & 0xFFU, (p >> 8) & 0xFFU, p & 0xFFU);
  }
  void Fill(uint32_t pixel) {
    std::fill_n(bitmap_.Bits(), static_cast<size_t>(size_.cx) * static_cast<size_t>(size_.cy),
                pixel);
  }

 private:
  SIZE size_;
  DibBitmap bitmap_;
};

struct ClientArea {
  const char* name;
  SIZE size;
};
// GoogleTest finds this by its name and argument type, and prints the size in place of the
// struct's raw bytes.
void PrintTo(const ClientArea& area, std::ostream* os) {
  *os << area.size.cx << " x " << area.size.cy;
}

class DibScreen : public ::testing::TestWithParam<ClientArea> {
 protected:
  testing::ScreenUnderTest Under() {
    return {presenter, [this](const Frame& frame) {
              return testing::WrongScreenPixels(
                  frame, presenter.CurrentPlacement(),
                  [this](int x, int y) { return target.Pixel(x, y); });
            }};
  }

  // The presenter is built from the other two, so it must be declared after them: members are
  // constructed in this order and destroyed in reverse.
  BitmapTarget target{GetParam().size};
  ScaledGdiText text;
  DibPresenter presenter{text, target};
};

TEST_P(DibScreen, EveryFrameOfASequenceIsShownExactlyAChangeTakenBackIncluded) {
  testing::ExpectEveryFrameOfASequenceShownExactly(Under());
}

TEST_P(DibScreen, FramesHandedInWithTheirComposedBoxesAreShownExactly) {
  testing::ExpectFramesWithTheirComposedBoxesShownExactly(Under());
}

TEST_P(DibScreen, RandomFramesHandedInWithTheirBoxesAreShownExactly) {
  testing::ExpectRandomFramesWithTheirBoxesShownExactly(Under(), 1);
}

TEST_P(DibScreen, AfterAResetTheWholeFrameIsSentAgain) {
  testing::ExpectTheWholeFrameAfterAReset(
      Under(), [this] { presenter.Reset(); },
      [this] { target.Fill(0x00FF0000U); });  // what an uncovered window may hold
}

// The first area is filled completely. The second leaves 11 columns and 6 rows over at scale 2,
// and the odd 11 cannot be split into equal borders.
const ClientArea kClientAreas[] = {
    {"ThreeTimesTheFrame", {3 * kClientWidth, 3 * kClientHeight}},
    {"TwiceTheFrameInABorder", {2 * kClientWidth + 11, 2 * kClientHeight + 6}},
};

INSTANTIATE_TEST_SUITE_P(ClientAreas, DibScreen, ::testing::ValuesIn(kClientAreas),
                         [](const ::testing::TestParamInfo<ClientArea>& area) {
                           // Test names may hold only letters, digits and underscores, hence a
                           // name of its own for each area.
                           return std::string(area.param.name);
                         });

}  // namespace
}  // namespace sorvane
