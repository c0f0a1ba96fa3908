// Fuzzes the per-alias cue state with a sequence of commands, one per input line, against a model
// of what each command must do to a fake player. A line "~" lets every sound play to its end.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tests/fuzz/fuzz_check.h"
#include "toolkit/cue_command_parser.h"
#include "toolkit/cue_player.h"

namespace sorvane::fuzz {
namespace {

using Verb = MediaCommand::Verb;

// What the player holds, kept outside it so that it can be read after the cues are gone.
struct Player {
  std::map<int, std::string> loaded;  // slot -> path
  // Holds loaded slots only: PlayFromStart checks the slot before adding it, and Unload removes it
  // from both.
  std::set<int> playing;
  // Raised by each backend call except SetGain, so an unchanged count proves that a command did
  // not load, use or release a sound.
  int calls = 0;
  int starts = 0;
};

class FakeBackend final : public CueBackend {
 public:
  explicit FakeBackend(Player& player) : p_(player) {}

  bool Load(int slot, const std::string& path) override {
    // Counted before the path is looked at, so a failed load is one call too, as Session::Open
    // expects.
    ++p_.calls;
    Check(!p_.loaded.contains(slot), "a slot is loaded only while free");
    // The failure depends on the path alone, so the model can predict it with the same test.
    if (path.find('!') != std::string::npos) {
      return false;  // stands for a file that cannot be loaded
    }
    p_.loaded[slot] = path;
    return true;
  }
  void PlayFromStart(int slot) override {
    Use(slot);
    ++p_.starts;
    p_.playing.insert(slot);
  }
  void Halt(int slot) override {
    Use(slot);
    p_.playing.erase(slot);
  }
  bool IsPlaying(int slot) override {
    Use(slot);
    return p_.playing.contains(slot);
  }
  void SetGain(double /*gain*/) override {}
  void Unload(int slot) override {
    Use(slot);
    p_.loaded.erase(slot);
    p_.playing.erase(slot);
  }

 private:
  void Use(int slot) {
    ++p_.calls;
    Check(p_.loaded.contains(slot), "only loaded slots are used");
  }
  Player& p_;
};

// The player's counters before a command.
struct Counts {
  int calls = 0;
  int starts = 0;
};

struct ModelCue {
  int slot = 0;
  // True from the open until the first play, and again after a seek; a stop does not change it. So
  // open, play, stop, play starts the sound only once.
  bool atStart = true;
};

// Sends each line to the real cues, then checks the result and the player against model_, which is
// updated by the rules written here. The model must stay in step after each line, because the
// checks for later lines build on it.
class Session {
 public:
  // The player outlives the session, so that what the cues release as they go can be checked.
  explicit Session(Player& player)
      : player_(player), cues_(std::make_unique<FakeBackend>(player)) {}

  void Send(const std::string& line) {
    if (line == "~") {
      // Goes past the cues: no backend call is made and atStart is left as it was, so a sound that
      // ended by itself needs a seek before it plays again.
      player_.playing.clear();
      return;
    }
    const Counts before{player_.calls, player_.starts};
    // Reply buffers of every small length, exactly that long, so a write past one is caught.
    const int replyLen = static_cast<int>(line.size() % 12) - 1;
    // replyLen runs from -1 to 10; a line of 6 characters such as "stop a" gives 5. One '#' is
    // kept even for 0 and -1, so that a write without room shows.
    std::vector<char> reply(static_cast<size_t>(std::max(replyLen, 1)), '#');
    const int result = cues_.SendString(line, reply.data(), replyLen);

    const std::optional<MediaCommand> parsed = ParseMediaCommand(line);
    if (!parsed) {
      Check(result == kMediaBadCommand && player_.calls == before.calls, "bad command refused");
    } else if (parsed->verb == Verb::kOpen) {
      Open(*parsed, result, before);
    } else if (!model_.contains(parsed->alias)) {
      Check(result == kMediaUnknownAlias && player_.calls == before.calls, "unknown alias");
    } else {
      Check(result == kMediaOk, "a command to an open cue succeeds");
      Drive(*parsed, reply, replyLen, before);
    }

    std::set<int> slots;
    for (const auto& entry : model_) {
      slots.insert(entry.second.slot);
    }
    // With equal sizes, containment one way makes the two sets equal: no sound is left behind and
    // no open cue lacks one.
    Check(std::all_of(player_.loaded.begin(), player_.loaded.end(),
                      [&slots](const auto& entry) { return slots.contains(entry.first); }) &&
              player_.loaded.size() == slots.size(),
          "exactly the open cues hold a sound");
  }

