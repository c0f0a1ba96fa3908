// The cue player on waveOut: one output device per cue, so the cues mix as the system mixes
// every program's sound, with no mixing thread of our own. The devices close while the game is
// quiet and open again ahead of a run, or for a cue.
#pragma once

#include <windows.h>
// After windows.h, whose types it uses.
#include <mmsystem.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/common/audio_idle.h"
#include "toolkit/cue_player.h"

namespace sorvane {

// The waveOut calls the cue player makes, one device at a time, so that a test can stand in
// for the system's devices.
class WaveOutDevices {
 public:
  virtual ~WaveOutDevices() = default;
  virtual MMRESULT Open(HWAVEOUT& device, const WAVEFORMATEX& format) = 0;
  virtual MMRESULT Prepare(HWAVEOUT device, WAVEHDR& header) = 0;
  virtual void Unprepare(HWAVEOUT device, WAVEHDR& header) = 0;
  virtual MMRESULT Write(HWAVEOUT device, WAVEHDR& header) = 0;
  // Stops the device; a buffer it was playing comes back marked done.
  virtual void Reset(HWAVEOUT device) = 0;
  virtual void Close(HWAVEOUT device) = 0;
  virtual void SetVolume(HWAVEOUT device, DWORD level) = 0;
};

// The system's waveOut (winmm).
WaveOutDevices& SystemWaveOut();

class WaveOutCueBackend final : public CueBackend, public SleepingAudioDevice {
 public:
  explicit WaveOutCueBackend(WaveOutDevices& devices = SystemWaveOut()) : devices_(devices) {}
  ~WaveOutCueBackend() override;
  WaveOutCueBackend(const WaveOutCueBackend&) = delete;
  WaveOutCueBackend& operator=(const WaveOutCueBackend&) = delete;

  // Opens a device for the slot in the wave's own format; false when the file is no wave we
  // play or no device opens (then the cue stays silent).
  bool Load(int slot, const std::string& path) override;
  // A cue whose devices were closed while quiet opens its own and starts, then the others open.
  void PlayFromStart(int slot) override;
  void Halt(int slot) override;
  bool IsPlaying(int slot) override;
  void Unload(int slot) override;
  // Through each device's own volume, so no sample is touched.
  void SetGain(double gain) override;

  // Awake: the devices are open; one that failed to open again is asked again at its cue, so
  // a missing device costs no open per frame.
  bool DeviceOpen() const override { return awake_; }
  bool CuePlaying() override;
  // Every slot's device closed, its wave kept: an open device keeps the system's mixer
  // running even while it plays nothing.
  void CloseDevice() override;
  void OpenDevice() override;

 private:
  struct Voice {
    WAVEFORMATEX format{};
    HWAVEOUT device = nullptr;
    std::vector<uint8_t> samples;
    WAVEHDR header{};
    bool written = false;
  };
  // Opens the voice's device in its format with its buffer prepared; false when none opens.
  bool Open(Voice& voice);
  void Close(Voice& voice);
  void ApplyGain(const Voice& voice);

  WaveOutDevices& devices_;
  std::map<int, std::unique_ptr<Voice>> voices_;
  double gain_ = 1.0;
  bool awake_ = true;
};

// The real sound-cue layer on Windows: the media-command cues played through waveOut. backend,
// when given, is set to the backend, whose devices the platform may then let sleep.
std::unique_ptr<MediaSoundCues> CreateWaveOutSoundCues(WaveOutCueBackend** backend = nullptr);

}  // namespace sorvane
