// settings.ini: what a file gives, which files are refused with one line, the written file
// reading back as the settings it was written from, and the keeper over the real file store.
#include "platform/common/shell_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/harness/file_bytes.h"
#include "tests/harness/headless_platform.h"

namespace sorvane {
namespace {

// One text holds the leniencies together: a byte order mark, mixed line ends, any case in names
// and values, spaces round both, an inline comment and yes for true. The scale under [future] is
// not the one of [window], so banana neither fails the file nor replaces the 3.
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
  EXPECT_EQ(reading.settings.reducedFlashing, std::nullopt);
  EXPECT_FALSE(reading.settings.ghost) << "a file of a version without the ghost: off";
}

// Reduced flashing tells the player's "off" from no choice, which leaves it to the system.
TEST(Settings, ReducedFlashingIsThePlayersChoiceElseTheSystemsWish) {
  // The stored column is what the file says, the other two what ReducedFlashingInForce makes of
  // it: an empty choice passes the system's wish through, while a stored false holds even where
  // less motion is asked.
  struct Case {
    const char* line;
    std::optional<bool> stored;
    bool inForceWhereLessMotionIsAsked;
    bool inForceElsewhere;
  };
  const std::vector<Case> cases = {
      {"", std::nullopt, true, false},
      {"reduced-flashing = auto\n", std::nullopt, true, false},
      {"reduced-flashing = false\n", false, false, false},
      {"reduced-flashing = true\n", true, true, true},
  };
  for (const Case& c : cases) {
    const SettingsReading reading = ParseSettings(std::string("[game]\n") + c.line);
    ASSERT_EQ(reading.error, "") << c.line;
    EXPECT_EQ(reading.settings.reducedFlashing, c.stored) << c.line;
    EXPECT_EQ(ReducedFlashingInForce(reading.settings, true), c.inForceWhereLessMotionIsAsked)
        << c.line;
    EXPECT_EQ(ReducedFlashingInForce(reading.settings, false), c.inForceElsewhere) << c.line;
    // The empty choice has to survive writing too; written as false it would come back as the
    // player's own off.
    EXPECT_EQ(ParseSettings(FormatSettings(reading.settings)).settings.reducedFlashing, c.stored)
        << c.line;
  }
}

// Nothing is kept from a file with a bad line, and the error counts lines from 1 with the section
// header included. Expected errors are matched as part of the message, so the shorter ones check
// little more than the line and the key.
TEST(Settings, AnyBadLineGivesTheDefaultsAndNamesTheLine) {
  struct Case {
    std::string text;
    std::string error;
  };
  // The key clash has no line number because it shows only once the bindings are put together:
  // jump = left meets walk-left, which is still on its default arrow. The text with a zero byte is
  // joined from std::string pieces, as a plain literal would be cut at that byte.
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
      {"[game]\nreduced-flashing = \n", "line 2: reduced-flashing must be auto, true or false"},
      {"[game]\nghost = faint\n", "line 2: ghost must be true or false"},
      {"[sound]\nvolume 40\n", "line 2: expected key = value"},
      {"= 40\n", "line 1: expected key = value"},
      {"[sound\n", "line 1: a section header is [name]"},
      {"[]\n", "line 1: a section header is [name]"},
      {"[ ]\n", "line 1: a section header is [name]"},
      {std::string("[sound]\nmute = tr") + '\0' + "ue\n", "line 2: mute must be true or false"},
      {"\x89PNG\r\n\x1a\n", "line 1: expected key = value"},
      {"[keys]\njump = f1\n", "line 2: jump must name a key the game can bind"},
      {"[keys]\nwalk-left = m\n", "line 2: walk-left must name a key"},
      {"[keys]\npause = esc\n", "line 2: pause must name a key"},
      {"[keys]\njump = left\n", "[keys]: one key is bound to two actions"},
  };
  for (const Case& c : cases) {
    const SettingsReading reading = ParseSettings(c.text);
    EXPECT_EQ(reading.settings, ShellSettings{}) << c.text;
    EXPECT_NE(reading.error.find(c.error), std::string::npos) << c.text << " -> " << reading.error;
  }
}

