// The sound cues behind the media commands, on a fake backend: seeks, plays, stops, slots,
// errors, the status reply and its buffer, and what is released at the end.
#include "toolkit/cue_player.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "tests/harness/fake_cue_backend.h"

namespace sorvane {
namespace {

using testing::FakeBackend;

struct Cues {
  FakeBackend::Log log;
  MediaSoundCues cues{std::make_unique<FakeBackend>(log)};

  int Send(const std::string& command) { return cues.SendString(command, nullptr, 0); }
  // The reply as a text; a query that writes nothing leaves the '#' filling.
  std::string Status(const std::string& alias) {
    std::array<char, 16> reply{};
    reply.fill('#');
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

  c.log.playing[0] = false;  // the sound has ended
  EXPECT_EQ(c.Status("ice"), "stopped");
  EXPECT_EQ(c.Send("play ice notify"), kMediaOk);
  EXPECT_EQ(c.Status("ice"), "stopped") << "an ended cue waits for a seek";

  c.log.calls.clear();
  c.Send("seek ice to start");
  c.Send("play ice notify");
  EXPECT_EQ(c.log.calls, (std::vector<std::string>{"halt 0", "play 0"}));
  EXPECT_EQ(c.Status("ice"), "playing");
}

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
  c.Send("open \"/s/d.wav\" alias bomb");
  EXPECT_EQ(c.log.loaded.at(1), "/s/d.wav");
}

TEST(MediaSoundCues, UnknownAliasesFailedOpensAndBadCommandsAreSilentErrors) {
  struct ErrorCase {
    std::string command;
    int result;
  };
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
    Cues c;
    c.Send("open \"/s/sorvane.wav\" alias ice");
    c.log.calls.clear();
    std::array<char, 12> reply{};
    reply.fill('#');
    EXPECT_EQ(c.cues.SendString(e.command, reply.data(), 10), e.result) << e.command;
    EXPECT_TRUE(c.log.calls.empty()) << e.command;
    EXPECT_EQ(std::string(reply.data(), reply.size()), std::string(12, '#')) << e.command;
  }

  Cues failing;
  failing.log.failLoads = true;
  EXPECT_EQ(failing.Send("open \"/missing/sorvane.wav\" alias ice"), kMediaOpenFailed);
  EXPECT_EQ(failing.Send("play ice notify"), kMediaUnknownAlias);
  EXPECT_EQ(failing.Send("close ice"), kMediaUnknownAlias);
  // The alias is free for a later open that works.
  failing.log.failLoads = false;
  EXPECT_EQ(failing.Send("open \"/s/sorvane.wav\" alias ice"), kMediaOk);
}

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

// The reply of a status query is cut to replyLen - 1 characters and a terminating zero, and
// nothing past those is written; a zero length or no buffer writes nothing at all.
TEST(MediaSoundCues, TheStatusReplyFitsItsBuffer) {
  struct Case {
    int replyLen;
    std::string written;  // what the 16 characters of the buffer hold afterwards
  };
  const std::vector<Case> cases = {
      {0, std::string(16, '#')},
      {1, std::string(1, '\0') + std::string(15, '#')},
      {2, std::string("p\0", 2) + std::string(14, '#')},
      {4, std::string("pla\0", 4) + std::string(12, '#')},
      {7, std::string("playin\0", 7) + std::string(9, '#')},
      {8, std::string("playing\0", 8) + std::string(8, '#')},
      {9, std::string("playing\0", 8) + std::string(8, '#')},
      {16, std::string("playing\0", 8) + std::string(8, '#')},
  };
  for (const Case& c : cases) {
    Cues cues;
    cues.Send("open \"/s/a.wav\" alias ice");
    cues.Send("play ice");
    std::array<char, 16> reply{};
    reply.fill('#');
    EXPECT_EQ(cues.cues.SendString("status ice mode", reply.data(), c.replyLen), kMediaOk);
    EXPECT_EQ(std::string(reply.data(), reply.size()), c.written) << c.replyLen;
    EXPECT_EQ(cues.cues.SendString("status ice mode", nullptr, 10), kMediaOk);
  }
}

}  // namespace
}  // namespace sorvane