 private:
  void Open(const MediaCommand& c, int result, const Counts& before) {
    if (model_.contains(c.alias)) {
      Check(result == kMediaAliasInUse && player_.calls == before.calls, "an alias opens once");
      return;
    }
    // Slots freed by a close are used again: with 0 and 2 taken, the next open must load 1.
    int slot = 0;
    while (std::any_of(model_.begin(), model_.end(),
                       [slot](const auto& entry) { return entry.second.slot == slot; })) {
      ++slot;
    }
    const bool fails = c.path.find('!') != std::string::npos;
    Check(result == (fails ? kMediaOpenFailed : kMediaOk), "open reports the load");
    Check(player_.calls == before.calls + 1, "open loads once");
    // A failed open adds no model entry, so its alias and slot stay free for the next open.
    if (!fails) {
      Check(player_.loaded.contains(slot) && player_.loaded.at(slot) == c.path,
            "the lowest free slot gets the path");
      model_[c.alias] = ModelCue{slot, true};
    }
  }

  void Drive(const MediaCommand& c, const std::vector<char>& reply, int replyLen,
             const Counts& before) {
    ModelCue& cue = model_.at(c.alias);
    // Read after the command has run, so the checks below judge its outcome.
    const bool playing = player_.playing.contains(cue.slot);
    switch (c.verb) {
      case Verb::kSeekToStart:
        Check(!playing, "seek stops the cue");
        cue.atStart = true;
        break;
      case Verb::kPlay:
        if (cue.atStart) {
          Check(player_.starts == before.starts + 1 && playing, "play starts a sought cue");
          cue.atStart = false;
        } else {
          Check(player_.calls == before.calls, "play waits for a seek");
        }
        break;
      case Verb::kStop:
        Check(!playing, "stop stops the cue");
        break;
      case Verb::kStatusMode:
        CheckReply(playing ? "playing" : "stopped", reply, replyLen);
        break;
      case Verb::kClose:
        Check(!player_.loaded.contains(cue.slot), "close releases the sound");
        // This ends the life of the cue reference; nothing may use cue after it.
        model_.erase(c.alias);
        break;
      case Verb::kOpen:
        break;
    }
  }

  static void CheckReply(std::string_view mode, const std::vector<char>& reply, int replyLen) {
    if (replyLen <= 0) {
      Check(reply == std::vector<char>{'#'}, "no room, no reply");
      return;
    }
    // One place is kept for the zero. With replyLen 5, "playing" becomes "play" and a zero; with
    // 1, only the zero is written.
    const size_t n = std::min(mode.size(), static_cast<size_t>(replyLen - 1));
    Check(std::string_view(reply.data(), n) == mode.substr(0, n) && reply[n] == '\0',
          "the mode, cut to fit, and a zero");
    Check(std::all_of(reply.begin() + static_cast<std::ptrdiff_t>(n) + 1, reply.end(),
                      [](char c) { return c == '#'; }),
          "nothing written past the reply");
  }

  Player& player_;
  MediaSoundCues cues_;
  std::map<std::string, ModelCue> model_;
};

}  // namespace
}  // namespace sorvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  sorvane::fuzz::Player player;
  {
    sorvane::fuzz::Session session(player);
    size_t start = 0;
    for (;;) {
      // find gives npos when no newline is left, and min turns that into the end of the input.
      // Empty input still sends one empty line, and so does the end of input after a trailing
      // newline.
      const size_t end = std::min(input.find('\n', start), input.size());
      session.Send(std::string(input.substr(start, end - start)));
      if (end == input.size()) {
        break;
      }
      start = end + 1;
    }
  }
  sorvane::fuzz::Check(player.loaded.empty(), "the cues release every sound when they go");
  return 0;
}
