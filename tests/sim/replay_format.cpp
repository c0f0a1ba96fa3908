// Reading and writing replay files: one keyword per line, the inputs in order, the results last.
#include "tests/sim/replay_format.h"

#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "toolkit/form_event_text.h"

namespace sorvane::sim {
namespace {

// Converts a Replay to text and back. ParseReplay checks the header and feeds each further line to
// ReadLine, which passes result lines on to ReadResult; where a line announces a count, ReadDraws
// or ReadChecksums pulls the lines that follow from the same Reader. The first failure fills the
// error string with a line number and ends the parse, so a half-read Replay is not returned.
// FormatReplay writes what these readers accept, which means a change of keyword, field order or
// word count has to be made on both sides. ReadReplayFile and WriteReplayFile put files around the
// two.
constexpr int kFormatVersion = 1;
// Shapes written files alone: ReadDraws takes any number of draws per line, so a change here
// leaves older files readable.
constexpr size_t kDrawsPerLine = 8;
// Free to change as well, since ReadChecksums compares the index at the start of a line with the
// sums read so far and assumes no line length.
constexpr size_t kChecksumsPerLine = 16;

// name is the single word used in replay files and by --find; text is for printed lines and may
// contain spaces.
struct OutcomeNames {
  Outcome outcome;
  const char* name;
  const char* text;
};

// OutcomeName and ParseOutcome search this one table, so the two directions agree. Changing a name
// makes files recorded with the old word unreadable, and an outcome without an entry would be
// written as stopped.
constexpr std::array<OutcomeNames, 5> kOutcomes = {{
    {Outcome::kEscaped, "escaped", "escaped"},
    {Outcome::kFrozenByCold, "frozen-by-cold", "frozen by cold"},
    {Outcome::kFrozenByIcicle, "frozen-by-icicle", "frozen by icicle"},
    {Outcome::kExploded, "exploded", "exploded"},
    {Outcome::kStopped, "stopped", "stopped at the frame limit"},
}};

// Extraction with >> skips runs of whitespace, so a blank line gives an empty list; Reader::Next
// relies on that.
std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  std::string w;
  while (in >> w) {
    words.push_back(w);
  }
  return words;
}

// Base 0 takes the base from the prefix: 16 and 0x10 both give 16, while 010 is octal and gives 8.
// The whole word must be used up, so 12x is refused. The empty word is caught first because its
// start is also its end, which would pass the test below.
std::optional<int64_t> ToInt(const std::string& w) {
  if (w.empty()) {
    return std::nullopt;
  }
  char* end = nullptr;
  const long long v = std::strtoll(w.c_str(), &end, 0);
  if (end != w.c_str() + w.size()) {
    return std::nullopt;
  }
  return static_cast<int64_t>(v);
}

std::optional<uint64_t> ToUnsigned(const std::string& w, int base) {
  // strtoull accepts a minus sign and wraps, turning -1 into 18446744073709551615, so the sign is
  // refused beforehand.
  if (w.empty() || w[0] == '-') {
    return std::nullopt;
  }
  char* end = nullptr;
  const unsigned long long v = std::strtoull(w.c_str(), &end, base);
  if (end != w.c_str() + w.size()) {
    return std::nullopt;
  }
  return static_cast<uint64_t>(v);
}

std::optional<InputWhen> ParseWhen(const std::string& w) {
  if (w == "frame") {
    return InputWhen::kFrame;
  }
  if (w == "idle") {
    return InputWhen::kIdle;
  }
  if (w == "pump") {
    return InputWhen::kPump;
  }
  return std::nullopt;
}

// Must give the words that ParseWhen reads, or written inputs could not be read back.
const char* WhenName(InputWhen when) {
  switch (when) {
    case InputWhen::kFrame:
      return "frame";
    case InputWhen::kIdle:
      return "idle";
    case InputWhen::kPump:
      return "pump";
  }
  return "frame";
}

// %a writes the value exactly in hexadecimal, 0.5 for instance as 0x1p-1, so strtof in ReadDraws
// gets the same float back. A rounded decimal could change a draw and with it the rest of the
// game.
std::string HexFloat(float v) {
  std::array<char, 32> buf{};
  std::snprintf(buf.data(), buf.size(), "%a", static_cast<double>(v));
  return buf.data();
}

// Pads to eight digits, 255 becoming 000000ff, so checksum lines keep their columns; ToUnsigned
// reads them back in base 16.
std::string Hex32(uint32_t v) {
  std::array<char, 16> buf{};
  std::snprintf(buf.data(), buf.size(), "%08" PRIx32, v);
  return buf.data();
}

std::string Hex64(uint64_t v) {
  std::array<char, 24> buf{};
  std::snprintf(buf.data(), buf.size(), "%016" PRIx64, v);
  return buf.data();
}

// The line-by-line reader keeps its place and the reason of the first failure.
class Reader {
 public:
  // The stream holds its own copy, so the text passed in need not outlive the reader.
  explicit Reader(const std::string& text) : in_(text) {}

