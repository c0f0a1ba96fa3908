// The overlay's words: one table, Japanese and English side by side.
#include "platform/common/overlay_texts.h"

#include <algorithm>
#include <array>

namespace sorvane {
namespace {

// Holds the overlay's wording in both languages and looks it up by id. Each row carries its own id
// and the search goes by that, so rows may be reordered freely, but an id listed twice would only
// ever give its first row. The array's size is written out: a new row needs the 40 raised or it
// does not compile, and a size too large leaves blank rows at the end. Spaces inside the words,
// such as the one ending kVolumeSign, are returned as they stand.
constexpr std::array<OverlayTextRow, 40> kTexts = {{
    {OverlayText::kTitle, "ヘルプと設定", "Help and options"},
    {OverlayText::kCloseHint, "F1 / Esc : 閉じる", "F1 / Esc : close"},
    {OverlayText::kFirstStartTitle, "操作方法", "How to play"},
    {OverlayText::kFirstStartHint, "何かキーを押すか、クリック・タップで始めます。",
     "Press any key, click or tap to begin."},
    {OverlayText::kKeysWalk, "歩く", "walk"},
    {OverlayText::kKeysJump, "ジャンプ (長押しで高く)", "jump (hold: higher)"},
    {OverlayText::kKeysPause, "一時停止", "pause"},
    {OverlayText::kKeysShell, "M 消音　- + 音量　F11 全画面　F1 ヘルプ　R ベスト記録",
     "M mute   - + volume   F11 fullscreen   F1 help   R best run"},
    {OverlayText::kPadLine, "十字キー 歩く　A ジャンプ　Start 一時停止",
     "D-pad walk   A jump   Start pause"},
    {OverlayText::kPadShell, "Back ヘルプ　十字キーで選び、A で決定",
     "Back help   D-pad and A choose"},
    {OverlayText::kTouchLine, "ボタン : 左へ歩く、右へ歩く、ジャンプ (長押しで高く)、一時停止",
     "Buttons: walk left, walk right, jump (hold: higher), pause"},
    {OverlayText::kTouchShell, "行をタップで変更、< > で一段ずつ　ヘルプのボタンで閉じる",
     "Tap a row to change it, < or > to step it; Help closes"},
    {OverlayText::kVolume, "音量", "Volume"},
    {OverlayText::kSound, "音", "Sound"},
    {OverlayText::kLanguage, "言語", "Language"},
    {OverlayText::kReducedFlashing, "点滅を抑える", "Reduced flashing"},
    {OverlayText::kFullscreen, "全画面", "Fullscreen"},
    {OverlayText::kGhost, "ベスト記録のゴースト", "Best run's ghost"},
    {OverlayText::kWalkLeft, "左へ歩くキー", "Walk left key"},
    {OverlayText::kWalkRight, "右へ歩くキー", "Walk right key"},
    {OverlayText::kJump, "ジャンプのキー", "Jump key"},
    {OverlayText::kPause, "一時停止のキー", "Pause key"},
    {OverlayText::kKeyPreset, "キー配置", "Key layout"},
    {OverlayText::kWatchBest, "ベスト記録を見る", "Watch your best run"},
    {OverlayText::kClose, "閉じる", "Close"},
    {OverlayText::kOn, "オン", "on"},
    {OverlayText::kOff, "オフ", "off"},
    {OverlayText::kAuto, "システムに従う", "as the system asks"},
    {OverlayText::kArrowsPreset, "矢印キー", "arrows"},
    {OverlayText::kWasdPreset, "WASD", "WASD"},
    {OverlayText::kCustomPreset, "自分で設定", "your own"},
    {OverlayText::kPressAKey, "割り当てるキーを押してください (Esc : やめる)",
     "Press the key to bind (Esc: keep the old one)"},
    {OverlayText::kHelpKeyRefused, "F1 はヘルプを開くキーなので割り当てられません",
     "F1 opens the help: it cannot be bound"},
    {OverlayText::kShellKeyRefused, "このキーはゲームの操作に使われています",
     "That key already works the game's own controls"},
    {OverlayText::kUnnamedKeyRefused, "このキーは割り当てられません", "That key cannot be bound"},
    {OverlayText::kVolumeSign, "音量 ", "Volume "},
    {OverlayText::kSoundOff, "消音", "sound off"},
    {OverlayText::kNoBestRun, "ベスト記録はまだありません", "No best run is kept yet"},
    {OverlayText::kBestRunUnplayable, "保存されたベスト記録は壊れているか、別の版のものです",
     "The kept best run is damaged or from another version"},
    {OverlayText::kWatchFromTitle, "ベスト記録はタイトル画面で見られます",
     "The best run plays from the title screen"},
}};

}  // namespace

// A view of the table itself, not a copy; it has static storage, so the span stays valid for the
// whole run.
std::span<const OverlayTextRow> OverlayTextTable() { return kTexts; }

// Walks the rows from the top, which is cheap for 40 of them. The result points at the table's own
// words, so a caller may keep it, and copies it only where it needs a string of its own.
std::string_view Text(Language language, OverlayText id) {
  const auto* row = std::find_if(kTexts.begin(), kTexts.end(),
                                 [id](const OverlayTextRow& r) { return r.id == id; });
  // An id without a row gives an empty view rather than an error; the overlay's drawing skips
  // empty captions, so such a text simply does not appear.
  if (row == kTexts.end()) {
    return {};
  }
  // Japanese is the fallback: a language added to the enumeration would show it until this choice
  // and the rows are extended.
  return language == Language::kEnglish ? row->english : row->japanese;
}

}  // namespace sorvane
