// The game's sound commands: the five cues opened at start-up and closed at shutdown with
// quoted paths, the status query the icicles read, and the shipped wave files they open.
#include "game/cue_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/startup.h"
#include "tests/harness/fake_cue_backend.h"
#include "tests/harness/headless_platform.h"
#include "toolkit/cue_command_parser.h"
#include "toolkit/cue_player.h"

namespace sorvane {
namespace {

namespace fs = std::filesystem;
using testing::FakeBackend;
using testing::HeadlessGame;
using Verb = MediaCommand::Verb;

// The state StatusBuf takes on after the query, as the icicles read it.
TEST(SoundCommands, TheStatusQueryReadsPlayingOnlyWhilePlaying) {
  HeadlessGame h;
  FakeBackend::Log log;
  MediaSoundCues cues(std::make_unique<FakeBackend>(log));
  // A second game on the harness's platform, but with real MediaSoundCues over the fake backend,
  // so the query passes through the actual command handling.
  Game g(h.platform, cues, h.seeded);
  g.state.StatusBuf = std::string(11, ' ');
  EXPECT_FALSE(CueIsPlaying(g, "ice")) << "unopened: nothing is written";
  EXPECT_EQ(g.state.StatusBuf, std::string(11, ' '));
  cues.SendString("open \"/s/a.wav\" alias ice", nullptr, 0);
  EXPECT_FALSE(CueIsPlaying(g, "ice"));
  // The reply is seven letters and a terminating zero, so the last three of the eleven blanks
  // survive. The explicit length is needed because a string built from the literal alone would end
  // at the embedded zero.
  EXPECT_EQ(g.state.StatusBuf, std::string("stopped\0   ", 11));
  cues.SendString("play ice notify", nullptr, 0);
  EXPECT_TRUE(CueIsPlaying(g, "ice"));
  EXPECT_EQ(g.state.StatusBuf, std::string("playing\0   ", 11));
}

TEST(SoundCommands, StartUpOpensAndShutdownClosesTheFiveCuesInOrder) {
  // Folders that strain the quoting: a blank, a quote character, and a name that would read as an
  // alias clause if it were left unquoted.
  const std::vector<std::string> dirs = {"/opt/sorvane", "/home/a user/My Games", "/tmp/quo\"te",
                                         "/x alias evil"};
  for (const std::string& dir : dirs) {
    HeadlessGame h;
    // The folder must be set before Load, which is what sends the open commands.
    h.platform.resourceDir = dir;
    h.Load();
    // The expected text is built with the toolkit's own quoting helpers, so this test pins files,
    // aliases and order; the literal strings in the next test pin the quoting itself.
    const auto quoted = [&](const char* file) {
      return QuoteMediaPath(MediaPathText(fs::path(dir) / "sound" / file));
    };
    const std::vector<std::string> opens = {
        "open " + quoted("sorvane.wav") + " alias ice",
        "open " + quoted("getitem.wav") + " alias hot",
        "open " + quoted("freeze.wav") + " alias freeze",
        "open " + quoted("explosion.wav") + " alias bomb",
        "open " + quoted("cooloff.wav") + " alias ju-",
    };
    // Comparing the whole list also proves that loading sends no other sound command.
    EXPECT_EQ(h.sound.commands, opens) << dir;
    for (const std::string& command : h.sound.commands) {
      // Reading each command back shows that the folder survives as a path: "/x alias evil" must
      // come out as part of the parent folder, not as an alias.
      const auto parsed = ParseMediaCommand(command);
      ASSERT_TRUE(parsed.has_value()) << command;
      EXPECT_EQ(parsed->verb, Verb::kOpen) << command;
      EXPECT_EQ(fs::path(parsed->path).parent_path(), fs::path(dir) / "sound") << command;
    }

    // Drops the opens so that the list compared next holds just what FormUnload sends.
    h.sound.commands.clear();
    FormUnload(h.game);
    EXPECT_EQ(h.sound.commands, (std::vector<std::string>{"close ice", "close hot", "close freeze",
                                                          "close bomb", "close ju-"}))
        << dir;
  }
}

// The same text on every system: UTF-8 whatever the code page, '/' whatever the separator.
TEST(SoundCommands, TheFolderIsExactlyQuotedUtf8Text) {
  struct Case {
    // A char8_t string makes fs::path take the bytes as UTF-8 on every platform, where a plain
    // char string would be read in the native encoding.
    std::u8string dir;
    std::string firstOpen;
  };
  const std::vector<Case> cases = {
      {u8"/home/a user", R"(open "/home/a user/sound/sorvane.wav" alias ice)"},
      {u8"/tmp/a\"b", R"(open "/tmp/a""b/sound/sorvane.wav" alias ice)"},
      {u8"/home/氷の洞窟/ゲーム", R"(open "/home/氷の洞窟/ゲーム/sound/sorvane.wav" alias ice)"},
  };
  for (const Case& c : cases) {
    HeadlessGame h;
    h.platform.resourceDir = fs::path(c.dir);
    OpenSoundCues(h.game);
    ASSERT_FALSE(h.sound.commands.empty());
    EXPECT_EQ(h.sound.commands.front(), c.firstOpen);
  }
}

// The committed effects: short mono 16-bit PCM that neither clips nor clicks.
TEST(ShippedWaves, AreShortCleanMonoPcm) {
  // Found from this source file's path as compiled, two levels up and into sound, so the source
  // tree must still be there when the test runs.
  const fs::path folder = fs::path(__FILE__).parent_path().parent_path() / "sound";
  for (const char* name :
       {"sorvane.wav", "getitem.wav", "freeze.wav", "explosion.wav", "cooloff.wav"}) {
    std::ifstream in(folder / name, std::ios::binary);
    ASSERT_TRUE(in) << name;
    const std::vector<unsigned char> b{std::istreambuf_iterator<char>(in),
                                       std::istreambuf_iterator<char>()};
    // The fixed offsets below assume the plain 44-byte header: 12 bytes of RIFF, 24 of format
    // chunk and 8 of data chunk header. Stopping here keeps those reads inside the buffer.
    ASSERT_GT(b.size(), 44U) << name;
    // WAVE numbers are little-endian: the bytes 0x22 0x56 give 0x5622, which is 22050.
    const auto u16 = [&](size_t at) { return static_cast<unsigned>(b[at] | (b[at + 1] << 8U)); };
    const auto u32 = [&](size_t at) { return u16(at) | (u16(at + 2) << 16U); };
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF") << name;
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ") << name;
    EXPECT_EQ(u16(20), 1U) << name << ": PCM";
    EXPECT_EQ(u16(22), 1U) << name << ": mono";
    const unsigned rate = u32(24);
    EXPECT_TRUE(rate == 22050U || rate == 44100U) << name;
    EXPECT_EQ(u16(34), 16U) << name;
    ASSERT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data") << name;
    const unsigned bytes = u32(40);
    // The data must fill the file exactly, with no chunk after it. It is an ASSERT because the
    // sample loop trusts this length when it indexes the buffer.
    ASSERT_EQ(b.size(), 44U + bytes) << name;
    // One mono 16-bit sample takes two bytes. At 22050 Hz the limit below is 33075 frames.
    const unsigned frames = bytes / 2;
    EXPECT_LT(frames, rate * 3 / 2) << name << ": under 1.5 s";

    int peak = 0;
    std::vector<int> samples(frames);
    for (unsigned i = 0; i < frames; ++i) {
      // The cast restores the sign, turning 0xFFFF into -1. Storing the result as int lets
      // std::abs take even -32768 without overflow.
      samples[i] = static_cast<int16_t>(u16(44 + 2 * size_t{i}));
      peak = std::max(peak, std::abs(samples[i]));
    }
    EXPECT_LT(peak, 32000) << name << ": below full scale";
    // The cues are levelled by loudness (the generator's own suite checks it), so a dense one
    // peaks low: the pickup's tone reaches about 6700. This only catches a near-silent file.
    EXPECT_GT(peak, 4000) << name << ": audible";
    // A wave that begins or ends far from zero makes a jump against the silence around it, heard
    // as a click.
    EXPECT_LT(std::abs(samples.front()), 200) << name << ": fades in";
    EXPECT_LT(std::abs(samples.back()), 200) << name << ": fades out";
  }
}

}  // namespace
}  // namespace sorvane
