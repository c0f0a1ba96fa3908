// The headless platform: time passes only in Sleep, input comes only from the script.
#include "tests/harness/headless_platform.h"

#include <algorithm>
#include <atomic>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

#include "game/events.h"
#include "game/startup.h"

namespace sorvane::testing {
namespace {

std::filesystem::path MakeScratchFolder() {
  static std::atomic<int> counter{0};
  std::random_device device;
  const auto base = std::filesystem::temp_directory_path();
  for (;;) {
    auto candidate = base / ("sorvane-test-" + std::to_string(device()) + "-" +
                             std::to_string(counter.fetch_add(1)));
    std::error_code ec;
    if (std::filesystem::create_directory(candidate, ec)) {
      return candidate;
    }
  }
}

}  // namespace

HeadlessPlatform::HeadlessPlatform() : folder_(MakeScratchFolder()) {
  resourceDir = folder_;
  dataDir = folder_;
}

HeadlessPlatform::~HeadlessPlatform() {
  std::error_code ec;
  std::filesystem::permissions(folder_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(folder_, ec);
}

void HeadlessPlatform::At(int64_t ms, FormEvent event) { script_.push_back({ms, -1, event}); }

void HeadlessPlatform::AtFrame(int frame, FormEvent event) {
  script_.push_back({-1, frame, event});
}

void HeadlessPlatform::CloseAt(int64_t ms) { At(ms, Close()); }
void HeadlessPlatform::CloseAtFrame(int frame) { AtFrame(frame, Close()); }

bool HeadlessPlatform::Due(const Scripted& s) const {
  return s.atFrame >= 0 ? refreshes_ >= s.atFrame : nowMs_ >= s.atMs;
}

bool HeadlessPlatform::Sleep(int ms) {
  sleeps_.push_back(ms);
  if (onSleep) {
    onSleep(ms);
  }
  if (traceCalls) {
    calls_.push_back("sleep " + std::to_string(ms));
  }
  const int64_t end = nowMs_ + ms;
  for (const Scripted& s : script_) {
    if (s.atFrame < 0 && s.event.kind == FormEvent::Kind::kUnload && s.atMs < end) {
      nowMs_ = std::max(nowMs_, s.atMs);
      return true;
    }
  }
  nowMs_ = end;
  return false;
}

void HeadlessPlatform::PumpEvents() {
  ++pumps_;
  waitedSincePump_ = false;
  if (traceCalls) {
    calls_.emplace_back("events");
  }
  // Scripted events are due in the order they were scripted, stable among equal times.
  auto due = std::stable_partition(script_.begin(), script_.end(),
                                   [this](const Scripted& s) { return Due(s); });
  for (auto it = script_.begin(); it != due; ++it) {
    pending_.push_back(it->event);
  }
  script_.erase(script_.begin(), due);
  if (onPump) {
    onPump();
  }
}

std::optional<FormEvent> HeadlessPlatform::NextEvent() {
  if (pending_.empty()) {
    return std::nullopt;
  }
  FormEvent event = pending_.front();
  pending_.erase(pending_.begin());
  return event;
}

void HeadlessPlatform::WaitForEvents() {
  // A second wait with no event processing between would return at once for ever: the idle
  // loop has stopped taking its events. Fail the test instead of spinning.
  if (waitedSincePump_) {
    throw std::logic_error("the idle loop waits again without processing the pending events");
  }
  waitedSincePump_ = true;
  if (traceCalls) {
    calls_.emplace_back("wait");
  }
  if (onIdle) {
    onIdle();
  }
  // Idle: jump the clock to the next scripted time; with nothing left, the user closes.
  if (!pending_.empty()) {
    return;
  }
  int64_t next = -1;
  for (const Scripted& s : script_) {
    if (Due(s)) {
      return;
    }
    if (s.atFrame < 0 && (next < 0 || s.atMs < next)) {
      next = s.atMs;
    }
  }
  if (next >= 0) {
    nowMs_ = next;
    return;
  }
  if (script_.empty()) {
    pending_.push_back(Close());
  } else {
    // Only frame-keyed events remain, but no run is going to refresh: deliver them now.
    for (const Scripted& s : script_) {
      pending_.push_back(s.event);
    }
    script_.clear();
  }
}

void HeadlessPlatform::Refresh() {
  ++refreshes_;
  if (traceCalls) {
    calls_.emplace_back("refresh");
  }
  if (onRefresh) {
    onRefresh();
  }
}

void HeadlessPlatform::MessageBox(const std::string& text, const std::string& title) {
  messageBoxes_.emplace_back(text, title);
}

void HeadlessPlatform::EndProgram() { throw ProgramExit{0}; }

FormEvent KeyDown(int key) { return {FormEvent::Kind::kKeyDown, key, 0}; }
FormEvent KeyUp(int key) { return {FormEvent::Kind::kKeyUp, key, 0}; }
FormEvent Click(int entry) { return {FormEvent::Kind::kEntryMouseDown, 0, entry}; }
FormEvent HoverEntry(int entry) { return {FormEvent::Kind::kEntryMouseMove, 0, entry}; }
FormEvent HoverForm() { return {FormEvent::Kind::kFormMouseMove, 0, 0}; }
FormEvent Close() { return {FormEvent::Kind::kUnload, 0, 0}; }

HeadlessGame::HeadlessGame(uint64_t seed) : seeded(seed), game(platform, sound, seeded) {}

HeadlessGame::HeadlessGame(RandomSource& source) : seeded(1), game(platform, sound, source) {}

void HeadlessGame::Load() { FormLoad(game); }

void HeadlessGame::HideMenu() {
  for (size_t i = 0; i < game.form.LStart.Count(); ++i) {
    game.form.LStart(i).visible = false;
    game.form.Shape1(i).visible = false;
  }
  game.form.LMsg.visible = false;
}

bool HeadlessGame::RunUntilExit(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const ProgramExit&) {
    return true;
  }
  return false;
}

Frame HeadlessGame::Compose() const {
  NullTextRenderer text;
  Frame frame;
  ComposeFrame(game.form, text, frame);
  return frame;
}

const TextLine& BlockTextRenderer::RenderLine(const std::string& utf8) {
  line_.width = static_cast<int>(utf8.size()) * 6;
  line_.height = 10;
  line_.coverage.assign(static_cast<size_t>(line_.width) * 10U, 255);
  return line_;
}

float ScriptedRandomSource::NextR() {
  if (values_.empty()) {
    return 0.0F;
  }
  const size_t i = std::min(static_cast<size_t>(next_), values_.size() - 1);
  ++next_;
  return values_[i];
}

}  // namespace sorvane::testing