  // The next line that is neither blank nor a comment, split into words; comments met on the
  // way are handed to the caller.
  bool Next(std::vector<std::string>& words, std::vector<std::string>* comments) {
    std::string line;
    while (std::getline(in_, line)) {
      // Counted before comments and blank lines are skipped, so Fail names the line as an editor
      // numbers it.
      ++lineNo_;
      // ReadReplayFile opens in binary, so the carriage return of a Windows line end arrives here.
      // Words would drop it as whitespace, but a kept comment would carry it into a rewritten
      // file.
      if (!line.empty() && line.back() == '\r') {
        line.pop_back();
      }
      // The # must stand in the first column; an indented one is read as an ordinary word.
      if (!line.empty() && line[0] == '#') {
        if (comments != nullptr) {
          comments->push_back(line);
        }
        continue;
      }
      // Overwritten for each line tried, so callers may use words only after a true result. It
      // then holds at least one word, which is why they read w[0] without a test.
      words = Words(line);
      if (!words.empty()) {
        return true;
      }
    }
    return false;
  }

  // Returns false so that a caller can report and give up in a single return. The number is that
  // of the last line read, which at the end of the text is the final line.
  bool Fail(std::string& error, const std::string& why) const {
    error = "line " + std::to_string(lineNo_) + ": " + why;
    return false;
  }

