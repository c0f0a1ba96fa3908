// SDL_mixer as the cue player: Mix_LoadWAV at open, a fixed channel per cue, short buffers.
#include "platform/sdl/cue_mixer_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace sorvane {

MixerCueBackend::MixerCueBackend() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    return;
  }
  subsystemUp_ = true;
  deviceFound_ = Open();
}

bool MixerCueBackend::Open() {
  // No changes allowed: SDL converts for the device, and the mixer keeps its short buffer.
  if (Mix_OpenAudioDevice(kCueSampleRate, AUDIO_S16SYS, kCueOutputChannels, kCueBufferFrames,
                          nullptr, 0) != 0) {
    return false;
  }
  audioOpen_ = true;
  Format opened;
  Mix_QuerySpec(&opened.frequency, &opened.format, &opened.channels);
  if (!chunks_.empty() && !(opened == chunkFormat_)) {
    // Chunks hold samples in the format they were loaded for: load them again for this one.
    for (auto& [slot, chunk] : chunks_) {
      Mix_FreeChunk(chunk);
      chunk = Mix_LoadWAV(paths_[slot].c_str());
    }
    std::erase_if(chunks_, [](const auto& entry) { return entry.second == nullptr; });
  }
  chunkFormat_ = opened;
  const int slots = chunks_.empty() ? 0 : chunks_.rbegin()->first + 1;
  if (slots > Mix_AllocateChannels(-1)) {
    Mix_AllocateChannels(slots);
  }
  Mix_MasterVolume(static_cast<int>(std::lround(gain_ * MIX_MAX_VOLUME)));
  return true;
}

bool MixerCueBackend::EnsureOpen() {
  if (!audioOpen_ && deviceFound_) {
    Open();
  }
  return audioOpen_;
}

bool MixerCueBackend::CuePlaying() { return audioOpen_ && Mix_Playing(-1) > 0; }

void MixerCueBackend::CloseDevice() {
  if (!audioOpen_) {
    return;
  }
  Mix_HaltChannel(-1);
  Mix_CloseAudio();
  audioOpen_ = false;
}

void MixerCueBackend::OpenDevice() { EnsureOpen(); }

MixerCueBackend::~MixerCueBackend() {
  if (audioOpen_) {
    Mix_HaltChannel(-1);
  }
  for (const auto& [slot, chunk] : chunks_) {
    Mix_FreeChunk(chunk);
  }
  if (audioOpen_) {
    Mix_CloseAudio();
  }
  if (subsystemUp_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

bool MixerCueBackend::Load(int slot, const std::string& path) {
  if (chunks_.contains(slot) || !EnsureOpen()) {
    return false;
  }
  // Only a regular file is read: a named pipe or a device in a wave's place would block the
  // open, and start-up with it, until something wrote to it.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    return false;
  }
  // The mixer reads the whole file into memory before the first frame.
  const uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec || size > kMaxCueFileBytes) {
    return false;
  }
  Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
  if (chunk == nullptr) {
    return false;
  }
  if (slot >= Mix_AllocateChannels(-1)) {
    Mix_AllocateChannels(slot + 1);
  }
  chunks_.emplace(slot, chunk);
  paths_[slot] = path;
  return true;
}

void MixerCueBackend::PlayFromStart(int slot) {
  const auto found = chunks_.find(slot);
  if (found != chunks_.end() && EnsureOpen()) {
    Mix_PlayChannel(slot, found->second, 0);
  }
}

void MixerCueBackend::Halt(int slot) {
  if (audioOpen_ && chunks_.contains(slot)) {
    Mix_HaltChannel(slot);
  }
}

bool MixerCueBackend::IsPlaying(int slot) {
  return audioOpen_ && chunks_.contains(slot) && Mix_Playing(slot) != 0;
}

void MixerCueBackend::Unload(int slot) {
  const auto found = chunks_.find(slot);
  if (found == chunks_.end()) {
    return;
  }
  if (audioOpen_) {
    Mix_HaltChannel(slot);
  }
  Mix_FreeChunk(found->second);
  chunks_.erase(found);
  paths_.erase(slot);
}

void MixerCueBackend::SetGain(double gain) {
  gain_ = std::clamp(gain, 0.0, 1.0);
  if (audioOpen_) {
    Mix_MasterVolume(static_cast<int>(std::lround(gain_ * MIX_MAX_VOLUME)));
  }
}

std::unique_ptr<MediaSoundCues> CreateMixerSoundCues(SleepingAudioDevice** device) {
  auto backend = std::make_unique<MixerCueBackend>();
  if (device != nullptr) {
    *device = backend.get();
  }
  return std::make_unique<MediaSoundCues>(std::move(backend));
}

}  // namespace sorvane
