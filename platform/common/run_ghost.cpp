// The ghost's track from one headless playing of the kept best run, and its outline from the
// figure's own frames.
#include "platform/common/run_ghost.h"

#include "platform/common/replay_check.h"
#include "platform/common/run_replay.h"
#include "toolkit/numeric.h"

namespace sorvane {
namespace {

// A pale blue, a little over half showing: seen on the black cave and the blue ice alike, never
// taken for the figure itself.
constexpr Color kGhostInk = 0xFFE0A0;
constexpr uint32_t kGhostAlpha = 150;

}  // namespace

std::optional<std::vector<GhostPlace>> GhostTrack(const StoredFile& stored) {
  std::vector<GhostPlace> places;
  ReplayWatch watch;
  watch.onRefresh = [&places](const Game& g) {
    const GameState& s = g.state;
    places.push_back({s.PlayerX, s.PlayerY, s.Distance, s.Facing, s.AnimFrame});
  };
  if (CheckStoredReplay(stored, watch).status != kReplayGenuine) {
    return std::nullopt;
  }
  return places;
}

std::optional<OutlineBlock> GhostOutline(const Form1& form, const GhostPlace& place,
                                         int16_t nowDistance) {
  const auto frame = static_cast<size_t>(place.animFrame);
  const ControlArray<PictureBox>& frames = place.facing == -1 ? form.PLeft : form.PRight;
  if (frame >= frames.Count()) {
    return std::nullopt;
  }
  const PictureBox& picture = frames(frame);
  const Surface& sprite = picture.surface;
  OutlineBlock outline;
  // The size DrawPlayer blits, within the frame's bitmap.
  outline.width = std::min(RoundHalfEven(picture.width), sprite.Width());
  outline.height = std::min(RoundHalfEven(picture.height), sprite.Height());
  const PictureBox& field = form.Picture1;
  outline.left = field.left + place.playerX + (place.distance - nowDistance);
  outline.top = field.top + place.playerY;
  outline.clip = Intersect({field.left, field.top, field.width, field.height},
                           {0, 0, kClientWidth, kClientHeight});
  if (outline.width <= 0 || outline.height <= 0 || outline.Box().Empty()) {
    return std::nullopt;
  }
  outline.mask.resize(static_cast<size_t>(outline.width) * static_cast<size_t>(outline.height));
  for (int y = 0; y < outline.height; ++y) {
    for (int x = 0; x < outline.width; ++x) {
      // The figure is OR-blitted: black is where it leaves the cave as it is.
      outline.mask[static_cast<size_t>(y) * static_cast<size_t>(outline.width) +
                   static_cast<size_t>(x)] = sprite.GetPixel(x, y) != kBlack ? 1 : 0;
    }
  }
  outline.ink = kGhostInk;
  outline.alpha = kGhostAlpha;
  return outline;
}

RunGhost::RunGhost(Shell& shell, Game& g) : shell_(shell), g_(g), next_(g.runWatcher) {
  g_.runWatcher = this;
  shell_.SetRunFigure([this](int refresh) { return Figure(refresh); });
}

RunGhost::~RunGhost() {
  shell_.SetRunFigure(nullptr);
  g_.runWatcher = next_;
}

void RunGhost::RunStarts(const Game& g, int index) {
  if (next_ != nullptr) {
    next_->RunStarts(g, index);
  }
  loaded_ = false;
  // Played before the run's first frame, so its first frames keep their pace.
  if (shell_.Overlays().InForce().ghost) {
    Load();
  }
}

void RunGhost::EventsFetched() {
  if (next_ != nullptr) {
    next_->EventsFetched();
  }
}

void RunGhost::EventTaken(const FormEvent& event) {
  if (next_ != nullptr) {
    next_->EventTaken(event);
  }
}

void RunGhost::RunScored(int16_t distance) {
  if (next_ != nullptr) {
    next_->RunScored(distance);
  }
}

void RunGhost::RunEnded(const Game& g) {
  if (next_ != nullptr) {
    next_->RunEnded(g);
  }
}

void RunGhost::Load() {
  loaded_ = true;
  const StoredFile stored =
      shell_.Scores().Read(shell_.DataDir() / kBestReplayFileName, kReplayMaxBytes);
  const bool file = stored.kind == StoredFile::Kind::kRegular && stored.readable && stored.whole;
  if (file && readBytes_ == stored.bytes) {
    return;  // the same best run as before
  }
  std::optional<std::vector<GhostPlace>> track = GhostTrack(stored);
  track_ = track ? std::move(*track) : std::vector<GhostPlace>{};
  readBytes_ = file ? std::optional<std::string>(stored.bytes) : std::nullopt;
}

std::optional<OutlineBlock> RunGhost::Figure(int refresh) {
  if (!g_.runActive || !shell_.Overlays().InForce().ghost) {
    return std::nullopt;  // a replay being watched, no run at all, or the ghost off
  }
  if (!loaded_) {
    Load();
  }
  if (refresh < 1 || static_cast<size_t>(refresh) > track_.size()) {
    return std::nullopt;
  }
  return GhostOutline(g_.form, track_[static_cast<size_t>(refresh) - 1], g_.state.Distance);
}

}  // namespace sorvane
