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
  // No changes allowed: SDL converts for the device, and the mixer keeps its short buffer.
  audioOpen_ = Mix_OpenAudioDevice(kCueSampleRate, AUDIO_S16SYS, kCueOutputChannels,
                                   kCueBufferFrames, nullptr, 0) == 0;
}

MixerCueBackend::~MixerCueBackend() {
  for (const auto& [slot, chunk] : chunks_) {
    Mix_HaltChannel(slot);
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
  if (!audioOpen_ || chunks_.contains(slot)) {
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
  return true;
}

void MixerCueBackend::PlayFromStart(int slot) {
  const auto found = chunks_.find(slot);
  if (found != chunks_.end()) {
    Mix_PlayChannel(slot, found->second, 0);
  }
}

void MixerCueBackend::Halt(int slot) {
  if (chunks_.contains(slot)) {
    Mix_HaltChannel(slot);
  }
}

bool MixerCueBackend::IsPlaying(int slot) {
  return chunks_.contains(slot) && Mix_Playing(slot) != 0;
}

void MixerCueBackend::Unload(int slot) {
  const auto found = chunks_.find(slot);
  if (found == chunks_.end()) {
    return;
  }
  Mix_HaltChannel(slot);
  Mix_FreeChunk(found->second);
  chunks_.erase(found);
}

void MixerCueBackend::SetGain(double gain) {
  if (audioOpen_) {
    Mix_MasterVolume(static_cast<int>(std::lround(std::clamp(gain, 0.0, 1.0) * MIX_MAX_VOLUME)));
  }
}

std::unique_ptr<MediaSoundCues> CreateMixerSoundCues() {
  return std::make_unique<MediaSoundCues>(std::make_unique<MixerCueBackend>());
}

}  // namespace sorvane
