// The web port's waits, input (a replay the page was handed among it), canvas and message boxes.
#include "platform/web/web_port.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <utility>

#include "platform/common/run_replay.h"
#include "platform/web/page_bridge.h"
#include "platform/web/page_input.h"
#include "platform/web/web_audio_cues.h"

namespace sorvane {
namespace {

// How often an open message box looks at the page again when nothing woke it.
constexpr int kPollMs = 50;
// The idle menu is woken by every input and change of the page; this is only a safety net.
constexpr int kIdleRecheckMs = 1000;
// The longest name of an offered replay kept for its message, in UTF-8 bytes.
constexpr size_t kOfferNameBytes = 256;

}  // namespace

int64_t WebPort::NowUs() { return static_cast<int64_t>(emscripten_get_now() * 1000.0); }

void WebPort::Pause(int64_t deadlineUs, PortEvents& /*to*/) {
  // The browser's timers may wake early or late; the wait is measured, never shorter than asked.
  for (int64_t now = NowUs(); now < deadlineUs; now = NowUs()) {
    emscripten_sleep(static_cast<unsigned>(std::max<int64_t>(1, (deadlineUs - now + 999) / 1000)));
  }
}

bool WebPort::WaitEvents(std::optional<int64_t> deadlineUs, PortEvents& to) {
  if (TakePageInput(to)) {
    return true;
  }
  int timeoutMs = kIdleRecheckMs;
  if (deadlineUs) {
    const int64_t remaining = (*deadlineUs - NowUs() + 999) / 1000;
    if (remaining <= 0) {
      return true;
    }
    timeoutMs = static_cast<int>(std::min<int64_t>(remaining, kIdleRecheckMs));
  }
  sorvane_page_wait_input(timeoutMs);
  TakePageInput(to);
  return true;
}

void WebPort::PaceFrames(bool on) {
  if (on != runGoesOn_) {
    runGoesOn_ = on;
    sorvane_page_run_goes_on(on ? 1 : 0);
  }
}

bool WebPort::TakePageInput(PortEvents& to) {
  bool any = false;
  if (sorvane_page_resized() != 0) {
    screen_.Rescale();
    to.Window(WindowEvent::kPictureLost);
    any = true;
  }
  if (const bool away = sorvane_page_away() != 0; away != away_) {
    away_ = away;
    to.Window(away ? WindowEvent::kFocusLost : WindowEvent::kFocusGained);
    any = true;
  }
  if (const int size = sorvane_page_offer_size(); size >= 0) {
    TakeOfferedReplay(size, to);
    any = true;
  }
  std::array<int32_t, kPageRecordInts> record{};
  while (sorvane_page_next_input(record.data()) != 0) {
    any = true;
    const bool touch = record[4] != 0;
    if (const std::optional<Language> language = ReadPageLanguage(record[0], record[1])) {
      to.LanguageChosen(*language);
    } else if (const std::optional<ShellKey> key = ReadPageShellKey(record[0], record[1])) {
      if (touch) {
        to.Touch(std::nullopt);  // the help or pause button, tapped
      }
      to.ShellKeyPressed(*key);
    } else if (const std::optional<PadEvent> pad =
                   ReadPagePadEvent(record[0], record[1], record[2], record[3])) {
      to.Pad(*pad);
    } else if (const std::optional<RawInput> input = ReadPageInput(
                   screen_.CurrentPlacement(), record[0], record[1], record[2], record[3])) {
      if (touch) {
        to.Touch(*input);
      } else {
        to.Input(*input);
      }
    } else if (touch) {
      to.Touch(std::nullopt);  // no game input: the touch screen is the device in use
    }
  }
  return any;
}

void WebPort::TakeOfferedReplay(int size, PortEvents& to) {
  OfferedReplay offered;
  StoredFile& file = offered.file;
  file.kind = StoredFile::Kind::kRegular;
  file.bytes.assign(std::min(static_cast<size_t>(size), kReplayMaxBytes), '\0');
  std::array<char, kOfferNameBytes> name{};
  const int taken = sorvane_page_offer_take(reinterpret_cast<uint8_t*>(file.bytes.data()),
                                            static_cast<int>(file.bytes.size()), name.data(),
                                            static_cast<int>(name.size()));
  file.readable = taken >= 0;
  file.whole = taken == 1;
  offered.name = name.data();
  to.ReplayOffered(std::move(offered));
}

void WebPort::SetTitle(const std::string& title) { sorvane_page_set_title(title.c_str()); }

void WebPort::GameOptionsInForce(Language language, bool reducedFlashing) {
  sorvane_page_game_options(language == Language::kEnglish ? "en" : "ja", reducedFlashing ? 1 : 0);
}

bool WebPort::MessageBox(const std::string& text, const std::string& title) {
  sorvane_page_message(text.c_str(), title.c_str());
  while (sorvane_page_message_open() != 0) {
    sorvane_page_wait_input(kPollMs);
  }
  return true;
}

std::unique_ptr<MediaSoundCues> WebPort::OpenSound() {
  WebAudioCueBackend* backend = nullptr;
  std::unique_ptr<MediaSoundCues> cues = CreateWebAudioSoundCues(&backend);
  audio_ = backend;
  return cues;
}

}  // namespace sorvane
