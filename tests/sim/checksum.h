// Checksums of what the window shows, one entry per refresh of the playfield, for golden replays.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/form1.h"

namespace sorvane::sim {

// A 64-bit hash of bytes or words; the same in every build, so pinned values stay valid.
class Hasher {
 public:
  void Add(uint64_t v);
  void Add(const std::string& text);
  uint64_t Value() const;

 private:
  uint64_t h_ = 0x9E3779B97F4A7C15ULL;
};

// The playfield, the progress bar and the labels, shapes and menu entries as shown.
uint64_t HashDisplay(const Form1& form);

// Entry k folds what was shown at refresh k and at every event processing after it, until the
// next refresh; entry 0 covers what came before the first refresh (the title and the intro).
// Apart from them, one wait entry per sleep holds what the window showed during it.
class FrameChecksums {
 public:
  void OnRefresh(const Form1& form);
  void OnPump(const Form1& form);
  // A wait of ms begins: what is shown all through it, and for how long, is an entry of its own.
  void OnSleep(const Form1& form, int ms);
  // Truncated to 32 bits each: enough to tell frames apart, small enough to commit.
  std::vector<uint32_t> Entries() const;
  // One per sleep, in order: what the window showed while the game waited.
  std::vector<uint32_t> WaitEntries() const;

 private:
  void Fold(const Form1& form);

  std::vector<uint64_t> waits_;

  std::vector<uint64_t> entries_ = {0};
  uint64_t lastGen1_ = ~0ULL;
  uint64_t lastGen2_ = ~0ULL;
  uint64_t pixels1_ = 0;
  uint64_t pixels2_ = 0;
};

}  // namespace sorvane::sim
