// The web platform's waits, input, presentation and message boxes.
#include "platform/web/web_platform.h"

#include <emscripten.h>

#include <algorithm>
#include <array>

#include "platform/web/page_bridge.h"

namespace sorvane {
namespace {

// How often a held run or an open message box looks at the page again when nothing woke it.
constexpr int kPollMs = 50;
// The idle menu is woken by every input and change of the page; this is only a safety net.
constexpr int kIdleRecheckMs = 1000;
// The labels' font size in logical pixels.
constexpr int kTextPixels = 12;
// The canvas holds bytes R, G, B, A: as a little-endian uint32, red is the low byte.
constexpr PixelLayout kCanvasLayout{0, 8, 16, 0xFF000000U};

}  // namespace

WebPlatform::WebPlatform(const ShellSettings& settings) : controls_(settings) { Rescale(); }

void WebPlatform::Rescale() {
  const int scale = std::max(1, sorvane_page_scale(kClientWidth, kClientHeight));
  const Size canvas{kClientWidth * scale, kClientHeight * scale};
  placement_ = Placement::Fit(canvas, canvas, {kClientWidth, kClientHeight});
  sorvane_page_set_canvas(canvas.width, canvas.height);
  canvas_.assign(static_cast<size_t>(canvas.width) * static_cast<size_t>(canvas.height), 0);
  text_ = std::make_unique<CanvasTextRenderer>(kTextPixels * placement_.scale);
  pictureValid_ = false;
  shownSignature_.reset();
}

void WebPlatform::ShowWindow() {
  shown_ = true;
  Repaint();
}

bool WebPlatform::Sleep(int ms) {
  // The browser's timers may wake early or late; the wait is measured, never shorter than asked.
  const double deadline = emscripten_get_now() + std::max(ms, 0);
  for (double now = emscripten_get_now(); now < deadline; now = emscripten_get_now()) {
    emscripten_sleep(static_cast<unsigned>(std::max(1.0, deadline - now)));
  }
  return false;  // a page is never asked to close: it just goes away
}

void WebPlatform::TakePageInput() {
  if (sorvane_page_resized() != 0) {
    Rescale();
  }
  std::array<int32_t, 4> record{};
  while (sorvane_page_next_input(record.data()) != 0) {
    if (const std::optional<ShellKey> key = ReadPageShellKey(record[0], record[1])) {
      controls_.PressAndApply(*key, RunActive());
    } else if (const std::optional<PadEvent> pad =
                   ReadPagePadEvent(record[0], record[1], record[2], record[3])) {
      for (const RawInput& input : pad_.Read(*pad)) {
        Queue(input);
      }
    } else if (const std::optional<RawInput> input =
                   ReadPageInput(placement_, record[0], record[1], record[2], record[3])) {
      Queue(*input);
    }
  }
}

void WebPlatform::Queue(const RawInput& input) { input_.Push(input); }

void WebPlatform::PumpEvents() {
  TakePageInput();
  HoldWhileAsked();
  Repaint();
}

bool WebPlatform::HoldAsked() const { return sorvane_page_away() != 0 || controls_.Paused(); }

void WebPlatform::HoldWhileAsked() {
  if (!RunActive()) {
    controls_.RunEnded();  // a pause key pressed as the run ended holds no later run
    return;
  }
  if (!HoldAsked()) {
    return;
  }
  // Input keeps being queued meanwhile (the page sends key-ups for keys held when it went
  // away, so none stays down); the shell keys act at once, so the pause key can lift the hold.
  paused_ = true;
  Repaint();
  while (HoldAsked()) {
    sorvane_page_wait_input(kPollMs);
    TakePageInput();
  }
  paused_ = false;
}

std::optional<FormEvent> WebPlatform::NextEvent() { return input_.Next(form_, RunActive()); }

void WebPlatform::WaitForEvents() {
  Repaint();
  TakePageInput();
  while (!input_.Deliverable()) {
    sorvane_page_wait_input(kIdleRecheckMs);
    TakePageInput();
    Repaint();
  }
}

void WebPlatform::Refresh() { Repaint(); }

void WebPlatform::MessageBox(const std::string& text, const std::string& title) {
  sorvane_page_message(text.c_str(), title.c_str());
  while (sorvane_page_message_open() != 0) {
    sorvane_page_wait_input(kPollMs);
  }
  // Whatever was pressed to dismiss the box belongs to the box, not to the game.
  TakePageInput();
  input_.DropInputs();
}

void WebPlatform::EndProgram() { throw ProgramExit{0}; }

void WebPlatform::Repaint() {
  if (form_ == nullptr || !shown_) {
    return;
  }
  if (form_->caption != shownCaption_) {
    shownCaption_ = form_->caption;
    sorvane_page_set_title(shownCaption_.c_str());
  }
  FormSignature signature = SignatureOf(*form_);
  if (signature == shownSignature_ && paused_ == shownPaused_) {
    return;
  }
  ComposeOutputFrame(*form_, paused_, nextFrame_);
  const Rect whole{0, 0, kClientWidth, kClientHeight};
  const std::vector<Rect> areas =
      pictureValid_ ? ChangedOutputAreas(shownFrame_, nextFrame_) : std::vector<Rect>{whole};
  const PixelTarget target{canvas_.data(), placement_.drawable.width, placement_.drawable};
  const int scale = placement_.scale;
  for (const Rect& area : areas) {
    PaintOutputArea(nextFrame_, area, scale, placement_.offset, kCanvasLayout, target, *text_);
  }
  const auto* bytes = reinterpret_cast<const uint8_t*>(canvas_.data());
  for (const Rect& area : areas) {
    sorvane_page_put(bytes, placement_.drawable.width, placement_.drawable.height,
                     placement_.offset.x + area.x * scale, placement_.offset.y + area.y * scale,
                     area.width * scale, area.height * scale);
  }
  if (!areas.empty()) {
    sorvane_page_presented();
  }
  std::swap(shownFrame_, nextFrame_);
  pictureValid_ = true;
  shownSignature_ = std::move(signature);
  shownPaused_ = paused_;
}

}  // namespace sorvane