TEST(Settings, WrittenFileReadsBackEqual) {
  // The first entry stays at the defaults, which must survive the trip as well; the others take in
  // ends of the ranges, such as scale 1 and 16 and volume 0.
  std::vector<ShellSettings> all(4);
  all[1].fullscreen = true;
  all[1].scale = 16;
  all[1].volume = 0;
  all[1].muted = true;
  all[1].language = Language::kEnglish;
  all[1].reducedFlashing = true;
  all[1].ghost = true;
  all[2].scale = 1;
  all[2].reducedFlashing = false;
  all[2].volume = 70;
  all[3].muted = true;
  all[3].keys = WasdKeys();
  // In order: walk left, walk right, jump, pause. The four differ, since a key bound twice would
  // get the file refused when read back.
  all[2].keys.keys = {kVkPageDown, '7', kVkUp, kVkControl};
  for (const ShellSettings& settings : all) {
    const SettingsReading reading = ParseSettings(FormatSettings(settings));
    EXPECT_EQ(reading.error, "");
    EXPECT_EQ(reading.settings, settings);
  }
  EXPECT_EQ(ParseSettings("").settings, ShellSettings{});
  EXPECT_FALSE(ShellSettings{}.ghost) << "the ghost is off until the player turns it on";
  EXPECT_TRUE(ParseSettings("[GAME]\nGhost = yes\n").settings.ghost);
}

TEST(Settings, WhatTheStoreFoundGivesOneLineOrNone) {
  const std::string path = "/home/p/.config/sorvane/settings.ini";
  const auto found = [](StoredFile::Kind kind, std::string bytes, bool readable = true,
                        bool whole = true) {
    return StoredFile{kind, readable, std::move(bytes), whole};
  };
  const SettingsReading missing = ReadSettings(found(StoredFile::Kind::kMissing, ""), path);
  EXPECT_EQ(missing.error, "");
  EXPECT_EQ(missing.settings, ShellSettings{});

  const SettingsReading good =
      ReadSettings(found(StoredFile::Kind::kRegular, "[sound]\nmute = true\n"), path);
  EXPECT_EQ(good.error, "");
  EXPECT_TRUE(good.settings.muted);

  // The first holds text that would parse, yet it is refused because whole is false. In the last,
  // a good mute line comes before the bad volume and must still fall back to the default.
  for (const StoredFile& bad : {
           found(StoredFile::Kind::kRegular, "[sound]\nmute = true\n", true, false),  // too large
           found(StoredFile::Kind::kRegular, "", false),                              // unreadable
           found(StoredFile::Kind::kOther, ""),  // a folder or a pipe
           found(StoredFile::Kind::kRegular, "[sound]\nmute = true\nvolume = loud\n"),
       }) {
    const SettingsReading reading = ReadSettings(bad, path);
    EXPECT_EQ(reading.settings, ShellSettings{});
    EXPECT_TRUE(reading.error.starts_with("sorvane: settings file " + path + " ignored ("))
        << reading.error;
    EXPECT_TRUE(reading.error.ends_with("); using the defaults")) << reading.error;
    EXPECT_EQ(reading.error.find('\n'), std::string::npos);
  }
}