 private:
  std::istringstream in_;
  int lineNo_ = 0;
};

// Reads on until count draws are in, so 10 draws may come as a line of 8 and one of 2. draws must
// come in empty, because its size is the measure of progress.
bool ReadDraws(Reader& r, size_t count, std::vector<float>& draws, std::string& error) {
  std::vector<std::string> w;
  while (draws.size() < count) {
    if (!r.Next(w, nullptr) || w[0] != "d") {
      return r.Fail(error, "expected a line of draws (d ...)");
    }
    for (size_t i = 1; i < w.size(); ++i) {
      char* end = nullptr;
      const float v = std::strtof(w[i].c_str(), &end);
      // Written as a negated range test so that NaN is refused too: both comparisons are false for
      // it.
      if (end != w[i].c_str() + w[i].size() || !(v >= 0.0F && v < 1.0F)) {
        return r.Fail(error, "a draw must be a number from 0 up to 1: " + w[i]);
      }
      draws.push_back(v);
    }
  }
  // A line is read to its end even past count, so a surplus on the last line shows here as a
  // larger size.
  if (draws.size() != count) {
    return r.Fail(error, "more draws than announced");
  }
  return true;
}

// Lines begin with their mark and the index of their first sum: 40 sums written 16 to a line start
// at 0, 16 and 32. A lost or swapped line therefore fails where it happens. A count of 0 reads no
// line.
bool ReadChecksums(Reader& r, size_t count, const std::string& mark, std::vector<uint32_t>& sums,
                   std::string& error) {
  std::vector<std::string> w;
  while (sums.size() < count) {
    // At least one sum must follow the index, so each accepted line moves the loop on.
    if (!r.Next(w, nullptr) || w[0] != mark || w.size() < 3) {
      return r.Fail(error, "expected a line of checksums (" + mark + " <index> ...)");
    }
    const std::optional<int64_t> first = ToInt(w[1]);
    if (!first || *first != static_cast<int64_t>(sums.size())) {
      return r.Fail(error, "checksum lines out of order");
    }
    for (size_t i = 2; i < w.size(); ++i) {
      const std::optional<uint64_t> v = ToUnsigned(w[i], 16);
      // A wider value would be cut to 32 bits by the cast below and could then match by chance.
      if (!v || *v > 0xFFFFFFFFULL) {
        return r.Fail(error, "bad checksum " + w[i]);
      }
      sums.push_back(static_cast<uint32_t>(*v));
    }
  }
  if (sums.size() != count) {
    return r.Fail(error, "more checksums than announced");
  }
  return true;
}

// w is the whole line, so w[0] is result and w[1] says which one. The branches also test the
// number of words, so a known word with too many or too few values ends in the unknown-line error.
bool ReadResult(Reader& r, const std::vector<std::string>& w, ReplayResults& res,
                std::string& error) {
  // Binds to a temporary string that lives as long as the reference. A bare result line gives an
  // empty one, which matches no branch.
  const std::string& what = w.size() > 1 ? w[1] : "";
  // The three counters share a branch: the nested conditional yields the field itself, which then
  // takes the assignment.
  if ((what == "frames" || what == "refreshes" || what == "clock") && w.size() == 3) {
    const std::optional<int64_t> n = ToInt(w[2]);
    if (!n) {
      return r.Fail(error, "bad number");
    }
    (what == "frames" ? res.frames : what == "refreshes" ? res.refreshes : res.clockMs) = *n;
    return true;
  }
  if (what == "run" && w.size() == 7) {
    const std::optional<int64_t> game = ToInt(w[2]);
    const std::optional<int64_t> attempt = ToInt(w[3]);
    const std::optional<Outcome> outcome = ParseOutcome(w[4]);
    const std::optional<int64_t> distance = ToInt(w[5]);
    const std::optional<int64_t> frames = ToInt(w[6]);
    if (!game || !attempt || !outcome || !distance || !frames) {
      return r.Fail(error, "bad run line");
    }
    res.runs.push_back({static_cast<int>(*game), static_cast<int>(*attempt), *outcome,
                        static_cast<int16_t>(*distance), *frames});
    return true;
  }
  if (what == "state" && w.size() == 4) {
    // Kept as text in file order, without checking the field name. As exactly four words are
    // required, a value cannot contain a space.
    res.state.emplace_back(w[2], w[3]);
    return true;
  }
  if (what == "sound" && w.size() == 4) {
    const std::optional<int64_t> n = ToInt(w[2]);
    const std::optional<uint64_t> hash = ToUnsigned(w[3], 16);
    if (!n || !hash) {
      return r.Fail(error, "bad sound line");
    }
    res.soundCommands = *n;
    res.soundHash = *hash;
    return true;
  }
  if (what == "checksums" && w.size() == 3) {
    const std::optional<int64_t> n = ToInt(w[2]);
    // Refused before the cast to size_t, which would turn -1 into a huge count and make
    // ReadChecksums ask for lines until the text ran out.
    if (!n || *n < 0) {
      return r.Fail(error, "bad checksum count");
    }
    return ReadChecksums(r, static_cast<size_t>(*n), "c", res.checksums, error);
  }
  if (what == "wait-checksums" && w.size() == 3) {
    const std::optional<int64_t> n = ToInt(w[2]);
    if (!n || *n < 0) {
      return r.Fail(error, "bad checksum count");
    }
    // The mark w differs from the c above, so lines of one list cannot be taken for the other.
    return ReadChecksums(r, static_cast<size_t>(*n), "w", res.waitChecksums, error);
  }
  return r.Fail(error, "unknown result line");
}

// Keyword lines may stand in any order after the header. Repeating a single value such as games
// replaces the earlier one, while input lines add up in file order, the order in which
// ScriptPlayer gives those of the same kind.
bool ReadLine(Reader& r, const std::vector<std::string>& w, Replay& replay, std::string& error) {
  const std::string& key = w[0];
  if (key == "game-seed" && w.size() == 2) {
    // Seeds go through ToUnsigned because they may use all 64 bits; the upper half does not fit
    // the signed result of ToInt.
    const std::optional<uint64_t> seed = ToUnsigned(w[1], 10);
    if (!seed) {
      return r.Fail(error, "bad seed");
    }
    replay.gameSeed = *seed;
    return true;
  }
  if (key == "game-draws" && w.size() == 2) {
    const std::optional<int64_t> n = ToInt(w[1]);
    if (!n || *n < 1) {
      return r.Fail(error, "bad draw count");
    }
    // Starts from an empty list, as ReadDraws requires. Its presence also makes FormatReplay write
    // draws in place of a seed.
    replay.gameDraws.emplace();
    return ReadDraws(r, static_cast<size_t>(*n), *replay.gameDraws, error);
  }
  if (key == "player" && w.size() == 3) {
    const std::optional<uint64_t> seed = ToUnsigned(w[2], 10);
    if (!seed) {
      return r.Fail(error, "bad player seed");
    }
    replay.playerName = w[1];
    replay.playerSeed = *seed;
    return true;
  }
  if ((key == "games" || key == "max-frames") && w.size() == 2) {
    const std::optional<int64_t> n = ToInt(w[1]);
    if (!n || *n < 0) {
      return r.Fail(error, "bad limit");
    }
    if (key == "games") {
      replay.games = static_cast<int>(*n);
    } else {
      replay.maxFrames = *n;
    }
    return true;
  }
  if (key == "input" && w.size() >= 4) {
    const std::optional<InputWhen> when = ParseWhen(w[1]);
    const std::optional<int64_t> at = ToInt(w[2]);
    // Words 0 to 2 are input, the kind of hook and the count, so the event starts at word 3.
    const std::optional<FormEvent> event = ParseFormEvent(w, 3);
    if (!when || !at || *at < 0 || !event) {
      return r.Fail(error, "bad input line");
    }
    replay.inputs.push_back({*when, *at, *event});
    return true;
  }
  if (key == "result") {
    // Created by the first result line and filled by the later ones. Without any, expected stays
    // empty and the replay is a plain script with nothing to compare.
    if (!replay.expected) {
      replay.expected.emplace();
    }
    return ReadResult(r, w, *replay.expected, error);
  }
  return r.Fail(error, "unknown line " + key);
}

}  // namespace

