// The best run's ghost: the kept best run played again headless once as a run starts, its
// figure's place at each refresh of that run, and the figure's faint outline laid over the output
// frame at the same refresh of the run being played, ahead or behind by the distance between them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/run_watcher.h"
#include "platform/common/output_frame.h"
#include "platform/common/shell.h"
#include "toolkit/score_store.h"

namespace sorvane {

// Where the best run's figure was at one refresh of its run, and which frame it showed.
struct GhostPlace {
  int16_t playerX = 0;
  int16_t playerY = 0;
  int16_t distance = 0;
  int16_t facing = 0;
  int16_t animFrame = 0;

  bool operator==(const GhostPlace&) const = default;
};

// The figure's places at every refresh of a replay's run, from its first; none when the file is
// not a genuine replay (the check --verify-replay makes, in the same one playing).
std::optional<std::vector<GhostPlace>> GhostTrack(const StoredFile& stored);

// The outline of form's figure at place, in client coordinates, shifted by how far the best run
// was from nowDistance; none when none of it lies in the playfield.
std::optional<OutlineBlock> GhostOutline(const Form1& form, const GhostPlace& place,
                                         int16_t nowDistance);

// Watches g's runs (passing every call on to the watcher g had) and lays the ghost of the best run
// kept in the shell's data folder over them while the settings in force ask for it. The track is
// worked out when a run starts (or when the ghost is turned on during one), and only again when
// the file has changed. Must outlive the shell's and g's use of it.
class RunGhost final : public RunWatcher {
 public:
  RunGhost(Shell& shell, Game& g);
  ~RunGhost() override;
  RunGhost(const RunGhost&) = delete;
  RunGhost& operator=(const RunGhost&) = delete;

  void RunStarts(const Game& g, int index) override;
  void EventsFetched() override;
  void EventTaken(const FormEvent& event) override;
  void RunScored(int16_t distance) override;
  void RunEnded(const Game& g) override;

  // The outline at the refresh-th refresh (from 1) of g's run; none while no run of g is on, with
  // no genuine best run kept, and once the best run had ended.
  std::optional<OutlineBlock> Figure(int refresh);
  // The track worked out for the run on; empty when there is no genuine best run.
  const std::vector<GhostPlace>& Track() const { return track_; }

 private:
  void Load();

  Shell& shell_;
  Game& g_;
  RunWatcher* next_;
  bool loaded_ = false;                   // for the run on
  std::optional<std::string> readBytes_;  // the file the track was worked out from
  std::vector<GhostPlace> track_;
};

}  // namespace sorvane
