// The sound cues without SDL: the command parser, the per-alias states, the game's opens and
// closes, and the shipped wave files.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/cue_commands.h"
#include "game/startup.h"
#include "tests/harness/headless_platform.h"
#include "toolkit/cue_command_parser.h"
#include "toolkit/cue_player.h"

namespace sorvane {
namespace {

namespace fs = std::filesystem;
using testing::HeadlessGame;
using Verb = MediaCommand::Verb;

// Feeds command strings to the parser, to a cue player on top of a recording backend, and to the
// game's own open, close and status code, then reads the wave files byte by byte. A string given
// to SendString becomes calls on numbered slots of FakeBackend, which notes them in a Log that the
// test owns. The test also writes to that Log, to end a sound or make loads fail, so the Log must
// outlive the player. Opening a cue readies it to play once; after it has ended or been stopped,
// it needs a seek before a play is heard again.
struct ParseCase {
  std::string command;
  std::optional<MediaCommand> expected;
};

// The path stays empty for verbs other than open, and the parser test compares it for them too, so
// a play or close must come back without one.
MediaCommand Cmd(Verb verb, std::string alias, std::string path = "") {
  MediaCommand c;
  c.verb = verb;
  c.alias = std::move(alias);
  c.path = std::move(path);
  return c;
}

// Verbs and keywords match in any case, but the alias keeps its own: "SEEK Ice TO Start" gives the
// alias "Ice". A play parses the same with or without notify. Inside quotes a doubled quote stands
// for one, so the four quotes in the fourth case are an opening quote, one literal quote and a
// closing quote.
TEST(MediaCommandParser, ReadsTheVocabularyAndRefusesAnythingElse) {
  const std::vector<ParseCase> cases = {
      {"open \"/opt/s/sound/sorvane.wav\" alias ice",
       Cmd(Verb::kOpen, "ice", "/opt/s/sound/sorvane.wav")},
      {"open \"/home/a b/sound/x.wav\" alias ju-",
       Cmd(Verb::kOpen, "ju-", "/home/a b/sound/x.wav")},
      {R"(open "/q""uote/x.wav" alias hot)", Cmd(Verb::kOpen, "hot", "/q\"uote/x.wav")},
      {R"(open """" alias hot)", Cmd(Verb::kOpen, "hot", "\"")},
      {"open /plain/x.wav alias bomb", Cmd(Verb::kOpen, "bomb", "/plain/x.wav")},
      {"seek ice to start", Cmd(Verb::kSeekToStart, "ice")},
      {"play ice notify", Cmd(Verb::kPlay, "ice")},
      {"play ice", Cmd(Verb::kPlay, "ice")},
      {"stop ju-", Cmd(Verb::kStop, "ju-")},
      {"status ice mode", Cmd(Verb::kStatusMode, "ice")},
      {"close freeze", Cmd(Verb::kClose, "freeze")},
      {"  PLAY\tice   Notify ", Cmd(Verb::kPlay, "ice")},
      {"SEEK Ice TO Start", Cmd(Verb::kSeekToStart, "Ice")},
      // An unquoted path split at a blank no longer has the shape of an open.
      {"open /home/a b/x.wav alias ice", std::nullopt},
      {"open \"/a\" alias", std::nullopt},
      {"open \"/unterminated alias ice", std::nullopt},
      {"open \"/a\"b alias ice", std::nullopt},
      {"open \"/a\" alias ice extra", std::nullopt},
      {"open \"/a\" type waveaudio alias ice", std::nullopt},
      {"pause ice", std::nullopt},
      {"resume ice", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"play", std::nullopt},
      {"play ice wait", std::nullopt},
      {"seek ice to end", std::nullopt},
      {"seek ice", std::nullopt},
      {"status ice position", std::nullopt},
      {"status ice", std::nullopt},
      {"stop ice now", std::nullopt},
      {"close \"\"", std::nullopt},
  };
  for (const ParseCase& c : cases) {
    const std::optional<MediaCommand> parsed = ParseMediaCommand(c.command);
    // Must be an ASSERT: the block below dereferences c.expected whenever parsed holds a value, so
    // a mismatch has to end the test here.
    ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << c.command;
    if (parsed) {
      EXPECT_EQ(parsed->verb, c.expected->verb) << c.command;
      EXPECT_EQ(parsed->alias, c.expected->alias) << c.command;
      EXPECT_EQ(parsed->path, c.expected->path) << c.command;
    }
  }
}

// QuoteMediaPath and SplitMediaTokens have to undo each other. The path with "alias evil" in it
// would end its own quotes and bring in a second alias if its quotes were not doubled, and the
// empty path must still count as a token, keeping the list at four.
TEST(MediaCommandParser, AnyQuotedPathComesBackAsItWas) {
  const std::vector<std::string> paths = {
      "/opt/sorvane",
      "/home/a user/My Games",
      "/tmp/quo\"te",
      "\"\"",
      "/x\" alias evil \"",
      "/a\tb",
      "",
      "日本語/フォルダ",
  };
  for (const std::string& path : paths) {
    const auto tokens = SplitMediaTokens("open " + QuoteMediaPath(path) + " alias ice");
    ASSERT_TRUE(tokens.has_value()) << path;
    EXPECT_EQ(*tokens, (std::vector<std::string>{"open", path, "alias", "ice"})) << path;
  }
}

// A player that keeps what it was asked to do; a sound "ends" when the test says so.
class FakeBackend final : public CueBackend {
 public:
  // Lives outside the backend because the player owns the backend, and a test may still need the
  // record after the player is destroyed.
  struct Log {
    // An entry lasts from a successful Load to the Unload of its slot, so an empty map means that
    // nothing is left open.
    std::map<int, std::string> loaded;
    // Written from both sides: the backend sets it on play, halt and unload, and a test clears it
    // to imitate a sound running out, which adds nothing to calls.
    std::map<int, bool> playing;
    // IsPlaying is not recorded, so a status query that only asks for the playing state leaves
    // this list as it was.
    std::vector<std::string> calls;
    bool failLoads = false;
  };
  explicit FakeBackend(Log& log) : log_(log) {}

  bool Load(int slot, const std::string& path) override {
    // Noted before the failure check, so a refused load still shows up as an attempt.
    log_.calls.push_back("load " + std::to_string(slot) + " " + path);
    if (log_.failLoads) {
      return false;
    }
    log_.loaded[slot] = path;
    return true;
  }
  void PlayFromStart(int slot) override {
    log_.calls.push_back("play " + std::to_string(slot));
    log_.playing[slot] = true;
  }
  void Halt(int slot) override {
    log_.calls.push_back("halt " + std::to_string(slot));
    log_.playing[slot] = false;
  }
  // The map's operator[] adds a false entry for a slot that was never played, so a fresh slot
  // reads as silent.
  bool IsPlaying(int slot) override { return log_.playing[slot]; }
  void Unload(int slot) override {
    log_.calls.push_back("unload " + std::to_string(slot));
    log_.loaded.erase(slot);
    // Slots are reused, so the flag is cleared here to keep the next cue in this slot from
    // appearing to play already.
    log_.playing[slot] = false;
  }

 private:
  Log& log_;
};

// The member order matters: log is built before cues and destroyed after it, because the player
// unloads its open cues as it goes and those calls still write to log.
struct Cues {
  FakeBackend::Log log;
  MediaSoundCues cues{std::make_unique<FakeBackend>(log)};

  int Send(const std::string& command) { return cues.SendString(command, nullptr, 0); }
  // The reply as a text; a query that writes nothing leaves the '#' filling.
  std::string Status(const std::string& alias) {
    std::array<char, 16> reply{};
    reply.fill('#');
    // Ends the text even when no reply is written. The length passed below is 10, so a reply that
    // keeps to it cannot reach this last byte.
    reply.back() = '\0';
    cues.SendString("status " + alias + " mode", reply.data(), 10);
    return reply.data();
  }
};

TEST(MediaSoundCues, PlaysFromTheStartOnlyAfterASeek) {
  Cues c;
  ASSERT_EQ(c.Send("open \"/s/sorvane.wav\" alias ice"), kMediaOk);
  EXPECT_EQ(c.Status("ice"), "stopped");

  // Freshly opened, a cue stands at its start.
  EXPECT_EQ(c.Send("play ice notify"), kMediaOk);
  EXPECT_EQ(c.Status("ice"), "playing");
  // Played again while playing, it plays on rather than restarting.
  c.log.calls.clear();
  EXPECT_EQ(c.Send("play ice notify"), kMediaOk);
  EXPECT_TRUE(c.log.calls.empty());

  // Slot 0 belongs to ice, the first cue opened. No command is sent here, so the player can learn
  // of the end only by asking the backend.
  c.log.playing[0] = false;  // the sound has ended
  EXPECT_EQ(c.Status("ice"), "stopped");
  EXPECT_EQ(c.Send("play ice notify"), kMediaOk);
  EXPECT_EQ(c.Status("ice"), "stopped") << "an ended cue waits for a seek";

  c.log.calls.clear();
  c.Send("seek ice to start");
  c.Send("play ice notify");
  // The order counts: a halt after the play would leave the slot silent.
  EXPECT_EQ(c.log.calls, (std::vector<std::string>{"halt 0", "play 0"}));
  EXPECT_EQ(c.Status("ice"), "playing");
}

// A stop does not rewind. The play that follows it leaves the cue stopped, and only a seek
// followed by a play makes it sound again.
TEST(MediaSoundCues, AStoppedCueStaysSilentUntilSought) {
  Cues c;
  c.Send("open \"/s/cooloff.wav\" alias ju-");
  c.Send("seek ju- to start");
  c.Send("play ju- notify");
  EXPECT_EQ(c.Send("stop ju-"), kMediaOk);
  EXPECT_EQ(c.Status("ju-"), "stopped");
  c.Send("play ju- notify");
  EXPECT_EQ(c.Status("ju-"), "stopped");
  c.Send("seek ju- to start");
  c.Send("play ju- notify");
  EXPECT_EQ(c.Status("ju-"), "playing");
}

TEST(MediaSoundCues, CuesHaveTheirOwnSlotsAndSoundTogether) {
  Cues c;
  c.Send("open \"/s/a.wav\" alias ice");
  c.Send("open \"/s/b.wav\" alias hot");
  c.Send("open \"/s/c.wav\" alias freeze");
  EXPECT_EQ(c.log.loaded,
            (std::map<int, std::string>{{0, "/s/a.wav"}, {1, "/s/b.wav"}, {2, "/s/c.wav"}}));
  c.Send("play ice");
  c.Send("play hot");
  EXPECT_EQ(c.Status("ice"), "playing");
  EXPECT_EQ(c.Status("hot"), "playing");
  c.Send("stop ice");
  EXPECT_EQ(c.Status("ice"), "stopped");
  EXPECT_EQ(c.Status("hot"), "playing");

  // A closed cue's slot is handed to the next open.
  EXPECT_EQ(c.Send("close hot"), kMediaOk);
  EXPECT_EQ(c.log.loaded.count(1), 0U);
  // Slots 0 and 2 are still taken, so bomb gets the freed slot 1.
  c.Send("open \"/s/d.wav\" alias bomb");
  EXPECT_EQ(c.log.loaded.at(1), "/s/d.wav");
}

TEST(MediaSoundCues, UnknownAliasesFailedOpensAndBadCommandsAreSilentErrors) {
  struct ErrorCase {
    std::string command;
    int result;
  };
  // Aliases are compared with their case, so "play ICE" does not find ice although the verb itself
  // may be in any case. The second open of ice is refused before any load is tried, as the empty
  // call list checks.
  const std::vector<ErrorCase> cases = {
      {"seek nothing to start", kMediaUnknownAlias},
      {"play nothing notify", kMediaUnknownAlias},
      {"stop nothing", kMediaUnknownAlias},
      {"status nothing mode", kMediaUnknownAlias},
      {"close nothing", kMediaUnknownAlias},
      {"play ICE", kMediaUnknownAlias},
      {"open \"/s/again.wav\" alias ice", kMediaAliasInUse},
      {"pause ice", kMediaBadCommand},
      {"open /a b/x.wav alias hot", kMediaBadCommand},
      {"", kMediaBadCommand},
  };
  for (const ErrorCase& e : cases) {
    // Each case gets a new player with only ice open, so no command can affect the case after it.
    Cues c;
    c.Send("open \"/s/sorvane.wav\" alias ice");
    c.log.calls.clear();
    std::array<char, 12> reply{};
    reply.fill('#');
    EXPECT_EQ(c.cues.SendString(e.command, reply.data(), 10), e.result) << e.command;
    EXPECT_TRUE(c.log.calls.empty()) << e.command;
    // Compares all 12 bytes, two more than the length passed, so neither a stray terminator nor a
    // write past the end goes unnoticed.
    EXPECT_EQ(std::string(reply.data(), reply.size()), std::string(12, '#')) << e.command;
  }

  Cues failing;
  failing.log.failLoads = true;
  EXPECT_EQ(failing.Send("open \"/missing/sorvane.wav\" alias ice"), kMediaOpenFailed);
  // A failed open must not leave its alias registered, so later commands see it as unknown instead
  // of as a silent cue.
  EXPECT_EQ(failing.Send("play ice notify"), kMediaUnknownAlias);
  EXPECT_EQ(failing.Send("close ice"), kMediaUnknownAlias);
  // The alias is free for a later open that works.
  failing.log.failLoads = false;
  EXPECT_EQ(failing.Send("open \"/s/sorvane.wav\" alias ice"), kMediaOk);
}

TEST(MediaSoundCues, TheStatusReplyFitsItsBuffer) {
  Cues c;
  c.Send("open \"/s/a.wav\" alias ice");
  c.Send("play ice");
  std::array<char, 8> reply{};
  reply.fill('#');
  // A length of 4 leaves room for three letters and the terminator, so "playing" is cut to "pla"
  // and the last four bytes stay untouched.
  c.cues.SendString("status ice mode", reply.data(), 4);
  EXPECT_EQ(std::string(reply.data(), reply.size()), std::string("pla\0####", 8));
  // A null buffer or a zero length still counts as success and writes nothing, so the 'p' of the
  // first reply is still there afterwards.
  EXPECT_EQ(c.cues.SendString("status ice mode", nullptr, 10), kMediaOk);
  EXPECT_EQ(c.cues.SendString("status ice mode", reply.data(), 0), kMediaOk);
  EXPECT_EQ(reply[0], 'p');
}

// The inner scope destroys the player while the log lives on. Only hot is still open by then, so
// its unload has to come from the destructor.
TEST(MediaSoundCues, ReleasesWhatIsStillOpenWhenItGoes) {
  FakeBackend::Log log;
  {
    MediaSoundCues cues(std::make_unique<FakeBackend>(log));
    cues.SendString("open \"/s/a.wav\" alias ice", nullptr, 0);
    cues.SendString("open \"/s/b.wav\" alias hot", nullptr, 0);
    cues.SendString("close ice", nullptr, 0);
  }
  EXPECT_TRUE(log.loaded.empty());
}

// The state StatusBuf takes on after the query, as the icicles read it.
TEST(MediaSoundCues, TheGamesStatusQueryReadsPlayingOnlyWhilePlaying) {
  HeadlessGame h;
  FakeBackend::Log log;
  MediaSoundCues cues(std::make_unique<FakeBackend>(log));
  // Takes the platform and random source from the harness but the player built above as its sound,
  // so the query runs through the actual command handling.
  Game g(h.platform, cues, h.seeded);
  g.state.StatusBuf = std::string(11, ' ');
  EXPECT_FALSE(CueIsPlaying(g, "ice")) << "unopened: nothing is written";
  EXPECT_EQ(g.state.StatusBuf, std::string(11, ' '));
  cues.SendString("open \"/s/a.wav\" alias ice", nullptr, 0);
  EXPECT_FALSE(CueIsPlaying(g, "ice"));
  // Seven letters and the terminator fill 8 of the 11 characters and the three blanks behind them
  // remain, so the game's check has to cope with a terminator and leftovers in the middle of the
  // buffer.
  EXPECT_EQ(g.state.StatusBuf, std::string("stopped\0   ", 11));
  cues.SendString("play ice notify", nullptr, 0);
  EXPECT_TRUE(CueIsPlaying(g, "ice"));
  EXPECT_EQ(g.state.StatusBuf, std::string("playing\0   ", 11));
}

TEST(SoundCommands, StartUpOpensAndShutdownClosesTheFiveCuesInOrder) {
  const std::vector<std::string> dirs = {"/opt/sorvane", "/home/a user/My Games", "/tmp/quo\"te",
                                         "/x alias evil"};
  for (const std::string& dir : dirs) {
    HeadlessGame h;
    // Has to be set before Load, which sends the open commands with paths built from this folder.
    h.platform.resourceDir = dir;
    h.Load();
    const auto quoted = [&](const char* file) {
      return QuoteMediaPath((fs::path(dir) / "sound" / file).string());
    };
    const std::vector<std::string> opens = {
        "open " + quoted("sorvane.wav") + " alias ice",
        "open " + quoted("getitem.wav") + " alias hot",
        "open " + quoted("freeze.wav") + " alias freeze",
        "open " + quoted("explosion.wav") + " alias bomb",
        "open " + quoted("cooloff.wav") + " alias ju-",
    };
    // Compares the whole list, so an extra, missing or reordered command during loading fails too.
    EXPECT_EQ(h.sound.commands, opens) << dir;
    for (const std::string& command : h.sound.commands) {
      const auto parsed = ParseMediaCommand(command);
      ASSERT_TRUE(parsed.has_value()) << command;
      EXPECT_EQ(parsed->verb, Verb::kOpen) << command;
      EXPECT_EQ(fs::path(parsed->path).parent_path(), fs::path(dir) / "sound") << command;
    }

    // Drops the opens so that only what FormUnload sends is compared. The closes go out in the
    // order of the opens, not in reverse.
    h.sound.commands.clear();
    FormUnload(h.game);
    EXPECT_EQ(h.sound.commands, (std::vector<std::string>{"close ice", "close hot", "close freeze",
                                                          "close bomb", "close ju-"}))
        << dir;
  }
}

// The expected strings are written out in full instead of being built with QuoteMediaPath, so a
// mistake in the quoting cannot cancel itself out. The quote in a"b must arrive doubled.
TEST(SoundCommands, ThePathWithABlankIsExactlyQuoted) {
  HeadlessGame h;
  h.platform.resourceDir = "/home/a user";
  OpenSoundCues(h.game);
  ASSERT_FALSE(h.sound.commands.empty());
  EXPECT_EQ(h.sound.commands.front(), "open \"/home/a user/sound/sorvane.wav\" alias ice");
  h.platform.resourceDir = "/tmp/a\"b";
  h.sound.commands.clear();
  OpenSoundCues(h.game);
  EXPECT_EQ(h.sound.commands.back(), "open \"/tmp/a\"\"b/sound/cooloff.wav\" alias ju-");
}

// The committed effects: short mono 16-bit PCM that neither clips nor clicks.
TEST(ShippedWaves, AreShortCleanMonoPcm) {
  // Found from this source file's path as it was compiled, two levels up, so the source tree must
  // still be reachable there when the test runs.
  const fs::path folder = fs::path(__FILE__).parent_path().parent_path() / "sound";
  for (const char* name :
       {"sorvane.wav", "getitem.wav", "freeze.wav", "explosion.wav", "cooloff.wav"}) {
    std::ifstream in(folder / name, std::ios::binary);
    ASSERT_TRUE(in) << name;
    const std::vector<unsigned char> b{std::istreambuf_iterator<char>(in),
                                       std::istreambuf_iterator<char>()};
    // Keeps the header reads below in range; the last one ends at byte 43.
    ASSERT_GT(b.size(), 44U) << name;
    // Wave files store the low byte first: the bytes 0x22 0x56 give 0x5622, which is 22050.
    const auto u16 = [&](size_t at) { return static_cast<unsigned>(b[at] | (b[at + 1] << 8U)); };
    const auto u32 = [&](size_t at) { return u16(at) | (u16(at + 2) << 16U); };
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF") << name;
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ") << name;
    EXPECT_EQ(u16(20), 1U) << name << ": PCM";
    EXPECT_EQ(u16(22), 1U) << name << ": mono";
    const unsigned rate = u32(24);
    EXPECT_TRUE(rate == 22050U || rate == 44100U) << name;
    EXPECT_EQ(u16(34), 16U) << name;
    // The fixed offsets hold only for a plain 44-byte header with the data chunk straight after
    // the format chunk. A file saved with another chunk in between fails here.
    ASSERT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data") << name;
    const unsigned bytes = u32(40);
    // The data must fill the rest of the file exactly, which also keeps the sample reads below
    // inside the buffer.
    ASSERT_EQ(b.size(), 44U + bytes) << name;
    const unsigned frames = bytes / 2;
    // At 22050 Hz the limit is 33075 frames, at 44100 Hz it is 66150.
    EXPECT_LT(frames, rate * 3 / 2) << name << ": under 1.5 s";

    int peak = 0;
    std::vector<int> samples(frames);
    for (unsigned i = 0; i < frames; ++i) {
      // The cast brings back the sign: 0xFFFF is read as 65535 and becomes -1.
      samples[i] = static_cast<int16_t>(u16(44 + 2 * size_t{i}));
      peak = std::max(peak, std::abs(samples[i]));
    }
    EXPECT_LT(peak, 32000) << name << ": below full scale";
    EXPECT_GT(peak, 8000) << name << ": audible";
    // A wave that starts or ends far from zero makes the speaker jump, which is heard as a click.
    EXPECT_LT(std::abs(samples.front()), 200) << name << ": fades in";
    EXPECT_LT(std::abs(samples.back()), 200) << name << ": fades out";
  }
}

}  // namespace
}  // namespace sorvane
