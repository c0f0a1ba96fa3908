// The headless platform: a virtual clock, scripted input at virtual times or frames, no window.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/game.h"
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

class HeadlessPlatform final : public Platform {
 public:
  HeadlessPlatform();
  ~HeadlessPlatform() override;
  HeadlessPlatform(const HeadlessPlatform&) = delete;
  HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

  // Script: the event is delivered at the first event processing at or after virtual time ms.
  void At(int64_t ms, FormEvent event);
  // Script: the event is delivered at the first event processing after the frame-th refresh.
  void AtFrame(int frame, FormEvent event);
  // A close request at virtual time ms; it also ends a sleep that spans ms.
  void CloseAt(int64_t ms);
  void CloseAtFrame(int frame);

  int64_t NowMs() const { return nowMs_; }
  // Number of refreshes so far; the run loop refreshes once per frame.
  int Frames() const { return refreshes_; }
  const std::vector<int>& Sleeps() const { return sleeps_; }
  int EventProcessings() const { return pumps_; }
  const std::vector<std::pair<std::string, std::string>>& MessageBoxes() const {
    return messageBoxes_;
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

  // A fresh folder of its own, removed with the platform; both directories point at it.
  const std::filesystem::path& Folder() const { return folder_; }
  std::filesystem::path resourceDir;
  std::filesystem::path dataDir;
  // The real file calls, with the hook a test uses to hold a save between its steps.
  NativeScoreStore scores;

  bool Sleep(int ms) override;
  void PumpEvents() override;
  std::optional<FormEvent> NextEvent() override;
  void WaitForEvents() override;
  void Refresh() override;
  void MessageBox(const std::string& text, const std::string& title) override;
  std::filesystem::path ResourceDir() override { return resourceDir; }
  std::filesystem::path DataDir() override { return dataDir; }
  ScoreStore& Scores() override { return scores; }
  [[noreturn]] void EndProgram() override;

 private:
  struct Scripted {
    int64_t atMs = -1;  // -1 when keyed by frame
    int atFrame = -1;   // -1 when keyed by time
    FormEvent event;
  };
  bool Due(const Scripted& s) const;

  int64_t nowMs_ = 0;
  int refreshes_ = 0;
  int pumps_ = 0;
  bool waitedSincePump_ = false;
  std::vector<Scripted> script_;
  std::vector<FormEvent> pending_;
  std::vector<int> sleeps_;
  std::vector<std::string> calls_;
  std::vector<std::pair<std::string, std::string>> messageBoxes_;
  std::filesystem::path folder_;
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

// Every character is a solid 6 x 10 block, so text positions can be read back exactly.
class BlockTextRenderer final : public TextRenderer {
 public:
  const TextLine& RenderLine(const std::string& utf8) override;
  int LineHeight() const override { return 12; }

 private:
  TextLine line_;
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
