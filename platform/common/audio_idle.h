// When the audio device may sleep: an open device's thread mixes silence about 90 times a
// second, which is all the idle program's work, so it closes when nothing needs it and opens
// again before a run, whose cues must start within one buffer.
#pragma once

#include <cstdint>
#include <optional>

namespace sorvane {

// An audio device that can be closed while its sounds stay loaded.
class SleepingAudioDevice {
 public:
  virtual ~SleepingAudioDevice() = default;
  virtual bool DeviceOpen() const = 0;
  virtual bool CuePlaying() = 0;
  virtual void CloseDevice() = 0;
  // Opens it again; the loaded sounds play as before.
  virtual void OpenDevice() = 0;
};

class AudioIdlePolicy {
 public:
  // Long enough that a menu's sounds and a quick restart find the device still open.
  static constexpr int64_t kCloseAfterMs = 3000;

  enum class Action { kKeep, kClose, kOpen };

  // What to do with the device now: open while a run goes on, closed once no cue has played
  // for kCloseAfterMs outside a run or while it is held.
  Action Update(int64_t nowMs, bool runActive, bool cuePlaying, bool deviceOpen);
  // Milliseconds until Update would close the device, if it is counting towards that.
  std::optional<int64_t> MsUntilClose(int64_t nowMs) const;

 private:
  std::optional<int64_t> idleSince_;
};

}  // namespace sorvane
