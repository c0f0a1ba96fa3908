// The headless platform: a virtual clock, scripted input at virtual times or frames, no window.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/game.h"
#include "platform/common/port.h"
#include "platform/common/shell.h"
#ifdef _WIN32
#include "platform/win32/win32_score_store.h"
#else
#include "platform/posix/posix_score_store.h"
#endif
#include "toolkit/compose.h"
#include "toolkit/cue_interface.h"
#include "toolkit/platform.h"
#include "toolkit/random_source.h"

namespace sorvane::testing {

// The store of the system the suites run on, with the same steps for tests to hold a save at.
#ifdef _WIN32
using NativeScoreStore = Win32ScoreStore;
#else
using NativeScoreStore = PosixScoreStore;
#endif

// Every character is a solid 6 x 10 block, so text positions can be read back exactly.
class BlockTextRenderer final : public TextRenderer {
 public:
  const TextLine& RenderLine(const std::string& utf8) override;
  int LineHeight() const override { return 12; }

 private:
  TextLine line_;
};

// The headless system, the shell's port in tests: a virtual clock, scripted events, a screen
// of its own pixels that nobody sees.
class HeadlessPort final : public Port, private Screen {
 public:
  HeadlessPort();
  ~HeadlessPort() override;
  HeadlessPort(const HeadlessPort&) = delete;
  HeadlessPort& operator=(const HeadlessPort&) = delete;

  // Script: the event is delivered at the first event processing at or after virtual time ms.
  void At(int64_t ms, FormEvent event);
  // Script: the event is delivered at the first event processing after the frame-th refresh.
  void AtFrame(int frame, FormEvent event);
  // The system's own events (input, shell keys, window events), handed over at the next wait.
  void Send(std::function<void(PortEvents&)> event) { system_.push_back(std::move(event)); }
  // Called whenever the shell waits (idle, in a hold, in a long sleep), before it is handed
  // anything: a test acts there as the player would meanwhile.
  std::function<void()> onWait;

  int64_t NowMs() const { return nowMs_; }
  // Counted by the platform at every refresh, for the frame-keyed script.
  int frames = 0;
  const std::vector<std::pair<std::string, std::string>>& MessageBoxes() const {
    return messageBoxes_;
  }

  // The screen: the frame at scale, each pixel a Color, text as blocks. Each send's areas,
  // whole or not, are kept.
  int scale = 1;
  std::vector<uint32_t> pixels;
  struct Sent {
    std::vector<Rect> areas;
    bool whole = false;
  };
  std::vector<Sent> sent;
  // The window's picture is lost (a resize): the next paint has a fresh canvas.
  void LosePicture() { fresh_ = true; }
  std::string title;
  bool fullscreen = false;
  SleepingAudioDevice* audio = nullptr;
  // The fine timer the shell asks for while a run paces its frames.
  bool pacing = false;
  // What the ports' environment holds.
  std::map<std::string, std::string> environment;

  const std::filesystem::path& Folder() const { return folder_; }
  std::filesystem::path resourceDir;
  std::filesystem::path dataDir;
  NativeScoreStore scores;

  int64_t NowUs() override { return nowMs_ * 1000; }
  void Pause(int64_t deadlineUs, PortEvents& to) override;
  bool WaitEvents(std::optional<int64_t> deadlineUs, PortEvents& to) override;
  void PaceFrames(bool on) override { pacing = on; }
  void Show() override {}
  void SetTitle(const std::string& text) override { title = text; }
  bool Fullscreen() const override { return fullscreen; }
  bool SetFullscreen(bool on) override;
  Screen& Output() override { return *this; }
  bool MessageBox(const std::string& text, const std::string& boxTitle) override;
  std::filesystem::path ResourceDir() override { return resourceDir; }
  std::filesystem::path DataDir() override { return dataDir; }
  ScoreStore& Scores() override { return scores; }
  std::unique_ptr<MediaSoundCues> OpenSound() override;
  SleepingAudioDevice* AudioDevice() override { return audio; }
  std::optional<std::string> Environment(const char* name) override;

 private:
  struct Scripted {
    int64_t atMs = -1;  // -1 when keyed by frame
    int atFrame = -1;   // -1 when keyed by time
    FormEvent event;
  };
  bool Due(const Scripted& s) const;
  // Hands over the system's events, then the scripted events now due, in the order they were
  // scripted, stable among equal times.
  void HandOver(PortEvents& to);
  // A scripted close before endMs, which ends any wait spanning it.
  std::optional<int64_t> CloseBefore(int64_t endMs) const;
  std::optional<Canvas> BeginPaint() override;
  bool Send(std::span<const Rect> areas, bool whole) override;

  int64_t nowMs_ = 0;
  std::vector<Scripted> script_;
  std::vector<std::function<void(PortEvents&)>> system_;
  std::vector<std::pair<std::string, std::string>> messageBoxes_;
  bool fresh_ = true;
  BlockTextRenderer text_;
  std::filesystem::path folder_;
};

// The game's platform in tests: the shell on the headless port, the game's calls recorded.
class HeadlessPlatform final : public Platform {
 public:
  HeadlessPlatform() = default;
  HeadlessPlatform(const HeadlessPlatform&) = delete;
  HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

