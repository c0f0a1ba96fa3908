// The desktops' animation switches as their files hold them, and which file decides.
#include "platform/common/desktop_motion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/harness/file_bytes.h"

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include <sys/stat.h>
#endif

namespace sorvane {
namespace {

// Both readers get each text, so a row also checks that one desktop's key means nothing to the
// other's reader. They answer whether less motion is asked for, which turns GTK's switch round:
// gtk-enable-animations=false gives true.
TEST(DesktopMotion, WhatEachFileSays) {
  struct Case {
    std::string text;
    // No value means the text does not settle the question, which is different from false, an
    // answer that animations stay on.
    std::optional<bool> kde;
    std::optional<bool> gtk;
  };
  // A factor of 0 asks for less motion and 0.5 does not. Where a key is repeated the later line
  // holds: 0 and then 1 gives false.
  const std::vector<Case> cases = {
      {"[KDE]\nAnimationDurationFactor=0\n", true, std::nullopt},
      {"[KDE]\r\nAnimationDurationFactor = 0.0\r\n", true, std::nullopt},
      {"[KDE]\nAnimationDurationFactor[$i]=0\n", true, std::nullopt},  // locked by the admin
      {"[KDE]\nAnimationDurationFactor=0.5\n", false, std::nullopt},
      {"[KDE]\nAnimationDurationFactor=0\nAnimationDurationFactor=1\n", false, std::nullopt},
      {"[General]\nAnimationDurationFactor=0\n", std::nullopt, std::nullopt},  // not its section
      {"[KDE]\nAnimationDurationFactor=slow\n", std::nullopt, std::nullopt},
      {"[Settings]\ngtk-enable-animations=false\n", std::nullopt, true},
      {"[Settings]\ngtk-theme-name = Adwaita\ngtk-enable-animations = 0\n", std::nullopt, true},
      {"[Settings]\ngtk-enable-animations=true\n", std::nullopt, false},
      {"[Settings]\n# gtk-enable-animations=false\n", std::nullopt, std::nullopt},
      {"gtk-enable-animations=false\n", std::nullopt, std::nullopt},  // before any section
      {"", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KdeAsksLessMotion(c.text), c.kde) << c.text;
    EXPECT_EQ(GtkAsksLessMotion(c.text), c.gtk) << c.text;
  }
}

// Files are added from the last one consulted to the first, so each new one has to overrule those
// already there.
TEST(DesktopMotion, KdeFirstOnKdeThenGtkFourThenThree) {
  const std::filesystem::path home =
      std::filesystem::temp_directory_path() /
      ("sorvane-motion-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  // The folder's name can repeat from run to run. A kdeglobals left by a run that broke off would
  // answer the first expectation below, which needs the folder to be absent.
  std::filesystem::remove_all(home);
  EXPECT_FALSE(DesktopAsksLessMotion(home, "KDE")) << "no files: animations are on";
  EXPECT_FALSE(DesktopAsksLessMotion({}, "GNOME"));
  std::filesystem::create_directories(home / "gtk-3.0");
  std::filesystem::create_directories(home / "gtk-4.0");
  testing::WriteBytes(home / "gtk-3.0" / "settings.ini", "[Settings]\ngtk-enable-animations=0\n");
  // The gtk-4.0 folder exists but is still empty, so the answer comes from GTK 3's file.
  EXPECT_TRUE(DesktopAsksLessMotion(home, "XFCE"));
  testing::WriteBytes(home / "gtk-4.0" / "settings.ini", "[Settings]\ngtk-enable-animations=1\n");
  // An explicit 1 ends the search: GTK 3's 0 is still on disk and no longer counts.
  EXPECT_FALSE(DesktopAsksLessMotion(home, "XFCE")) << "GTK 4's file says first";
  testing::WriteBytes(home / "kdeglobals", "[KDE]\nAnimationDurationFactor=0\n");
  EXPECT_TRUE(DesktopAsksLessMotion(home, "KDE"));
  EXPECT_FALSE(DesktopAsksLessMotion(home, "ubuntu:GNOME")) << "kdeglobals is KDE's alone";
  std::filesystem::remove_all(home);
}

// GTK's file holds the opposite of the database whenever the database has an answer, so the result
// shows which of the two decided.
TEST(DesktopMotion, GnomesDatabaseFirstOnGnomeAndTheDesktopsBuiltOnItThenGtk) {
  const std::filesystem::path home =
      std::filesystem::temp_directory_path() /
      ("sorvane-gnome-motion-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::remove_all(home);
  std::filesystem::create_directories(home / "dconf");
  std::filesystem::create_directories(home / "gtk-3.0");
  // Each call replaces the database whole; the dconf folder has to exist before the first one.
  const auto database = [&home](const char* fixture) {
    testing::WriteBytes(home / "dconf" / "user",
                        testing::ReadBytes(std::filesystem::path(SORVANE_DCONF_DIR) / fixture));
  };
  testing::WriteBytes(home / "gtk-3.0" / "settings.ini", "[Settings]\ngtk-enable-animations=1\n");
  database("animations_off");
  // The name may be one part of a colon-separated list or carry a hyphenated suffix, but merely
  // beginning with the same letters, as GNOMEish does below, is not enough.
  for (const char* gnome : {"GNOME", "ubuntu:GNOME", "GNOME-Flashback:GNOME", "GNOME-Classic"}) {
    EXPECT_TRUE(DesktopAsksLessMotion(home, gnome)) << gnome;
  }
  for (const char* other : {"XFCE", "KDE", "", "GNOMEish", "X-Cinnamon"}) {
    EXPECT_FALSE(DesktopAsksLessMotion(home, other)) << other << ": GTK's file says on";
  }
  // Both files are reversed here, so a reader that simply favoured whichever asks for less motion
  // would fail.
  database("animations_on");
  testing::WriteBytes(home / "gtk-3.0" / "settings.ini", "[Settings]\ngtk-enable-animations=0\n");
  EXPECT_FALSE(DesktopAsksLessMotion(home, "GNOME")) << "GNOME's own switch says first";
  database("animations_unset");
  EXPECT_TRUE(DesktopAsksLessMotion(home, "GNOME")) << "GNOME's says nothing: GTK's file";
  // Bytes that are no database count like an unset key, and GTK's 0 still decides.
  testing::WriteBytes(home / "dconf" / "user", "not a database");
  EXPECT_TRUE(DesktopAsksLessMotion(home, "GNOME"));
  std::filesystem::remove_all(home);
}

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
// A FIFO with no writer would block an open for reading for ever: each place holding one is
// passed over, and the next file decides.
TEST(DesktopMotion, AFifoInAFilesPlaceIsPassedOver) {
  const std::filesystem::path home =
      std::filesystem::temp_directory_path() /
      ("sorvane-motion-fifo-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::remove_all(home);
  for (const char* folder : {"dconf", "gtk-4.0", "gtk-3.0"}) {
    std::filesystem::create_directories(home / folder);
  }
  for (const std::filesystem::path& place :
       {home / "kdeglobals", home / "dconf" / "user", home / "gtk-4.0" / "settings.ini"}) {
    // Were a FIFO not created, its place would just be empty and the test would pass without
    // trying one. Mode 0600 lets the owner open it, so it is not passed over merely for lack of
    // permission.
    ASSERT_EQ(::mkfifo(place.c_str(), 0600), 0) << place;
  }
  // This is the one regular file, and without any file the answer is false, so true below shows
  // that the search got past the FIFOs to here.
  testing::WriteBytes(home / "gtk-3.0" / "settings.ini", "[Settings]\ngtk-enable-animations=0\n");
  EXPECT_TRUE(DesktopAsksLessMotion(home, "KDE"));
  EXPECT_TRUE(DesktopAsksLessMotion(home, "GNOME"));
  std::filesystem::remove_all(home);
}
#endif

}  // namespace
}  // namespace sorvane
