// The look-ahead bot: a beam search over held keys, each candidate played in a sandbox copy of
// the game with the game's own frame, so what it foresees is what the game will do.
#include "tests/sim/bot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <vector>

#include "game/draw_player.h"
#include "game/ice_wall.h"
#include "game/icicles.h"
#include "game/kairo.h"
#include "game/movement.h"
#include "game/run.h"
#include "tests/harness/headless_platform.h"

namespace sorvane::sim {
namespace {

struct Keys {
  bool left;
  bool right;
  bool jump;
};

// Right first: among equal scores the earlier action wins, and walking on is the default.
constexpr std::array<Keys, 6> kActions = {{
    {false, true, false},
    {false, true, true},
    {false, false, false},
    {false, false, true},
    {true, false, false},
    {true, false, true},
}};

// One degree of body heat lasts 50 / 0.35 frames, and walking right gains a metre a frame, so
// metres + this x degrees stays level while the figure walks and falls while it stands.
constexpr double kFramesPerDegree = 50.0 / 0.35;
constexpr double kLost = -1e12;
constexpr double kWon = 1e12;
constexpr int kSandboxReuse = 200;  // decisions before the sandbox's logs are thrown away
constexpr int64_t kPatience = 300;  // frames the bot tries for one hand warmer

struct Node {
  GameState state;
  SeededRandomSource random{0};
  int16_t frameCount = 0;
  double score = 0.0;
  int firstAction = 0;
  bool terminal = false;
};

enum class Ending { kNone, kFrozen, kExploded, kEscaped };

class Bot final : public Player {
 public:
  explicit Bot(const BotOptions& options) : options_(options) {}

  void OnHook(const Game& g, const Hook& hook, Input& in) override {
    if (hook.when == InputWhen::kIdle) {
      in.Send({FormEvent::Kind::kEntryMouseDown, 0, g.form.LStart(1).visible ? 1 : 0});
      lastPlan_ = -1;
      return;
    }
    if (hook.when != InputWhen::kFrame || !hook.loopFrame || g.state.RunOver == kTrue) {
      return;
    }
    if (hook.gameRandom == nullptr) {
      SendKeys(g.state, false, true, false, in);
      return;
    }
    if (lastPlan_ >= 0 && hook.frameInRun - lastPlan_ < options_.step) {
      return;
    }
    lastPlan_ = hook.frameInRun;
    WatchWarmer(g.state, hook.frameInRun);
    const Keys keys = kActions[static_cast<size_t>(Plan(g, hook))];
    SendKeys(g.state, keys.left, keys.right, keys.jump, in);
  }

 private:
  void FreshSandbox(const Game& g) {
    if (sandbox_ && decisions_ % kSandboxReuse != 0) {
      return;
    }
    sandbox_ = std::make_unique<testing::HeadlessGame>(1);
    // Saves in the sandbox fail at once instead of writing and syncing a file.
    sandbox_->platform.dataDir = sandbox_->platform.Folder() / "none" / "none";
    sandbox_->game.form = g.form;
    sandbox_->game.form.Picture1.surface.Clear();
  }

  // A hand warmer the search has not reached in a while is out of reach: stop pulling towards
  // it, or the figure waits beside it until it freezes.
  void WatchWarmer(const GameState& s, int64_t frame) {
    // Where it lies in the cave, which scrolling does not change.
    std::optional<int64_t> where;
    if (s.KairoActive == kTrue) {
      where = (s.KairoX + s.Distance) * 256 + s.KairoY;
    }
    if (where != warmer_ || frame < warmerSince_) {
      warmer_ = where;
      warmerSince_ = frame;
    }
    pull_ = where.has_value() && frame - warmerSince_ < kPatience;
  }

  int Plan(const Game& g, const Hook& hook) {
    FreshSandbox(g);
    ++decisions_;
    Node root;
    root.state = g.state;
    root.random = *hook.gameRandom;
    root.frameCount = static_cast<int16_t>(hook.frameInRun % kFramesPerTick);

    std::vector<Node> beam = {root};
    std::vector<Node> children;
    for (int depth = 0; depth < options_.depth; ++depth) {
      children.clear();
      for (const Node& parent : beam) {
        if (parent.terminal) {
          children.push_back(parent);
          continue;
        }
        for (size_t a = 0; a < kActions.size(); ++a) {
          Node child = Expand(parent, a, (depth + 1) * options_.step);
          child.firstAction = depth == 0 ? static_cast<int>(a) : parent.firstAction;
          children.push_back(child);
        }
      }
      beam = Select(children);
    }
    return beam.front().firstAction;
  }

  // The best candidates, one per distinct position of the figure.
  std::vector<Node> Select(std::vector<Node>& children) const {
    std::stable_sort(children.begin(), children.end(),
                     [](const Node& a, const Node& b) { return a.score > b.score; });
    std::vector<Node> kept;
    std::unordered_map<uint64_t, bool> seen;
    for (const Node& n : children) {
      const GameState& s = n.state;
      uint64_t key = static_cast<uint16_t>(s.PlayerX);
      key = key * 65537U + static_cast<uint16_t>(s.PlayerY);
      key = key * 65537U + static_cast<uint16_t>(s.JumpPhase);
      key = key * 65537U + static_cast<uint16_t>(s.Distance);
      key = key * 131U + static_cast<uint16_t>(s.Keys[kKeyLeft] + 2 * s.Keys[kKeyRight] +
                                               4 * s.Keys[kKeyJump] + 8 * s.KairoActive);
      if (seen.emplace(key, true).second) {
        kept.push_back(n);
        if (static_cast<int>(kept.size()) == options_.beam) {
          break;
        }
      }
    }
    return kept;
  }

