// SDL's audio device with our mixer in its callback: waves read once at open in their own
// format, one voice per cue, the device's short buffer kept.
#include "platform/sdl/cue_mixer_backend.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/common/wave_file.h"

namespace sorvane {
namespace {

// Only a regular file of at most kMaxCueFileBytes is read: a named pipe or a device in a wave's
// place would block the open, and start-up with it, until something wrote to it, and a huge
// file would hold up start-up and memory for a sound that cannot be a cue.
std::optional<std::vector<uint8_t>> ReadWaveFile(const std::string& path) {
  // Looked at before the open, which a reader's open of a pipe would already announce to its
  // writer; the open cannot block, and what it opened is looked at again.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    return std::nullopt;
  }
  const int file = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (file < 0) {
    return std::nullopt;
  }
  std::optional<std::vector<uint8_t>> bytes;
  struct stat info {};
  if (::fstat(file, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
      static_cast<uintmax_t>(info.st_size) <= kMaxCueFileBytes) {
    std::vector<uint8_t> data(static_cast<size_t>(info.st_size));
    size_t got = 0;
    while (got < data.size()) {
      const ssize_t n = ::read(file, data.data() + got, data.size() - got);
      if (n < 0 && errno == EINTR) {
        continue;
      }
      if (n <= 0) {
        break;
      }
      got += static_cast<size_t>(n);
    }
    if (got == data.size()) {
      bytes = std::move(data);
    }
  }
  ::close(file);
  return bytes;
}

}  // namespace

MixerCueBackend::Locked::Locked(SDL_AudioDeviceID device) : device_(device) {
  if (device_ != 0) {
    SDL_LockAudioDevice(device_);
  }
}

MixerCueBackend::Locked::~Locked() {
  if (device_ != 0) {
    SDL_UnlockAudioDevice(device_);
  }
}

MixerCueBackend::MixerCueBackend() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    return;
  }
  subsystemUp_ = true;
  deviceFound_ = Open();
}

void MixerCueBackend::Fill(void* self, Uint8* stream, int len) {
  auto& backend = *static_cast<MixerCueBackend*>(self);
  // The device was opened for signed 16-bit samples in the machine's order, and SDL converts
  // from those when the device wants others.
  const std::span<int16_t> samples(reinterpret_cast<int16_t*>(stream),
                                   static_cast<size_t>(len) / sizeof(int16_t));
  backend.mixer_.Mix(samples);
  if (backend.watch_) {
    backend.watch_(samples);
  }
}

bool MixerCueBackend::Open() {
  SDL_AudioSpec wanted{};
  wanted.freq = kCueSampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = kCueOutputChannels;
  wanted.samples = kCueBufferFrames;
  wanted.callback = &MixerCueBackend::Fill;
  wanted.userdata = this;
  // No changes allowed: SDL converts for the device, and the mixer keeps its short buffer.
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &opened_, 0);
  if (device == 0) {
    return false;
  }
  mixer_.SetOutputRate(opened_.freq);
  device_ = device;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

bool MixerCueBackend::EnsureOpen() {
  if (device_ == 0 && deviceFound_) {
    Open();
  }
  return device_ != 0;
}

bool MixerCueBackend::CuePlaying() { return VoicesPlaying() > 0; }

int MixerCueBackend::VoicesPlaying() {
  if (device_ == 0) {
    return 0;
  }
  const Locked lock(device_);
  return mixer_.VoicesPlaying();
}

void MixerCueBackend::WatchOutput(OutputWatch watch) {
  const Locked lock(device_);
  watch_ = std::move(watch);
}

void MixerCueBackend::CloseDevice() {
  if (device_ == 0) {
    return;
  }
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  mixer_.HaltAll();
}

void MixerCueBackend::OpenDevice() { EnsureOpen(); }

MixerCueBackend::~MixerCueBackend() {
  CloseDevice();
  if (subsystemUp_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

bool MixerCueBackend::Load(int slot, const std::string& path) {
  if (!deviceFound_ || mixer_.Loaded(slot)) {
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
  const Locked lock(device_);
  mixer_.Load(slot, std::move(*sound));
  return true;
}

void MixerCueBackend::PlayFromStart(int slot) {
  if (mixer_.Loaded(slot) && EnsureOpen()) {
    const Locked lock(device_);
    mixer_.PlayFromStart(slot);
  }
}

void MixerCueBackend::Halt(int slot) {
  const Locked lock(device_);
  mixer_.Halt(slot);
}

bool MixerCueBackend::IsPlaying(int slot) {
  if (device_ == 0) {
    return false;
  }
  const Locked lock(device_);
  return mixer_.IsPlaying(slot);
}

void MixerCueBackend::Unload(int slot) {
  const Locked lock(device_);
  mixer_.Unload(slot);
}

void MixerCueBackend::SetGain(double gain) {
  const Locked lock(device_);
  mixer_.SetGain(gain);
}

std::unique_ptr<MediaSoundCues> CreateMixerSoundCues(MixerCueBackend** backend) {
  auto made = std::make_unique<MixerCueBackend>();
  if (backend != nullptr) {
    *backend = made.get();
  }
  return std::make_unique<MediaSoundCues>(std::move(made));
}

}  // namespace sorvane
