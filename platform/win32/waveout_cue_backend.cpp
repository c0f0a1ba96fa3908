// waveOut as the cue player: the wave read once at open, one prepared buffer per cue, replayed
// from its start by a reset and a write; done-ness read from the buffer's flags, no callbacks.
// A closed device keeps its wave and format, so opening it again needs no file.
#include "platform/win32/waveout_cue_backend.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/common/wave_file.h"
#include "platform/win32/wide_text.h"

namespace sorvane {
namespace {

// Only a regular file of at most kMaxCueFileBytes is read: a device or pipe could block, and
// a huge file would hold up start-up and memory for a sound that cannot be a cue.
std::optional<std::vector<uint8_t>> ReadWaveFile(const std::string& utf8Path) {
  const std::wstring path = Widen(utf8Path);
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return std::nullopt;
  }
  std::optional<std::vector<uint8_t>> bytes;
  LARGE_INTEGER size{};
  if (GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &size) != 0 && size.QuadPart > 0 &&
      static_cast<uintmax_t>(size.QuadPart) <= kMaxCueFileBytes) {
    std::vector<uint8_t> data(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    if (ReadFile(file, data.data(), static_cast<DWORD>(data.size()), &got, nullptr) != 0 &&
        got == data.size()) {
      bytes = std::move(data);
    }
  }
  CloseHandle(file);
  return bytes;
}

// The calls as winmm makes them: no callback, the buffer's flags say when it is done.
class SystemDevices final : public WaveOutDevices {
 public:
  MMRESULT Open(HWAVEOUT& device, const WAVEFORMATEX& format) override {
    return waveOutOpen(&device, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL);
  }
  MMRESULT Prepare(HWAVEOUT device, WAVEHDR& header) override {
    return waveOutPrepareHeader(device, &header, sizeof(header));
  }
  void Unprepare(HWAVEOUT device, WAVEHDR& header) override {
    waveOutUnprepareHeader(device, &header, sizeof(header));
  }
  MMRESULT Write(HWAVEOUT device, WAVEHDR& header) override {
    return waveOutWrite(device, &header, sizeof(header));
  }
  void Reset(HWAVEOUT device) override { waveOutReset(device); }
  void Close(HWAVEOUT device) override { waveOutClose(device); }
  void SetVolume(HWAVEOUT device, DWORD level) override { waveOutSetVolume(device, level); }
};

}  // namespace

WaveOutDevices& SystemWaveOut() {
  static SystemDevices devices;
  return devices;
}

WaveOutCueBackend::~WaveOutCueBackend() {
  for (auto& [slot, voice] : voices_) {
    Close(*voice);
  }
}

bool WaveOutCueBackend::Open(Voice& voice) {
  // No device (or none that takes the format): the cue stays silent, without a message.
  if (devices_.Open(voice.device, voice.format) != MMSYSERR_NOERROR) {
    voice.device = nullptr;
    return false;
  }
  voice.header = WAVEHDR{};
  voice.header.lpData = reinterpret_cast<LPSTR>(voice.samples.data());
  voice.header.dwBufferLength = static_cast<DWORD>(voice.samples.size());
  if (devices_.Prepare(voice.device, voice.header) != MMSYSERR_NOERROR) {
    devices_.Close(voice.device);
    voice.device = nullptr;
    return false;
  }
  ApplyGain(voice);
  return true;
}

void WaveOutCueBackend::Close(Voice& voice) {
  if (voice.device == nullptr) {
    return;
  }
  devices_.Reset(voice.device);
  devices_.Unprepare(voice.device, voice.header);
  devices_.Close(voice.device);
  voice.device = nullptr;
  voice.written = false;
}

bool WaveOutCueBackend::Load(int slot, const std::string& path) {
  if (voices_.contains(slot)) {
    return false;
  }
  const std::optional<std::vector<uint8_t>> bytes = ReadWaveFile(path);
  if (!bytes) {
    return false;
  }
  std::optional<WaveSound> sound = ParseWave(*bytes);
  if (!sound) {
    return false;
  }
  auto voice = std::make_unique<Voice>();
  WAVEFORMATEX& format = voice->format;
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = static_cast<WORD>(sound->channels);
  format.nSamplesPerSec = static_cast<DWORD>(sound->sampleRate);
  format.wBitsPerSample = static_cast<WORD>(sound->bitsPerSample);
  format.nBlockAlign = static_cast<WORD>(sound->channels * sound->bitsPerSample / 8);
  format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
  voice->samples = std::move(sound->samples);
  // Opened even while the others sleep, so that a format the device refuses is known at the
  // open command; then it sleeps with them.
  if (!Open(*voice)) {
    return false;
  }
  if (!awake_) {
    Close(*voice);
  }
  voices_.emplace(slot, std::move(voice));
  return true;
}

void WaveOutCueBackend::PlayFromStart(int slot) {
  const auto found = voices_.find(slot);
  if (found == voices_.end()) {
    return;
  }
  Voice& voice = *found->second;
  if (voice.device == nullptr && !Open(voice)) {
    return;
  }
  // The reset returns a buffer still playing (marking it done), so it can be written again.
  devices_.Reset(voice.device);
  voice.written = devices_.Write(voice.device, voice.header) == MMSYSERR_NOERROR;
  if (!awake_) {
    OpenDevice();  // the other cues' devices, once this one plays
  }
}

void WaveOutCueBackend::Halt(int slot) {
  const auto found = voices_.find(slot);
  if (found != voices_.end() && found->second->device != nullptr) {
    devices_.Reset(found->second->device);
  }
}

bool WaveOutCueBackend::IsPlaying(int slot) {
  const auto found = voices_.find(slot);
  if (found == voices_.end()) {
    return false;
  }
  const Voice& voice = *found->second;
  return voice.device != nullptr && voice.written && (voice.header.dwFlags & WHDR_DONE) == 0;
}

void WaveOutCueBackend::Unload(int slot) {
  const auto found = voices_.find(slot);
  if (found == voices_.end()) {
    return;
  }
  Close(*found->second);
  voices_.erase(found);
}

void WaveOutCueBackend::SetGain(double gain) {
  gain_ = std::clamp(gain, 0.0, 1.0);
  for (const auto& [slot, voice] : voices_) {
    ApplyGain(*voice);
  }
}

void WaveOutCueBackend::ApplyGain(const Voice& voice) {
  if (voice.device == nullptr) {
    return;  // set when it opens again
  }
  // The low word is the left channel's volume, the high word the right's; 0xFFFF is full.
  const auto level = static_cast<DWORD>(std::lround(gain_ * 0xFFFF));
  devices_.SetVolume(voice.device, level | (level << 16U));
}

bool WaveOutCueBackend::CuePlaying() {
  return std::any_of(voices_.begin(), voices_.end(),
                     [this](const auto& entry) { return IsPlaying(entry.first); });
}

void WaveOutCueBackend::CloseDevice() {
  for (auto& [slot, voice] : voices_) {
    Close(*voice);
  }
  awake_ = false;
}

void WaveOutCueBackend::OpenDevice() {
  for (auto& [slot, voice] : voices_) {
    if (voice->device == nullptr) {
      Open(*voice);
    }
  }
  awake_ = true;
}

std::unique_ptr<MediaSoundCues> CreateWaveOutSoundCues(WaveOutCueBackend** backend) {
  auto made = std::make_unique<WaveOutCueBackend>();
  if (backend != nullptr) {
    *backend = made.get();
  }
  return std::make_unique<MediaSoundCues>(std::move(made));
}

}  // namespace sorvane