  // Script: the event is delivered at the first event processing at or after virtual time ms.
  void At(int64_t ms, FormEvent event) { port.At(ms, event); }
  // Script: the event is delivered at the first event processing after the frame-th refresh.
  void AtFrame(int frame, FormEvent event) { port.AtFrame(frame, event); }
  // A close request at virtual time ms; it also ends a sleep that spans ms.
  void CloseAt(int64_t ms);
  void CloseAtFrame(int frame);

  int64_t NowMs() const { return port.NowMs(); }
  // Number of refreshes so far; the run loop refreshes once per frame.
  int Frames() const { return port.frames; }
  const std::vector<int>& Sleeps() const { return sleeps_; }
  int EventProcessings() const { return pumps_; }
  const std::vector<std::pair<std::string, std::string>>& MessageBoxes() const {
    return port.MessageBoxes();
  }

  // Called at every refresh and at every event processing, for tests that watch a run.
  std::function<void()> onRefresh;
  std::function<void()> onPump;
  // Called as each sleep begins, with its length: what the window shows all through a wait.
  std::function<void(int ms)> onSleep;
  // Called when the program waits idle on the menu, before the script is looked at.
  std::function<void()> onIdle;

  // Every call the game makes on the platform, in order: "refresh", "events" (an event
  // processing), "sleep <ms>" and "wait" (idle on the menu). Kept only while traceCalls is set.
  bool traceCalls = false;
  const std::vector<std::string>& Calls() const { return calls_; }

  HeadlessPort port;
  Shell shell{port, ShellSettings{}};
  // A fresh folder of its own, removed with the platform; both directories point at it.
  const std::filesystem::path& Folder() const { return port.Folder(); }
  std::filesystem::path& resourceDir = port.resourceDir;
  std::filesystem::path& dataDir = port.dataDir;
  // The real file calls, with the hook a test uses to hold a save between its steps.
  NativeScoreStore& scores = port.scores;

  bool Sleep(int ms) override;
  void PumpEvents() override;
  std::optional<FormEvent> NextEvent() override { return shell.NextEvent(); }
  void WaitForEvents() override;
  void Refresh() override;
  void MessageBox(const std::string& text, const std::string& title) override {
    shell.MessageBox(text, title);
  }
  std::filesystem::path ResourceDir() override { return shell.ResourceDir(); }
  std::filesystem::path DataDir() override { return shell.DataDir(); }
  ScoreStore& Scores() override { return shell.Scores(); }
  [[noreturn]] void EndProgram() override { shell.EndProgram(); }

 private:
  int pumps_ = 0;
  bool waitedSincePump_ = false;
  std::vector<int> sleeps_;
  std::vector<std::string> calls_;
};

FormEvent KeyDown(int key);
FormEvent KeyUp(int key);
FormEvent Click(int entry);
FormEvent HoverEntry(int entry);
FormEvent HoverForm();
FormEvent Close();

// A whole headless game: platform, recording sound, seeded random source and the context.
struct HeadlessGame {
  explicit HeadlessGame(uint64_t seed = 1);
  // Draws from the given source instead, e.g. a ScriptedRandomSource.
  explicit HeadlessGame(RandomSource& source);

  HeadlessPlatform platform;
  RecordingSoundCues sound;
  SeededRandomSource seeded;
  Game game;

  // Start-up, as the window's Load runs it.
  void Load();
  // The form as a run shows it: both menu entries and their frames hidden, no message.
  void HideMenu();
  // Runs fn until the program ends through a close request; false if fn returned by itself.
  bool RunUntilExit(const std::function<void()>& fn);
  // The composed client area, with no text drawn.
  Frame Compose() const;
};

// Replays a fixed list of R values, then repeats the last one.
class ScriptedRandomSource final : public RandomSource {
 public:
  explicit ScriptedRandomSource(std::vector<float> values) : values_(std::move(values)) {}
  float NextR() override;
  int Draws() const { return next_; }

 private:
  std::vector<float> values_;
  int next_ = 0;
};

// A loaded game whose every draw is R = 0.9, which spawns neither an icicle
// (IntFloor(0.9 * 101) = 90, not 50) nor a hand warmer (IntFloor(0.9 * 71 + 1) = 64, not 1): the
// cave stays empty whatever a test plays.
struct QuietGame {
  QuietGame() { h.Load(); }

  ScriptedRandomSource random{{0.9F}};
  HeadlessGame h{random};
  Game& g = h.game;
};

// Start-up's draws (the noise of a new score file) come from a seeded source; the script begins
// once StartUpDone() is called, so a test's script is not shifted by what start-up drew.
class StartUpThenScript final : public RandomSource {
 public:
  explicit StartUpThenScript(std::vector<float> script) : script_(std::move(script)) {}
  void StartUpDone() { done_ = true; }
  float NextR() override { return done_ ? script_.NextR() : startUp_.NextR(); }
  // Draws taken from the script so far.
  int Draws() const { return script_.Draws(); }

 private:
  ScriptedRandomSource script_;
  SeededRandomSource startUp_{7};
  bool done_ = false;
};

}  // namespace sorvane::testing
