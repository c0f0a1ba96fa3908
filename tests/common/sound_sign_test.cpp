// The sound sign: its words, and that it shows for one second from the last change.
#include "platform/common/sound_sign.h"

#include <gtest/gtest.h>

namespace sorvane {
namespace {

TEST(SoundSign, ShowsTheNewVolumeOrSoundOffForOneSecondFromTheLastChange) {
  SoundSign sign;
  EXPECT_EQ(sign.TextAt(0, Language::kEnglish), std::nullopt);
  EXPECT_EQ(sign.Deadline(0), std::nullopt);
  sign.Show(70, false, 5000);
  EXPECT_EQ(sign.TextAt(5000, Language::kEnglish), "Volume 70%");
  EXPECT_EQ(sign.TextAt(5999, Language::kJapanese), "音量 70%");
  EXPECT_EQ(sign.Deadline(5500), 6000);
  EXPECT_EQ(sign.TextAt(6000, Language::kEnglish), std::nullopt);
  sign.Show(70, true, 5800);  // a second press starts the second again
  EXPECT_EQ(sign.TextAt(6500, Language::kEnglish), "sound off");
  EXPECT_EQ(sign.TextAt(6500, Language::kJapanese), "消音");
  EXPECT_EQ(sign.TextAt(6800, Language::kEnglish), std::nullopt);
  EXPECT_EQ(sign.TextAt(5700, Language::kEnglish), std::nullopt) << "before it was shown";
}

}  // namespace
}  // namespace sorvane
