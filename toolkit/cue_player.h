// The sound cues behind the media commands: one player slot per alias, over a backend that
// only loads, starts, halts and watches sounds.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "toolkit/cue_interface.h"

namespace sorvane {

// A wave file larger than this is refused before it is read (its cue stays silent): the game's
// cues are at most 62 KB, and a backend that loads a file whole would otherwise hold any size.
constexpr uintmax_t kMaxCueFileBytes = 4U << 20U;

// What a real player must offer; slots are small numbers handed out by MediaSoundCues.
class CueBackend {
 public:
  virtual ~CueBackend() = default;
  // Loads the wave file into slot; false when it cannot be loaded or is over kMaxCueFileBytes
  // (then the slot stays empty).
  virtual bool Load(int slot, const std::string& path) = 0;
  // Starts the slot's sound from its beginning; it plays on by itself.
  virtual void PlayFromStart(int slot) = 0;
  virtual void Halt(int slot) = 0;
  virtual bool IsPlaying(int slot) = 0;
  // Halts the slot and releases its sound.
  virtual void Unload(int slot) = 0;
  // Scales everything played, now and later, by gain (0 silent .. 1 as recorded).
  virtual void SetGain(double gain) = 0;
};

// Results of SendString; the game ignores them, tests read them.
enum MediaResult : int {
  kMediaOk = 0,
  kMediaBadCommand = 1,
  kMediaUnknownAlias = 2,
  kMediaAliasInUse = 3,
  kMediaOpenFailed = 4,
};

class MediaSoundCues final : public SoundCues {
 public:
  explicit MediaSoundCues(std::unique_ptr<CueBackend> backend);
  ~MediaSoundCues() override;
  MediaSoundCues(const MediaSoundCues&) = delete;
  MediaSoundCues& operator=(const MediaSoundCues&) = delete;

  int SendString(const std::string& command, char* reply, int replyLen) override;

  // The player's volume, outside the media commands: the game's commands stay as they are
  // whatever the volume, and a muted cue still plays and reports itself playing.
  void SetGain(double gain) { backend_->SetGain(gain); }

 private:
  struct Cue {
    int slot = 0;
    // Playback starts only from the beginning: after it has played or been stopped, a cue stays
    // silent until it is sought to the start again.
    bool atStart = true;
  };
  int FreeSlot() const;

  std::unique_ptr<CueBackend> backend_;
  std::map<std::string, Cue> cues_;
};

}  // namespace sorvane