const char* OutcomeName(Outcome outcome) {
  for (const OutcomeNames& o : kOutcomes) {
    if (o.outcome == outcome) {
      return o.name;
    }
  }
  // Reached for a value without a table entry; ParseOutcome reads this word back as kStopped.
  return "stopped";
}

const char* OutcomeText(Outcome outcome) {
  for (const OutcomeNames& o : kOutcomes) {
    if (o.outcome == outcome) {
      return o.text;
    }
  }
  return "stopped at the frame limit";
}

// Compares with the file word exactly, case included; --find and the run lines both go through
// here.
std::optional<Outcome> ParseOutcome(const std::string& name) {
  for (const OutcomeNames& o : kOutcomes) {
    if (name == o.name) {
      return o.outcome;
    }
  }
  return std::nullopt;
}

std::string FormatEvent(const FormEvent& event) { return FormatFormEvent(event); }

std::string FormatInput(const ScriptedInput& input) {
  return std::string(WhenName(input.when)) + " " + std::to_string(input.at) + " " +
         FormatEvent(input.event);
}

// Comments above the header are collected in the replay and can be written back; later ones are
// skipped, since the loop passes no list.
std::optional<Replay> ParseReplay(const std::string& text, std::string& error) {
  Reader r(text);
  Replay replay;
  std::vector<std::string> w;
  if (!r.Next(w, &replay.comments) || w.size() != 2 || w[0] != "sorvane-replay" ||
      w[1] != std::to_string(kFormatVersion)) {
    // Called for its message alone; the false it returns does not fit the optional given back
    // here.
    r.Fail(error, "not a replay file (the first line must read sorvane-replay 1)");
    return std::nullopt;
  }
  while (r.Next(w, nullptr)) {
    if (!ReadLine(r, w, replay, error)) {
      return std::nullopt;
    }
  }
  return replay;
}

