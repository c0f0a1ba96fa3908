// Web Audio cues: the wave file is read from the packed files and handed to the page to decode.
#include "platform/web/web_audio_cues.h"

#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/web/page_bridge.h"

namespace sorvane {

// Passes cue calls on to the page by slot number, holding no audio state of its own. Load reads a
// whole wave file into memory and hands over its bytes; the other methods are single bridge calls,
// with the page's integers turned into bools. CreateWebAudioSoundCues wraps the backend in the
// MediaSoundCues that drives it.
bool WebAudioCueBackend::Load(int slot, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return false;
  }
  std::vector<uint8_t> bytes;
  std::vector<char> chunk(1 << 16);
  while (in) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    // The last read usually falls short, so only gcount bytes are kept: a 100000-byte file comes
    // as 65536, then 34464, and that short read ends the loop.
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + in.gcount());
    if (bytes.size() > kMaxCueFileBytes) {
      return false;
    }
  }
  // Reaching the end also sets failbit, so bad() is what tells a real read error apart.
  if (in.bad() || bytes.empty()) {
    return false;
  }
  return sorvane_page_cue_load(slot, bytes.data(), static_cast<int>(bytes.size())) != 0;
}

void WebAudioCueBackend::PlayFromStart(int slot) { sorvane_page_cue_play(slot); }

void WebAudioCueBackend::Halt(int slot) { sorvane_page_cue_halt(slot); }

bool WebAudioCueBackend::IsPlaying(int slot) { return sorvane_page_cue_playing(slot) != 0; }

void WebAudioCueBackend::Unload(int slot) { sorvane_page_cue_unload(slot); }

void WebAudioCueBackend::SetGain(double gain) { sorvane_page_cue_gain(gain); }

bool WebAudioCueBackend::DeviceOpen() const { return sorvane_page_audio_awake() != 0; }

bool WebAudioCueBackend::CuePlaying() { return sorvane_page_cues_playing() != 0; }

void WebAudioCueBackend::CloseDevice() { sorvane_page_audio_sleep(); }

void WebAudioCueBackend::OpenDevice() { sorvane_page_audio_wake(); }

std::unique_ptr<MediaSoundCues> CreateWebAudioSoundCues(WebAudioCueBackend** device) {
  auto backend = std::make_unique<WebAudioCueBackend>();
  // Taken before the move below empties backend; the caller's pointer owns nothing and is good
  // only while the backend lives.
  if (device != nullptr) {
    *device = backend.get();
  }
  return std::make_unique<MediaSoundCues>(std::move(backend));
}

}  // namespace sorvane
