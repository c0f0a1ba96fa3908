// settings.ini: what a file gives, which files are refused with one line, and the written file
// reading back as the settings it was written from.
#include "platform/common/shell_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sorvane {
namespace {

TEST(Settings, FileValuesAndTheDefaultsForTheRest) {
  const SettingsReading reading = ParseSettings(
      "\xEF\xBB\xBF; made by hand\r\n"
      "[Window]\r\n"
      "  Fullscreen = yes  \r\n"
      "scale=3 ; inline comment\r\n"
      "\n"
      "[sound]\n"
      "volume = 40\n"
      "[game]\n"
      "language = EN\n"
      "# unknown keys and sections are left alone\n"
      "colour = blue\n"
      "[future]\n"
      "scale = banana\n");
  ASSERT_EQ(reading.error, "");
  EXPECT_TRUE(reading.settings.fullscreen);
  EXPECT_EQ(reading.settings.scale, 3);
  EXPECT_EQ(reading.settings.volume, 40);
  EXPECT_FALSE(reading.settings.muted);
  EXPECT_EQ(reading.settings.language, Language::kEnglish);
  EXPECT_FALSE(reading.settings.reducedFlashing);
}

TEST(Settings, AnyBadLineGivesTheDefaultsAndNamesTheLine) {
  struct Case {
    std::string text;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"[window]\nscale = 0\n", "line 2: scale must be auto or a whole number from 1 to 16"},
      {"[window]\nscale = 17\n", "line 2: scale"},
      {"[window]\nscale = 2.5\n", "line 2: scale"},
      {"[window]\nscale =\n", "line 2: scale"},
      {"[window]\nfullscreen = maybe\n", "line 2: fullscreen must be true or false"},
      {"[sound]\nvolume = 101\n", "line 2: volume must be a whole number from 0 to 100"},
      {"[sound]\nvolume = -5\n", "line 2: volume"},
      {"[sound]\nmute = 2\n", "line 2: mute must be true or false"},
      {"[game]\nlanguage = fr\n", "line 2: language must be ja or en"},
      {"[game]\nreduced-flashing = \n", "line 2: reduced-flashing must be true or false"},
      {"[sound]\nvolume 40\n", "line 2: expected key = value"},
      {"= 40\n", "line 1: expected key = value"},
      {"[sound\n", "line 1: a section header is [name]"},
      {"[]\n", "line 1: a section header is [name]"},
      {"[ ]\n", "line 1: a section header is [name]"},
      {std::string("[sound]\nmute = tr") + '\0' + "ue\n", "line 2: mute must be true or false"},
      {"\x89PNG\r\n\x1a\n", "line 1: expected key = value"},
  };
  for (const Case& c : cases) {
    const SettingsReading reading = ParseSettings(c.text);
    EXPECT_EQ(reading.settings, ShellSettings{}) << c.text;
    EXPECT_NE(reading.error.find(c.error), std::string::npos) << c.text << " -> " << reading.error;
  }
}

TEST(Settings, WrittenFileReadsBackEqual) {
  std::vector<ShellSettings> all(4);
  all[1].fullscreen = true;
  all[1].scale = 16;
  all[1].volume = 0;
  all[1].muted = true;
  all[1].language = Language::kEnglish;
  all[1].reducedFlashing = true;
  all[2].scale = 1;
  all[2].volume = 70;
  all[3].muted = true;
  for (const ShellSettings& settings : all) {
    const SettingsReading reading = ParseSettings(FormatSettings(settings));
    EXPECT_EQ(reading.error, "");
    EXPECT_EQ(reading.settings, settings);
  }
  EXPECT_EQ(ParseSettings("").settings, ShellSettings{});
}

TEST(Settings, WhatThePlatformFoundGivesOneLineOrNone) {
  const std::string path = "/home/p/.config/sorvane/settings.ini";
  const SettingsReading missing = ReadSettings({SettingsBytes::Kind::kMissing, ""}, path);
  EXPECT_EQ(missing.error, "");
  EXPECT_EQ(missing.settings, ShellSettings{});

  const SettingsReading good =
      ReadSettings({SettingsBytes::Kind::kRead, "[sound]\nmute = true\n"}, path);
  EXPECT_EQ(good.error, "");
  EXPECT_TRUE(good.settings.muted);

  for (const SettingsBytes& found :
       {SettingsBytes{SettingsBytes::Kind::kTooLarge, ""},
        SettingsBytes{SettingsBytes::Kind::kUnreadable, ""},
        SettingsBytes{SettingsBytes::Kind::kRead, "[sound]\nmute = true\nvolume = loud\n"}}) {
    const SettingsReading bad = ReadSettings(found, path);
    EXPECT_EQ(bad.settings, ShellSettings{});
    EXPECT_TRUE(bad.error.starts_with("sorvane: settings file " + path + " ignored ("))
        << bad.error;
    EXPECT_TRUE(bad.error.ends_with("); using the defaults")) << bad.error;
    EXPECT_EQ(bad.error.find('\n'), std::string::npos);
  }
}

TEST(Volume, StepsStopAtTheEndsAndTheGainRisesWithThem) {
  EXPECT_EQ(VolumeStepped(100, 1), 100);
  EXPECT_EQ(VolumeStepped(100, -1), 90);
  EXPECT_EQ(VolumeStepped(5, -1), 0);
  EXPECT_EQ(VolumeStepped(0, -1), 0);
  EXPECT_EQ(VolumeStepped(95, 1), 100);
  EXPECT_DOUBLE_EQ(VolumeGain(100, false), 1.0);
  EXPECT_DOUBLE_EQ(VolumeGain(0, false), 0.0);
  EXPECT_DOUBLE_EQ(VolumeGain(100, true), 0.0);
  double previous = -1;
  for (int volume = 0; volume <= kMaxVolume; volume += kVolumeStep) {
    EXPECT_GT(VolumeGain(volume, false), previous) << volume;
    previous = VolumeGain(volume, false);
  }
}

}  // namespace
}  // namespace sorvane