// Writes either the draws or the seed, and stops before the results when none are pinned.
std::string FormatReplay(const Replay& replay) {
  std::string out;
  for (const std::string& c : replay.comments) {
    out += c + "\n";
  }
  out += "sorvane-replay " + std::to_string(kFormatVersion) + "\n";
  if (replay.gameDraws) {
    const std::vector<float>& d = *replay.gameDraws;
    out += "game-draws " + std::to_string(d.size()) + "\n";
    // i is the first draw of a line and j runs to the end of the line or of the list: 20 draws
    // make lines of 8, 8 and 4.
    for (size_t i = 0; i < d.size(); i += kDrawsPerLine) {
      out += "d";
      for (size_t j = i; j < d.size() && j < i + kDrawsPerLine; ++j) {
        out += ' ';
        out += HexFloat(d[j]);
      }
      out += "\n";
    }
  } else {
    out += "game-seed " + std::to_string(replay.gameSeed) + "\n";
  }
  // The name must be a single word, because ReadLine wants exactly three words on this line.
  out += "player " + replay.playerName + " " + std::to_string(replay.playerSeed) + "\n";
  out += "games " + std::to_string(replay.games) + "\n";
  out += "max-frames " + std::to_string(replay.maxFrames) + "\n";
  for (const ScriptedInput& input : replay.inputs) {
    out += "input " + FormatInput(input) + "\n";
  }
  if (!replay.expected) {
    return out;
  }
  const ReplayResults& res = *replay.expected;
  out += "result frames " + std::to_string(res.frames) + "\n";
  out += "result refreshes " + std::to_string(res.refreshes) + "\n";
  out += "result clock " + std::to_string(res.clockMs) + "\n";
  for (const RunResult& run : res.runs) {
    out += "result run " + std::to_string(run.game) + " " + std::to_string(run.attempt) + " " +
           OutcomeName(run.outcome) + " " + std::to_string(run.distance) + " " +
           std::to_string(run.frames) + "\n";
  }
  for (const auto& [field, value] : res.state) {
    out += "result state ";
    out += field;
    out += " ";
    out += value;
    out += "\n";
  }
  out += "result sound " + std::to_string(res.soundCommands) + " " + Hex64(res.soundHash) + "\n";
  // Announces the total, then writes lines led by the index of their first sum: 20 sums give a
  // line at index 0 with 16 sums and one at 16 with the other 4.
  const auto sums = [&out](const char* name, const char* mark, const std::vector<uint32_t>& all) {
    out += std::string("result ") + name + " " + std::to_string(all.size()) + "\n";
    for (size_t i = 0; i < all.size(); i += kChecksumsPerLine) {
      out += mark;
      out += ' ';
      out += std::to_string(i);
      for (size_t j = i; j < all.size() && j < i + kChecksumsPerLine; ++j) {
        out += ' ';
        out += Hex32(all[j]);
      }
      out += "\n";
    }
  };
  // Written even when empty, as a count of 0, while the wait list gets its line only when it has
  // entries.
  sums("checksums", "c", res.checksums);
  if (!res.waitChecksums.empty()) {
    sums("wait-checksums", "w", res.waitChecksums);
  }
  return out;
}

std::optional<Replay> ReadReplayFile(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return std::nullopt;
  }
  std::ostringstream text;
  // An empty file leaves the text empty, which ParseReplay then refuses for want of a header.
  text << in.rdbuf();
  std::optional<Replay> replay = ParseReplay(text.str(), error);
  if (!replay) {
    error = path + ": " + error;
  }
  return replay;
}

bool WriteReplayFile(const std::string& path, const Replay& replay, std::string& error) {
  // Written beside the old file and renamed over it, so an interrupted refresh keeps the old one.
  const std::string temp = path + ".tmp";
  {
    // The inner block closes the file before the rename, which on Windows can fail while the file
    // is open.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << FormatReplay(replay);
    // Brings write errors out before the stream is tested; a failure in the destructor would go
    // unnoticed.
    out.flush();
    if (!out) {
      error = "cannot write " + temp;
      return false;
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    error = "cannot rename " + temp + " to " + path;
    // The new text did not reach its place, so the temporary is removed instead of being left
    // beside the target.
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace sorvane::sim
