// A cue backend for tests: it keeps what it was asked to do, and a sound "ends" when the test
// says so.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "toolkit/cue_player.h"

namespace sorvane::testing {

// Records what is asked of a sound backend and plays nothing. Each call except IsPlaying adds a
// line to the Log, and IsPlaying answers from its playing map, so a test ends a sound by setting
// that slot to false. The Log is held by reference and must outlive the backend.
class FakeBackend final : public CueBackend {
 public:
  struct Log {
    std::map<int, std::string> loaded;
    std::map<int, bool> playing;
    std::vector<std::string> calls;
    bool failLoads = false;
  };
  explicit FakeBackend(Log& log) : log_(log) {}

  bool Load(int slot, const std::string& path) override {
    log_.calls.push_back("load " + std::to_string(slot) + " " + path);
    // A failing load is still listed in calls, but leaves loaded as it was.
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
  bool IsPlaying(int slot) override { return log_.playing[slot]; }
  void Unload(int slot) override {
    log_.calls.push_back("unload " + std::to_string(slot));
    log_.loaded.erase(slot);
    log_.playing[slot] = false;
  }
  void SetGain(double gain) override { log_.calls.push_back("gain " + std::to_string(gain)); }

 private:
  Log& log_;
};

}  // namespace sorvane::testing
