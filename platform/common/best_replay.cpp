// Keeping the best run: checked by playing it again, then a replace that looks at what is stored.
#include "platform/common/best_replay.h"

#include "platform/common/replay_check.h"

namespace sorvane {

// The replay is formatted and played again before the store is asked for anything, so a replay
// that fails the check never touches the stored file.
KeepResult KeepBestReplay(ScoreStore& store, const std::filesystem::path& dataDir,
                          const RunReplay& replay) {
  const std::string bytes = FormatRunReplay(replay);
  if (CheckReplay(bytes).status != kReplayGenuine) {
    return KeepResult::kNotGenuine;
  }
  bool higherStored = false;
  const ReplaceResult result = store.Replace(
      dataDir / kBestReplayFileName, kReplayMaxBytes,
      [&](const StoredFile& stored) -> std::optional<std::string> {
        // A stored file that is irregular, unreadable, cut short or unparsable counts as no best
        // and is written over. So is an equal distance: 3000 replaces 3000, while a stored 3001
        // stays.
        if (stored.kind == StoredFile::Kind::kRegular && stored.readable && stored.whole) {
          const ParsedReplay kept = ParseRunReplay(stored.bytes);
          if (kept.fault == ParsedReplay::Fault::kNone && kept.replay.distance > replay.distance) {
            higherStored = true;
            return std::nullopt;
          }
        }
        return bytes;
      });
  switch (result) {
    case ReplaceResult::kReplaced:
      return KeepResult::kKept;
    case ReplaceResult::kKept:
      // The store's kKept does not say why nothing was written; the flag set inside the callback
      // does.
      return higherStored ? KeepResult::kHigherKept : KeepResult::kFailed;
    case ReplaceResult::kFailed:
      break;
  }
  return KeepResult::kFailed;
}

}  // namespace sorvane