  Node Expand(const Node& parent, size_t action, int framesAhead) {
    Game& sg = sandbox_->game;
    sg.state = parent.state;
    sandbox_->seeded = parent.random;
    const Keys& keys = kActions[action];
    const std::array<std::pair<int, bool>, 3> wanted = {{
        {kKeyLeft, keys.left},
        {kKeyRight, keys.right},
        {kKeyJump, keys.jump},
    }};
    const std::array<int, 4> codes = {0, kVkLeft, kVkRight, kVkSpace};
    for (const auto& [slot, down] : wanted) {
      const int code = codes[static_cast<size_t>(slot)];
      if ((sg.state.Keys[static_cast<size_t>(slot)] == kTrue) != down) {
        down ? Picture1KeyDown(sg, code) : Picture1KeyUp(sg, code);
      }
    }
    FrameCounters counters{parent.frameCount, 0};
    Ending ending = Ending::kNone;
    int frames = 0;
    for (; frames < options_.step && ending == Ending::kNone; ++frames) {
      sandbox_->sound.commands.clear();
      const bool goOn = RunFrame(sg, counters);
      ending = EndingOf(sg, goOn);
    }
    // Every frame begins by erasing all the frame before drew, so the playfield is black once
    // that is done, in every live run: the sandbox erases the same way for the next candidate,
    // and clears only after an ending, whose drawings are not erased.
    if (ending == Ending::kNone) {
      EraseDrawn(sg);
    } else {
      sg.form.Picture1.surface.Clear();
    }
    Node child;
    child.state = sg.state;
    child.random = sandbox_->seeded;
    child.frameCount = counters.frameCount;
    child.terminal = ending != Ending::kNone;
    child.score = Score(child, ending, framesAhead - options_.step + frames);
    return child;
  }

  static void EraseDrawn(Game& sg) {
    DrawPlayer(sg, -1);
    DrawIcicles(sg, kBlack);
    if (sg.state.KairoActive == kTrue) {
      EraseKairo(sg);
    }
    DrawWall(sg, kBlack);
  }

  Ending EndingOf(const Game& sg, bool goOn) const {
    for (const std::string& c : sandbox_->sound.commands) {
      if (c == "play bomb notify") {
        return Ending::kExploded;
      }
      if (c == "play freeze notify") {
        return Ending::kFrozen;
      }
    }
    if (sg.state.RunOver == kTrue) {
      return sg.state.Distance >= kExitDistance ? Ending::kEscaped : Ending::kFrozen;
    }
    return goOn ? Ending::kNone : Ending::kExploded;
  }

  double Score(const Node& n, Ending ending, int framesAhead) const {
    const GameState& s = n.state;
    // Heat as it will read once the tick has taken this period's share.
    const double heat = s.BodyTemp - 0.35 * n.frameCount / kFramesPerTick;
    const double overheatAt = 45.0 + 0.35 + (s.WallContact == kTrue ? 0.2 : 0.0);
    const bool doomedHot = s.BodyTemp > overheatAt;
    if (options_.goal == BotGoal::kExplode) {
      if (ending == Ending::kExploded || doomedHot) {
        return kWon - framesAhead;
      }
      if (ending != Ending::kNone) {
        return kLost + framesAhead;
      }
      return kFramesPerDegree * s.BodyTemp + (pull_ ? WarmerPull(s) : 0.0);
    }
    if (ending == Ending::kEscaped) {
      return kWon - framesAhead;
    }
    if (ending != Ending::kNone || doomedHot) {
      return kLost + framesAhead;
    }
    double v = s.Distance + kFramesPerDegree * heat;
    // Each melting step of the wall is a tick spent pressing against it.
    v += (s.WallTemp + 5.0) / 0.2 * kFramesPerTick;
    if (s.WallContact == kTrue) {
      v += 40.0;
    }
    // Hand warmers count only while one more keeps the figure below the overheating line.
    if (pull_ && heat + 3.0 < 44.0) {
      v += WarmerPull(s);
    }
    return v;
  }

  // A pull towards an active hand warmer, below the worth of taking it, so that the search
  // climbs towards one it cannot yet reach within its horizon.
  static double WarmerPull(const GameState& s) {
    if (s.KairoActive != kTrue) {
      return 0.0;
    }
    const double dx = (s.KairoX + 8.0) - (s.PlayerX + 2.0);
    const double dy = (s.KairoY + 5.0) - (s.PlayerY + 4.0);
    return std::max(0.0, 250.0 - 2.5 * (std::fabs(dx) + std::fabs(dy)));
  }

  BotOptions options_;
  std::unique_ptr<testing::HeadlessGame> sandbox_;
  int decisions_ = 0;
  int64_t lastPlan_ = -1;
  std::optional<int64_t> warmer_;
  int64_t warmerSince_ = 0;
  bool pull_ = false;
};

}  // namespace

std::unique_ptr<Player> MakeBot(const BotOptions& options) {
  return std::make_unique<Bot>(options);
}

}  // namespace sorvane::sim
