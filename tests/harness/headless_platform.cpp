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
#include "platform/common/null_port.h"

namespace sorvane::testing {
namespace {

// Runs the game's shell without a window, on a clock that only waits and sleeps move.
// HeadlessPlatform records the game's calls and passes them to the shell, which works on
// HeadlessPort; the port advances the time, and HandOver delivers the system's events and the
// scripted ones now due. Events keyed by frame rely on Refresh counting each frame. HeadlessGame
// joins the platform with sound and a random source, and the classes at the end supply text of
// known size and fixed draws.
std::filesystem::path MakeScratchFolder() {
  static std::atomic<int> counter{0};
  std::random_device device;
  const auto base = std::filesystem::temp_directory_path();
  for (;;) {
    auto candidate = base / ("sorvane-test-" + std::to_string(device()) + "-" +
                             std::to_string(counter.fetch_add(1)));
    std::error_code ec;
    // False for a name that already exists, so the folder returned is one that this call created.
    if (std::filesystem::create_directory(candidate, ec)) {
      return candidate;
    }
  }
}

}  // namespace

HeadlessPort::HeadlessPort() : folder_(MakeScratchFolder()) {
  resourceDir = folder_;
  dataDir = folder_;
}

HeadlessPort::~HeadlessPort() {
  std::error_code ec;
  // A test may have taken rights away from the folder, and without them remove_all could not empty
  // it. The error_code forms keep the destructor from throwing.
  std::filesystem::permissions(folder_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(folder_, ec);
}

void HeadlessPort::At(int64_t ms, FormEvent event) { script_.push_back({ms, -1, event}); }

void HeadlessPort::AtFrame(int frame, FormEvent event) { script_.push_back({-1, frame, event}); }

bool HeadlessPort::Due(const Scripted& s) const {
  return s.atFrame >= 0 ? frames >= s.atFrame : nowMs_ >= s.atMs;
}

void HeadlessPort::HandOver(PortEvents& to) {
  // Moved out before the calls, so an event that sends another one leaves it for the next
  // hand-over instead of changing the list being walked.
  const std::vector<std::function<void(PortEvents&)>> system = std::move(system_);
  system_.clear();
  for (const auto& event : system) {
    event(to);
  }
  // Script order wins over time order: events scripted for 500 and then 200, both due at 600,
  // arrive as 500, 200.
  auto due = std::stable_partition(script_.begin(), script_.end(),
                                   [this](const Scripted& s) { return Due(s); });
  const std::vector<Scripted> taken(script_.begin(), due);
  script_.erase(script_.begin(), due);
  for (const Scripted& s : taken) {
    to.Form(s.event);
  }
}

std::optional<int64_t> HeadlessPort::CloseBefore(int64_t endMs) const {
  for (const Scripted& s : script_) {
    // A close keyed by frame has an atMs of -1, which would pass as earlier than any positive
    // deadline, so it is left out first.
    if (s.atFrame < 0 && s.event.kind == FormEvent::Kind::kUnload && s.atMs < endMs) {
      return s.atMs;
    }
  }
  return std::nullopt;
}

void HeadlessPort::Pause(int64_t deadlineUs, PortEvents& to) {
  // With a deadline of 2500 ms and a close at 1000, the clock stops at 1000 and everything due by
  // then is delivered. Without a close it goes to 2500 and delivers nothing.
  if (const std::optional<int64_t> close = CloseBefore(deadlineUs / 1000)) {
    nowMs_ = std::max(nowMs_, *close);
    HandOver(to);
    return;
  }
  nowMs_ = std::max(nowMs_, deadlineUs / 1000);
}

bool HeadlessPort::WaitEvents(std::optional<int64_t> deadlineUs, PortEvents& to) {
  if (deadlineUs && *deadlineUs <= NowUs()) {
    HandOver(to);  // an event processing: what is due now
    return true;
  }
  // Called before the queues are looked at, so what the hook sends or scripts can be delivered by
  // this same wait.
  if (onWait) {
    onWait();
  }
  if (!system_.empty() ||
      std::any_of(script_.begin(), script_.end(), [this](const Scripted& s) { return Due(s); })) {
    HandOver(to);
    return true;
  }
  if (deadlineUs) {
    // Timed input waits for the event processing after the wait; only a close ends it early.
    Pause(*deadlineUs, to);
    return true;
  }
  // Idle: the clock jumps to the next scripted time; with nothing left, the user closes.
  int64_t next = -1;
  for (const Scripted& s : script_) {
    if (s.atFrame < 0 && (next < 0 || s.atMs < next)) {
      next = s.atMs;
    }
  }
  if (next >= 0) {
    nowMs_ = std::max(nowMs_, next);
  } else if (script_.empty()) {
    // Stamped with the current time, so the HandOver below finds it due at once.
    script_.push_back({nowMs_, -1, Close()});
  } else {
    // Only frame-keyed events remain, but no run is going to refresh: deliver them now.
    for (Scripted& s : script_) {
      s = {nowMs_, -1, s.event};
    }
  }
  HandOver(to);
  return true;
}

bool HeadlessPort::SetFullscreen(bool on) {
  const bool changed = on != fullscreen;
  fullscreen = on;
  if (changed) {
    LosePicture();
  }
  return changed;
}

bool HeadlessPort::MessageBox(const std::string& text, const std::string& boxTitle) {
  messageBoxes_.emplace_back(text, boxTitle);
  return false;
}

std::unique_ptr<MediaSoundCues> HeadlessPort::OpenSound() { return NullPort().OpenSound(); }

std::optional<std::string> HeadlessPort::Environment(const char* name) {
  const auto it = environment.find(name);
  if (it == environment.end()) {
    return std::nullopt;
  }
  return it->second;
}

std::optional<Canvas> HeadlessPort::BeginPaint() {
  const Size size{kClientWidth * scale, kClientHeight * scale};
  pixels.resize(static_cast<size_t>(size.width) * static_cast<size_t>(size.height));
  // True for a single paint, the first one or the first after LosePicture.
  const bool fresh = fresh_;
  fresh_ = false;
  // Red in the low byte: a pixel reads as the frame's own colour value.
  return Canvas{{pixels.data(), size.width, size},
                PixelLayout{0, 8, 16, 0},
                Placement::Fit(size, size, {kClientWidth, kClientHeight}),
                &text_,
                fresh};
}

bool HeadlessPort::Send(std::span<const Rect> areas, bool whole) {
  if (!areas.empty() || whole) {
    sent.push_back({{areas.begin(), areas.end()}, whole});
  }
  return true;
}

void HeadlessPlatform::CloseAt(int64_t ms) { At(ms, Close()); }
void HeadlessPlatform::CloseAtFrame(int frame) { AtFrame(frame, Close()); }

bool HeadlessPlatform::Sleep(int ms) {
  sleeps_.push_back(ms);
  if (onSleep) {
    onSleep(ms);
  }
  if (traceCalls) {
    calls_.push_back("sleep " + std::to_string(ms));
  }
  return shell.Sleep(ms);
}

void HeadlessPlatform::PumpEvents() {
  ++pumps_;
  waitedSincePump_ = false;
  if (traceCalls) {
    calls_.emplace_back("events");
  }
  shell.PumpEvents();
  if (onPump) {
    onPump();
  }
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
  shell.WaitForEvents();
}

void HeadlessPlatform::Refresh() {
  // Counted before the shell refreshes, so onRefresh already sees this frame in the count.
  ++port.frames;
  if (traceCalls) {
    calls_.emplace_back("refresh");
  }
  shell.Refresh();
  if (onRefresh) {
    onRefresh();
  }
}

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
    // Nothing else is caught, so the logic_error from WaitForEvents still reaches the test.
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
  // Measured in bytes: "abc" is 18 wide, and a character of two UTF-8 bytes takes 12. The next
  // call overwrites the line returned.
  line_.width = static_cast<int>(utf8.size()) * 6;
  line_.height = 10;
  line_.coverage.assign(static_cast<size_t>(line_.width) * 10U, 255);
  return line_;
}

float ScriptedRandomSource::NextR() {
  if (values_.empty()) {
    return 0.0F;
  }
  // The values 0.1 and 0.5 give 0.1, 0.5, 0.5 and so on, while next_ keeps counting the draws past
  // the end.
  const size_t i = std::min(static_cast<size_t>(next_), values_.size() - 1);
  ++next_;
  return values_[i];
}

}  // namespace sorvane::testing