// The keeper on the system's real file store, in a folder of its own.
class KeptSettings : public ::testing::Test {
 protected:
  // The seed and the test name keep tests from sharing a folder, and remove_all clears what an
  // interrupted run left. Nothing is created here: tests that write bytes before any Keep make the
  // parent folder themselves, and the others begin without one.
  void SetUp() override {
    folder =
        std::filesystem::temp_directory_path() /
        ("sorvane-settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    file = folder / "sorvane" / "settings.ini";
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  testing::NativeScoreStore store;
  std::filesystem::path folder;
  std::filesystem::path file;
};

TEST_F(KeptSettings, AChangeSurvivesARestartAndOnlyWhatChangedIsWritten) {
  {
    // The inner scope ends this keeper before the second one opens the file, as a restart would.
    // Its Keep also has to create the missing folder.
    SettingsKeeper first(store, file);  // no folder yet: the defaults, silently
    EXPECT_EQ(first.Error(), "");
    EXPECT_EQ(first.Stored(), ShellSettings{});
    EXPECT_EQ(first.Keep([](ShellSettings& s) { s.muted = true; }), "");
  }
  SettingsKeeper second(store, file);
  EXPECT_EQ(second.Error(), "");
  EXPECT_TRUE(second.Stored().muted);

  // Another copy of the game changes the volume meanwhile: a later mute by the second keeps it.
  testing::WriteBytes(file, "[sound]\nvolume = 30\n[game]\nlanguage = en\n");
  // Keep takes a change to apply, not finished settings, so it can be made on what the file holds
  // now. The second keeper last saw volume 100 and Japanese; writing those back would lose the
  // other copy's 30 and English.
  EXPECT_EQ(second.Keep([](ShellSettings& s) { s.muted = false; }), "");
  const SettingsReading now = ParseSettings(testing::ReadBytes(file));
  EXPECT_EQ(now.error, "");
  EXPECT_EQ(now.settings.volume, 30);
  EXPECT_EQ(now.settings.language, Language::kEnglish);
  EXPECT_FALSE(now.settings.muted);
  EXPECT_EQ(second.Stored(), now.settings);
}

// A save rewrites only the lines whose values changed: the player's comments, the keys and
// sections this version does not know, their order and the line endings stay as they were.
TEST_F(KeptSettings, ASaveRewritesOnlyTheChangedLinesAndKeepsEverythingElse) {
  struct Case {
    const char* name;
    std::string before;
    SettingsChange change;
    std::string after;
  };
  const auto mute = [](ShellSettings& s) { s.muted = true; };
  // A rewritten value leaves its surroundings alone: indent, key spelling and the gap before the
  // comment stay when Mute=no becomes Mute=true. A new key goes after its section's last entry,
  // ahead of the blank line. A new section follows a blank line and takes the file's own CRLF,
  // which also closes a last line that had no end. A value that already means the same, such as
  // yes, is not respelled.
  const std::vector<Case> cases = {
      {"a value changed in place, its comment and the CRLF ends kept",
       "; my own notes\r\n[window]\r\nvsync = adaptive\r\nscale = 2\r\n[sound]\r\n"
       "  Mute=no   ; shh\r\nvolume = 40\r\n[controls]\r\njump = Up\r\n",
       mute,
       "; my own notes\r\n[window]\r\nvsync = adaptive\r\nscale = 2\r\n[sound]\r\n"
       "  Mute=true   ; shh\r\nvolume = 40\r\n[controls]\r\njump = Up\r\n"},
      {"a key the file lacks joins its section", "[Sound]\nvolume = 40\n\n[controls]\njump = Up\n",
       mute, "[Sound]\nvolume = 40\nmute = true\n\n[controls]\njump = Up\n"},
      {"a section the file lacks is added at its end", "; mine\r\n[controls]\r\njump = Up",
       [](ShellSettings& s) { s.fullscreen = true; },
       "; mine\r\n[controls]\r\njump = Up\r\n\r\n[window]\r\nfullscreen = true\r\n"},
      {"every line giving the key is rewritten, so the last still wins",
       "[sound]\nmute = false\n[game]\nlanguage = en\n[sound]\nmute = off\n", mute,
       "[sound]\nmute = true\n[game]\nlanguage = en\n[sound]\nmute = true\n"},
      {"a change to what the file holds already leaves it as it is",
       "[sound]\nmute = yes # kept\n[future]\nmute = banana\n", mute,
       "[sound]\nmute = yes # kept\n[future]\nmute = banana\n"},
      {"keys before any section and in unknown sections are not ours",
       "mute = no\n[controls]\nmute = no\n", mute,
       "mute = no\n[controls]\nmute = no\n\n[sound]\nmute = true\n"},
  };
  std::filesystem::create_directories(file.parent_path());
  for (const Case& c : cases) {
    testing::WriteBytes(file, c.before);
    SettingsKeeper keeper(store, file);
    ASSERT_EQ(keeper.Error(), "") << c.name;
    EXPECT_EQ(keeper.Keep(c.change), "") << c.name;
    EXPECT_EQ(testing::ReadBytes(file), c.after) << c.name;
    EXPECT_EQ(ParseSettings(c.after).settings, keeper.Stored()) << c.name;
  }
}

// The clash check has to look at the finished bindings: taken line by line, walk-left = RIGHT
// would collide with walk-right's default before the next line moves it.
TEST(Settings, KeysByNameInAnyCaseAndSwappedKeysAreOneBindingEach) {
  const SettingsReading reading =
      ParseSettings("[Keys]\nWalk-Left = RIGHT\nwalk-right = Left\njump = space\npause = Q\n");
  ASSERT_EQ(reading.error, "");
  EXPECT_EQ(reading.settings.keys.keys, (std::array<int, 4>{kVkRight, kVkLeft, kVkSpace, 'Q'}));
  ShellSettings wasd;
  wasd.keys = WasdKeys();
  // Only the differences between the two settings are written. The pause is the same in both and
  // gets no line, and the 40 stays although both settings hold volume 100.
  const std::string edited = EditedSettings("[sound]\nvolume = 40\n", ShellSettings{}, wasd);
  EXPECT_EQ(edited, "[sound]\nvolume = 40\n\n[keys]\nwalk-left = a\nwalk-right = d\njump = w\n");
  EXPECT_EQ(ParseSettings(edited).settings.keys, WasdKeys());
}

TEST_F(KeptSettings, AnyFileThereEvenOnlyACommentMeansNotTheFirstStart) {
  EXPECT_TRUE(SettingsKeeper(store, file).FirstStart());
  std::filesystem::create_directories(file.parent_path());
  // Presence alone decides: an empty file and one that fails to parse both count as an earlier
  // start.
  for (const std::string& bytes : {std::string("; just a comment\n"), std::string(),
                                   std::string("[sound]\nvolume = loud\n")}) {
    testing::WriteBytes(file, bytes);
    EXPECT_FALSE(SettingsKeeper(store, file).FirstStart()) << bytes;
  }
  std::filesystem::remove(file);
  SettingsKeeper keeper(store, file);
  EXPECT_TRUE(keeper.FirstStart());
  // What the first start keeps makes the file, so the next start is not a first one.
  EXPECT_EQ(keeper.Keep([](ShellSettings&) {}), "");
  EXPECT_FALSE(SettingsKeeper(store, file).FirstStart());
  EXPECT_FALSE(SettingsKeeper(store, std::nullopt).FirstStart()) << "no home: never a first start";
}

TEST_F(KeptSettings, ABadOrHugeFileGivesTheDefaultsOneLineAndIsNeverOverwritten) {
  std::filesystem::create_directories(file.parent_path());
  // The ELF literal is split because E is a hex digit and would be read into the escape before it.
  // The last text is a section header and one long comment; the header's 8 bytes put it past
  // kSettingsReadLimit, so only its size gets it refused.
  for (const std::string& bytes : {std::string("[sound]\nvolume = loud\n"),
                                   std::string("\x7f"
                                               "ELF\x02\x01"),
                                   "[sound]\n" + std::string(kSettingsReadLimit, ';')}) {
    testing::WriteBytes(file, bytes);
    SettingsKeeper keeper(store, file);
    EXPECT_EQ(keeper.Stored(), ShellSettings{});
    EXPECT_TRUE(keeper.Error().starts_with("sorvane: settings file " + file.string()))
        << keeper.Error();
    // Only the first failed Keep returns a message. Later ones fail quietly while their changes
    // still add up in Stored, so the mute is there after the volume change.
    const std::string failed = keeper.Keep([](ShellSettings& s) { s.muted = true; });
    EXPECT_NE(failed.find("not a settings file the game can read"), std::string::npos) << failed;
    EXPECT_EQ(keeper.Keep([](ShellSettings& s) { s.volume = 10; }), "") << "reported once";
    EXPECT_EQ(testing::ReadBytes(file), bytes);
    EXPECT_TRUE(keeper.Stored().muted);  // the change holds for this run
  }
}

TEST_F(KeptSettings, AFolderInTheFilesPlaceIsRefusedAndAHomelessGameKeepsNothing) {
  std::filesystem::create_directories(file);
  SettingsKeeper keeper(store, file);
  EXPECT_NE(keeper.Error().find("not a regular file"), std::string::npos) << keeper.Error();
  EXPECT_NE(keeper.Keep([](ShellSettings& s) { s.muted = true; }), "");
  EXPECT_TRUE(std::filesystem::is_directory(file));

  // Without a path there is nothing to read or write, and that counts as no error: Keep returns an
  // empty string and changes only the settings in memory.
  SettingsKeeper homeless(store, std::nullopt);
  EXPECT_EQ(homeless.Error(), "");
  EXPECT_EQ(homeless.Keep([](ShellSettings& s) { s.muted = true; }), "");
  EXPECT_TRUE(homeless.Stored().muted);
}

// A step is 10 and is cut off at 0 and 100, so 5 goes down to 0 and 95 up to 100.
TEST(Volume, StepsStopAtTheEndsAndTheGainRisesWithThem) {
  EXPECT_EQ(VolumeStepped(100, 1), 100);
  EXPECT_EQ(VolumeStepped(100, -1), 90);
  EXPECT_EQ(VolumeStepped(5, -1), 0);
  EXPECT_EQ(VolumeStepped(0, -1), 0);
  EXPECT_EQ(VolumeStepped(95, 1), 100);
  EXPECT_DOUBLE_EQ(VolumeGain(100, false), 1.0);
  EXPECT_DOUBLE_EQ(VolumeGain(0, false), 0.0);
  EXPECT_DOUBLE_EQ(VolumeGain(100, true), 0.0);
  // Starts below the lowest gain so that the 0.0 at volume 0 passes the strict comparison; from
  // there each step must raise the gain, with no two alike.
  double previous = -1;
  for (int volume = 0; volume <= kMaxVolume; volume += kVolumeStep) {
    EXPECT_GT(VolumeGain(volume, false), previous) << volume;
    previous = VolumeGain(volume, false);
  }
}

}  // namespace
}  // namespace sorvane
