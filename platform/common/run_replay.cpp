// Writing and reading a run's replay: one keyword per line, every field checked and bounded.
#include "platform/common/run_replay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "toolkit/bit_stream.h"
#include "toolkit/form_event_text.h"

namespace sorvane {
namespace {

// ParseRunReplay tests this first word before it looks at the version, so a file of another kind
// and a replay of another format get different faults.
constexpr const char* kMagic = "sorvane-run-replay";
// The version written; every version from the first is read.
constexpr int kFormatVersion = 2;
// A multiple of four, because AppendBase64 refuses a line that does not hold whole groups. A full
// line of 76 characters carries 57 bytes.
constexpr size_t kBase64PerLine = 76;
// Only the writer keeps to this; ReadInputCodes takes one or more events on a line.
constexpr size_t kEventsPerLine = 20;
// The limit keeps the arithmetic on counts read from a file inside 64 bits: 2^40 values times 31
// bits stays below 2^45, and adding two such counts cannot wrap.
constexpr uint64_t kMaxCount = uint64_t{1} << 40U;

// One row of the table that the reader, the writer, KeepRunStart and PutRunStart all loop over.
// The order of the rows is the order of the lines in the file, so adding, removing or moving a row
// changes the format. Both limits are inclusive.
struct ShortField {
  const char* name;
  int16_t GameState::*field;
  int low;
  int high;
};

constexpr int kMaxJumpPhase = 64;
// Bounds the "distance" line as well as the two state fields below; the error text for that line
// spells out the 6000.
constexpr int kMaxDistance = 6000;

// The fields a run start carries over from the run before; PrepareRun sets every other one.
const std::array<ShortField, 8> kShortFields = {{
    {"AnimFrame", &GameState::AnimFrame, 0, 1},
    {"Facing", &GameState::Facing, -1, 1},
    {"JumpPhase", &GameState::JumpPhase, 0, kMaxJumpPhase},
    {"Distance", &GameState::Distance, 0, kMaxDistance},
    {"TriesLeft", &GameState::TriesLeft, 0, 2},
    {"HighScore", &GameState::HighScore, 0, kMaxDistance},
    {"KairoX", &GameState::KairoX, INT16_MIN, INT16_MAX},
    {"KairoY", &GameState::KairoY, INT16_MIN, INT16_MAX},
}};

// Needs no limits of its own: ReadFlag admits only the two flag values.
struct FlagField {
  const char* name;
  Flag GameState::*field;
};
const std::array<FlagField, 2> kFlagFields = {{
    {"WallContact", &GameState::WallContact},
    {"HintShown", &GameState::HintShown},
}};

// Kept apart from the short fields because these are written with 17 digits and read back through
// Temperature.
struct DoubleField {
  const char* name;
  double GameState::*field;
};
const std::array<DoubleField, 2> kDoubleFields = {{
    {"BodyTemp", &GameState::BodyTemp},
    {"WallTemp", &GameState::WallTemp},
}};
// Temperatures outside these never come from a run.
constexpr double kLowestTemp = -1000.0;
constexpr double kHighestTemp = 1000.0;

// A character's place in this string is its six-bit value. Base64 indexes it and AppendBase64
// searches it, so the two stay inverse to each other.
constexpr std::string_view kBase64 =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Turns each three bytes into four characters and fills a short last group with '='. The single
// byte 0x4D gives the chunk 0x4D0000, whose first two six-bit parts are 19 and 16, hence "TQ==".
std::string Base64(const std::vector<uint8_t>& bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t left = bytes.size() - i;
    // Bytes absent from the last group stay zero bits in the chunk, so the character that
    // straddles the end is well defined.
    uint32_t chunk = uint32_t{bytes[i]} << 16U;
    if (left > 1) {
      chunk |= uint32_t{bytes[i + 1]} << 8U;
    }
    if (left > 2) {
      chunk |= bytes[i + 2];
    }
    out += kBase64[(chunk >> 18U) & 63U];
    out += kBase64[(chunk >> 12U) & 63U];
    out += left > 1 ? kBase64[(chunk >> 6U) & 63U] : '=';
    out += left > 2 ? kBase64[chunk & 63U] : '=';
  }
  return out;
}

// Appends the bytes of text to out; false when text is not base64 in groups of four.
bool AppendBase64(std::string_view text, std::vector<uint8_t>& out) {
  if (text.size() % 4 != 0) {
    return false;
  }
  for (size_t i = 0; i < text.size(); i += 4) {
    uint32_t chunk = 0;
    int pad = 0;
    for (size_t k = 0; k < 4; ++k) {
      const char c = text[i + k];
      // Padding counts only as the third or fourth character of the last group. The shift still
      // happens, so the real bits end up where the byte extraction below expects them: "TQ=="
      // becomes 0x4D0000 again.
      if (c == '=' && k >= 2 && i + 4 == text.size()) {
        ++pad;
        chunk <<= 6U;
        continue;
      }
      const size_t at = kBase64.find(c);
      // The pad test refuses a letter after padding, as in "TQ=x". Bytes of earlier groups are
      // already in out by then, so out is of no use after a false.
      if (at == std::string_view::npos || pad > 0) {
        return false;
      }
      chunk = (chunk << 6U) | static_cast<uint32_t>(at);
    }
    // The casts keep the low eight bits of each shift. One '=' leaves two bytes and two leave one.
    out.push_back(static_cast<uint8_t>(chunk >> 16U));
    if (pad < 2) {
      out.push_back(static_cast<uint8_t>(chunk >> 8U));
    }
    if (pad < 1) {
      out.push_back(static_cast<uint8_t>(chunk));
    }
  }
  return true;
}

// 17 significant digits are enough for strtod to give back exactly the same double, so a replayed
// run starts from the very temperatures that were recorded.
std::string Double(double v) {
  std::array<char, 40> buf{};
  std::snprintf(buf.data(), buf.size(), "%.17g", v);
  return buf.data();
}

// Pads with zeros to six digits, so 0xFF is written "0000ff".
std::string Hex(Color c) {
  std::array<char, 16> buf{};
  std::snprintf(buf.data(), buf.size(), "%06x", static_cast<unsigned>(c));
  return buf.data();
}

// Reads the whole of w as a number from 0 to max, or nothing. The first character is checked by
// hand because strtoull would accept a sign and turn "-1" into a huge value. Twenty characters is
// the length of the largest 64-bit number in decimal.
std::optional<uint64_t> Unsigned(const std::string& w, uint64_t max, int base = 10) {
  if (w.empty() || w.size() > 20 || w[0] == '-' || w[0] == '+' || w[0] == ' ') {
    return std::nullopt;
  }
  char* end = nullptr;
  const unsigned long long v = std::strtoull(w.c_str(), &end, base);
  // A word such as "12x" stops short of its end and is refused. On overflow strtoull gives the
  // largest value it can hold, which the comparison with a smaller max catches.
  if (end != w.c_str() + w.size() || v > max) {
    return std::nullopt;
  }
  return static_cast<uint64_t>(v);
}

// The counterpart of Unsigned for ranges that may reach below zero; low and high are both allowed.
// An overflowing word comes back as the nearest 64-bit limit and so falls outside a narrower
// range.
std::optional<int64_t> Signed(const std::string& w, int64_t low, int64_t high) {
  if (w.empty() || w.size() > 20) {
    return std::nullopt;
  }
  char* end = nullptr;
  const long long v = std::strtoll(w.c_str(), &end, 10);
  if (end != w.c_str() + w.size() || v < low || v > high) {
    return std::nullopt;
  }
  return static_cast<int64_t>(v);
}

std::optional<double> Temperature(const std::string& w) {
  if (w.empty() || w.size() > 40) {
    return std::nullopt;
  }
  char* end = nullptr;
  const double v = std::strtod(w.c_str(), &end);
  // strtod also accepts "nan" and "inf". A NaN would slip through both range comparisons, since
  // each is false for it, so isfinite has to be asked too.
  if (end != w.c_str() + w.size() || !std::isfinite(v) || v < kLowestTemp || v > kHighestTemp) {
    return std::nullopt;
  }
  return v;
}

// The lines of a file, each split into words, with the number of the line last read.
class Lines {
 public:
  // Keeps a view, not a copy: the text must live as long as the reading goes on.
  explicit Lines(std::string_view text) : text_(text) {}

  // The next line's words; false at the end of the text.
  bool Next(std::vector<std::string>& words) {
    // A newline at the very end leaves at_ equal to the size, so it does not produce an extra
    // empty line.
    if (at_ >= text_.size()) {
      return false;
    }
    size_t end = text_.find('\n', at_);
    if (end == std::string_view::npos) {
      end = text_.size();
    }
    std::string_view line = text_.substr(at_, end - at_);
    at_ = end + 1;
    ++number_;
    // Lines that end in CR LF are read like those that end in LF.
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    words.clear();
    // Split at the blanks a stream's >> skips, without bringing up a stream for every line.
    constexpr std::string_view kBlanks = " \t\v\f\r";
    for (size_t start = line.find_first_not_of(kBlanks); start != std::string_view::npos;) {
      // find_first_of gives npos for a word that runs to the end of the line; the minimum turns
      // that into the line's length, and the search after it then ends the loop.
      const size_t stop = std::min(line.find_first_of(kBlanks, start), line.size());
      words.emplace_back(line.substr(start, stop - start));
      start = line.find_first_not_of(kBlanks, stop);
    }
    return true;
  }

  // 0 before the first line. It does not move when the text has run out, so an error about a
  // truncated file names the last line there was.
  int Number() const { return number_; }

 private:
  std::string_view text_;
  size_t at_ = 0;
  int number_ = 0;
};

// Steps through the file a line at a time and puts the first fault into parsed. Both Expect and
// Peek overwrite words_, so a reference from Words() shows the new line after the next call, and a
// word needed longer must be copied.
class Reader {
 public:
  Reader(std::string_view text, ParsedReplay& parsed) : lines_(text), parsed_(parsed) {}

  // The next line, which must start with keyword and hold count words in all (0: any number).
  bool Expect(const char* keyword, size_t count) {
    if (!lines_.Next(words_)) {
      return Fail(std::string("it ends before its \"") + keyword + "\" line (a truncated file)");
    }
    if (words_.empty() || words_[0] != keyword || (count != 0 && words_.size() != count)) {
      return Fail(std::string("\"") + keyword + "\" expected");
    }
    return true;
  }

  // The next line, whatever its keyword; false at the end of the text.
  bool Peek() {
    // This takes the line just as Expect does: the caller must deal with Words() now, because the
    // next Expect or Peek moves on to the line after.
    if (!lines_.Next(words_)) {
      return Fail("it ends before its \"end\" line (a truncated file)");
    }
    if (words_.empty()) {
      return Fail("an empty line");
    }
    return true;
  }

  const std::vector<std::string>& Words() const { return words_; }

  bool Fail(const std::string& why) {
    // Only the first error is kept. A caller can therefore add its own more general message after
    // a helper has failed without hiding the precise one. The constant false lets callers write
    // "return r.Fail(...)".
    if (parsed_.error.empty()) {
      parsed_.fault = ParsedReplay::Fault::kNotAReplay;
      parsed_.error = "line " + std::to_string(lines_.Number()) + ": " + why;
    }
    return false;
  }

  // Consumes a line to find out, so a blank line after the last one counts as more text too.
  bool AtEnd() {
    std::vector<std::string> rest;
    return !lines_.Next(rest);
  }

 private:
  Lines lines_;
  ParsedReplay& parsed_;
  std::vector<std::string> words_;
};

// The next line as "state <name> <value>": the value's word.
std::optional<std::string> StateValue(Reader& r, const std::string& name) {
  // When Expect has failed, its message stands; the one here is for a state line with the wrong
  // name or order.
  if (!r.Expect("state", 3) || r.Words()[1] != name) {
    r.Fail("\"state " + name + "\" expected");
    return std::nullopt;
  }
  return r.Words()[2];
}

bool ReadFlag(Reader& r, const std::string& name, Flag& flag) {
  const std::optional<std::string> word = StateValue(r, name);
  if (!word) {
    return false;
  }
  // kTrue is -1 and kFalse is 0, so the true value is the lower end of the range.
  const std::optional<int64_t> v = Signed(*word, kTrue, kFalse);
  if (!v) {
    return r.Fail(name + " is neither 0 nor -1");
  }
  flag = static_cast<Flag>(*v);
  return true;
}

// Takes the state lines in exactly the order FormatRunReplay writes them; a line that is missing
// or swapped fails at the first name that does not match.
bool ReadStart(Reader& r, RunReplay& replay) {
  GameState& s = replay.start;
  for (const ShortField& f : kShortFields) {
    const std::optional<std::string> word = StateValue(r, f.name);
    // A missing line and a bad number both end up empty here. For the missing line the message
    // below is dropped, as StateValue has already reported it.
    const std::optional<int64_t> v = word ? Signed(*word, f.low, f.high) : std::nullopt;
    if (!v) {
      return r.Fail(std::string(f.name) + " out of its range");
    }
    s.*f.field = static_cast<int16_t>(*v);
  }
  // Element 0 of Free and Keys has no line in the file, in the writer either, and keeps what
  // replay.start held.
  for (size_t i = 1; i < s.Free.size(); ++i) {
    if (!ReadFlag(r, "Free" + std::to_string(i), s.Free[i])) {
      return false;
    }
  }
  for (size_t i = 1; i < s.Keys.size(); ++i) {
    if (!ReadFlag(r, "Keys" + std::to_string(i), s.Keys[i])) {
      return false;
    }
  }
  for (const FlagField& f : kFlagFields) {
    if (!ReadFlag(r, f.name, s.*f.field)) {
      return false;
    }
  }
  for (const DoubleField& f : kDoubleFields) {
    const std::optional<std::string> word = StateValue(r, f.name);
    const std::optional<double> v = word ? Temperature(*word) : std::nullopt;
    if (!v) {
      return r.Fail(std::string(f.name) + " is no temperature");
    }
    s.*f.field = *v;
  }
  // The keyword itself is a word too, hence the one added.
  if (!r.Expect("entries", 1 + replay.entryColours.size())) {
    return false;
  }
  for (size_t i = 0; i < replay.entryColours.size(); ++i) {
    const std::optional<uint64_t> c = Unsigned(r.Words()[1 + i], 0xFFFFFF, 16);
    if (!c) {
      return r.Fail("a colour is not six hex digits");
    }
    replay.entryColours[i] = static_cast<Color>(*c);
  }
  return true;
}

// The "<keyword> <base64>" lines that hold bytes of a bit stream, up to its size.
bool ReadPacked(Reader& r, const char* keyword, size_t bytes, std::vector<uint8_t>& out,
                const std::string& holding) {
  out.clear();
  // With nothing to hold, no line is read at all, which matches WritePacked writing none for empty
  // bytes.
  while (out.size() < bytes) {
    if (!r.Peek()) {
      return false;
    }
    const std::vector<std::string>& w = r.Words();
    // Up to two bytes too many get past this test and are reported by the exact size test after
    // the loop; a greater excess is refused here, which also stops out from growing.
    if (w.size() != 2 || w[0] != keyword || !AppendBase64(w[1], out) || out.size() > bytes + 2) {
      return r.Fail(std::string("\"") + keyword + " <base64>\" expected, holding the bits of the " +
                    holding);
    }
  }
  if (out.size() != bytes) {
    return r.Fail("the " + holding + " hold more bits than they say");
  }
  return true;
}

void WritePacked(const char* keyword, const std::vector<uint8_t>& bytes, std::string& out) {
  // The bytes are encoded as a whole and cut afterwards, so padding can appear only on the last
  // line. 100 bytes make 136 characters, in lines of 76 and 60.
  const std::string packed = Base64(bytes);
  for (size_t at = 0; at < packed.size(); at += kBase64PerLine) {
    out += keyword;
    out += ' ';
    out += packed.substr(at, kBase64PerLine);
    out += '\n';
  }
}

// The "values" line read already, and its "v" lines.
bool ReadValues(Reader& r, RunReplay& replay) {
  DrawRecord& d = replay.draws;
  const std::vector<std::string>& w = r.Words();
  const std::optional<uint64_t> values = w.size() == 3 ? Unsigned(w[1], kMaxCount) : std::nullopt;
  const std::optional<uint64_t> bits = w.size() == 3 ? Unsigned(w[2], kMaxCount) : std::nullopt;
  // Allows at most 31 bits a value overall, so 3 values may have up to 93 bits. The size limit is
  // tested before ReadPacked gathers the bytes.
  if (!values || !bits || *bits > *values * 31U || *bits / 8U > kReplayMaxBytes) {
    return r.Fail("\"values <count> <bits>\" expected");
  }
  d.values = *values;
  d.valueBitCount = *bits;
  // Rounds up to whole bytes: 93 bits need 12.
  return ReadPacked(r, "v", static_cast<size_t>((*bits + 7U) / 8U), d.valueBits, "values");
}

// The first version's chances: each count of misses in decimal.
bool ReadDecimalChances(Reader& r, RunReplay& replay) {
  DrawRecord& d = replay.draws;
  if (!r.Expect("chances", 2)) {
    return false;
  }
  const std::optional<uint64_t> hits = Unsigned(r.Words()[1], kReplayMaxBytes);
  if (!hits) {
    return r.Fail("\"chances <hits>\" expected");
  }
  d.missRuns.clear();
  // There is one count more than there are hits, so even 0 hits calls for a "c" line with one
  // number.
  while (d.missRuns.size() < *hits + 1) {
    if (!r.Peek()) {
      return false;
    }
    if (r.Words()[0] != "c" || r.Words().size() < 2) {
      return r.Fail("\"c <misses> ...\" expected");
    }
    for (size_t i = 1; i < r.Words().size(); ++i) {
      const std::optional<uint64_t> misses = Unsigned(r.Words()[i], kMaxCount);
      // Tested for each word, since one line may hold several counts and run past the total
      // midway.
      if (!misses || d.missRuns.size() >= *hits + 1) {
        return r.Fail("the chances are not " + std::to_string(*hits + 1) + " counts of misses");
      }
      d.missRuns.push_back(*misses);
    }
  }
  return true;
}

// The chances as Rice codes of the counts of misses, packed in a bit stream.
bool ReadCodedChances(Reader& r, RunReplay& replay) {
  DrawRecord& d = replay.draws;
  if (!r.Expect("chances", 4)) {
    return false;
  }
  const std::vector<std::string>& w = r.Words();
  const std::optional<uint64_t> hits = Unsigned(w[1], kReplayMaxBytes);
  const std::optional<uint64_t> k = Unsigned(w[2], kMaxRiceParameter);
  // Limits the stream before its bytes are read, to as many bits as a file of the greatest size
  // has.
  const std::optional<uint64_t> bits = Unsigned(w[3], uint64_t{kReplayMaxBytes} * 8U);
  if (!hits || !k || !bits) {
    return r.Fail("\"chances <hits> <code parameter> <bits>\" expected");
  }
  std::vector<uint8_t> bytes;
  if (!ReadPacked(r, "c", static_cast<size_t>((*bits + 7U) / 8U), bytes, "chances' codes")) {
    return false;
  }
  // Given the exact number of bits rather than of bytes, so the filler bits in the last byte are
  // not taken for codes left over.
  BitReader codes(bytes, *bits);
  d.missRuns.clear();
  while (d.missRuns.size() < *hits + 1) {
    const std::optional<uint64_t> misses = codes.GetRice(static_cast<int>(*k));
    if (!misses) {
      return r.Fail("the chances' codes run past their " + std::to_string(*bits) + " bits");
    }
    // A code can spell a larger number than the decimal form allows; both versions are held to the
    // same limit.
    if (*misses > kMaxCount) {
      return r.Fail("a count of misses out of its range");
    }
    d.missRuns.push_back(*misses);
  }
  // The bits must be used up exactly. Too few were caught in the loop; bits still left mean the
  // count of hits and the stream disagree.
  if (codes.Left() != 0) {
    return r.Fail("the chances' bits hold more than " + std::to_string(*hits + 1) +
                  " counts of misses");
  }
  return true;
}

// The first version's input: "input <fetch> <event>" lines, then the "values" line.
bool ReadInputLines(Reader& r, RunReplay& replay) {
  // Event processings are counted from 1, so this is the lowest an event can name.
  uint64_t lastFetch = 1;
  for (;;) {
    if (!r.Peek()) {
      return false;
    }
    const std::vector<std::string>& w = r.Words();
    // Returns with the "values" line already taken, which is the state ReadValues expects to start
    // from.
    if (w[0] != "input") {
      return w[0] == "values" || r.Fail(R"("input" or "values" expected)");
    }
    if (replay.inputs.size() >= kReplayMaxInputs) {
      return r.Fail("more than " + std::to_string(kReplayMaxInputs) + " events");
    }
    // 0, which no event processing is, for a word that is no count.
    const uint64_t fetch = (w.size() >= 2 ? Unsigned(w[1], kMaxCount) : std::nullopt).value_or(0);
    const std::optional<FormEvent> event = ParseFormEvent(w, 2);
    if (fetch == 0 || !event) {
      return r.Fail("an input is not \"input <event processing> <event>\"");
    }
    // An equal number is allowed, because several events can belong to one event processing.
    if (fetch < lastFetch) {
      return r.Fail("an event out of order (processing " + std::to_string(fetch) + " after " +
                    std::to_string(lastFetch) + ")");
    }
    lastFetch = fetch;
    replay.inputs.push_back({fetch, *event});
  }
}

// The input as "inputs <count>" and "i" lines of events, each the event processings since the
// one before (the first: since the run's first) and the event's code: "0R 228S 16l".
bool ReadInputCodes(Reader& r, RunReplay& replay) {
  if (!r.Expect("inputs", 2)) {
    return false;
  }
  const std::optional<uint64_t> count = Unsigned(r.Words()[1], kMaxCount);
  if (!count) {
    return r.Fail("\"inputs <count>\" expected");
  }
  if (*count > kReplayMaxInputs) {
    return r.Fail("more than " + std::to_string(kReplayMaxInputs) + " events");
  }
  // Starts at the run's first processing, so the distances "0R 228S 16l" come out as processings
  // 1, 229 and 245.
  uint64_t fetch = 1;
  // With "inputs 0" the loop does not run, and the "values" line must follow at once.
  while (replay.inputs.size() < *count) {
    if (!r.Peek()) {
      return false;
    }
    if (r.Words()[0] != "i" || r.Words().size() < 2) {
      return r.Fail("\"i <events> ...\" expected");
    }
    for (size_t i = 1; i < r.Words().size(); ++i) {
      const std::string& word = r.Words()[i];
      // Splits the word where its digits stop. A word without leading digits leaves an empty
      // number, which Unsigned refuses.
      const size_t digits = std::min(word.find_first_not_of("0123456789"), word.size());
      const std::optional<uint64_t> after = Unsigned(word.substr(0, digits), kMaxCount);
      const std::optional<FormEvent> event =
          ParseFormEventCode(std::string_view(word).substr(digits));
      if (!after || !event) {
        return r.Fail("\"" + word + "\" is no event (event processings since the last, a code)");
      }
      if (replay.inputs.size() >= *count) {
        return r.Fail("the input holds more than " + std::to_string(*count) + " events");
      }
      // Both terms are at most kMaxCount here, so the sum cannot wrap before the test below.
      fetch += *after;
      if (fetch > kMaxCount) {
        return r.Fail("an event later than any run");
      }
      replay.inputs.push_back({fetch, *event});
    }
  }
  // Asks for the keyword only; ReadValues checks the number of words itself. It also leaves the
  // reader where ReadInputLines does, so either can come before ReadValues.
  return r.Expect("values", 0);
}

}  // namespace

// Checks the file as a whole, then reads its lines in a fixed order and stops at the first fault.
// After a failure the replay may be partly filled, so fault must be looked at before anything in
// it is used.
ParsedReplay ParseRunReplay(std::string_view bytes) {
  ParsedReplay parsed;
  RunReplay& replay = parsed.replay;
  // Unlike Reader::Fail this replaces an error already set, so a file whose first line is blank is
  // told what that line must read.
  auto notAReplay = [&parsed](const std::string& why) {
    parsed.fault = ParsedReplay::Fault::kNotAReplay;
    parsed.error = why;
    return parsed;
  };
  if (bytes.empty()) {
    return notAReplay("an empty file");
  }
  if (bytes.size() > kReplayMaxBytes) {
    return notAReplay("larger than a replay can be (" + std::to_string(kReplayMaxBytes) +
                      " bytes)");
  }
  if (bytes.find('\0') != std::string_view::npos) {
    return notAReplay("it holds binary data");
  }
  Reader r(bytes, parsed);
  if (!r.Peek() || r.Words()[0] != kMagic) {
    return notAReplay(std::string("its first line must read ") + kMagic + " " +
                      std::to_string(kFormatVersion));
  }
  // Asked only after the first word has been recognised, so a file of another kind is not called a
  // truncated replay.
  if (bytes.back() != '\n') {
    return notAReplay("it ends inside a line (a truncated file)");
  }
  const bool first = r.Words().size() == 2 && r.Words()[1] == "1";
  if (!first && (r.Words().size() != 2 || r.Words()[1] != std::to_string(kFormatVersion))) {
    // Set directly, because Reader::Fail would record the fault as kNotAReplay.
    parsed.fault = ParsedReplay::Fault::kOtherVersion;
    parsed.error = "a replay of another format (" +
                   (r.Words().size() > 1 ? r.Words()[1] : std::string("no version")) +
                   "; this game reads 1 to " + std::to_string(kFormatVersion) + ")";
    return parsed;
  }
  if (!r.Expect("game", 2)) {
    return parsed;
  }
  replay.gameVersion = r.Words()[1];
  if (!r.Expect("distance", 2)) {
    return parsed;
  }
  const std::optional<int64_t> distance = Signed(r.Words()[1], 0, kMaxDistance);
  if (!distance) {
    r.Fail("the distance is not 0 to 6000");
    return parsed;
  }
  replay.distance = static_cast<int16_t>(*distance);
  if (!r.Expect("language", 2) || (r.Words()[1] != "ja" && r.Words()[1] != "en")) {
    r.Fail(R"("language ja" or "language en" expected)");
    return parsed;
  }
  replay.options.language = r.Words()[1] == "en" ? Language::kEnglish : Language::kJapanese;
  if (!r.Expect("reduced-flashing", 2) || (r.Words()[1] != "0" && r.Words()[1] != "1")) {
    r.Fail(R"("reduced-flashing 0" or "reduced-flashing 1" expected)");
    return parsed;
  }
  replay.options.reducedFlashing = r.Words()[1] == "1";
  if (!r.Expect("entry", 2) || (r.Words()[1] != "0" && r.Words()[1] != "1")) {
    r.Fail(R"("entry 0" or "entry 1" expected)");
    return parsed;
  }
  replay.entry = r.Words()[1] == "1" ? 1 : 0;
  // The order of the calls is the order of the lines. The versions differ in how input and chances
  // are written; the start state and the values are read by the same code.
  const bool read =
      ReadStart(r, replay) &&
      (first ? ReadInputLines(r, replay) && ReadValues(r, replay) && ReadDecimalChances(r, replay)
             : ReadInputCodes(r, replay) && ReadValues(r, replay) && ReadCodedChances(r, replay));
  if (!read || !r.Expect("end", 1)) {
    return parsed;
  }
  if (!r.AtEnd()) {
    r.Fail("more after the \"end\" line");
  }
  return parsed;
}

// Writes the current version only, in the order ParseRunReplay reads. It checks no ranges: the
// caller must supply a replay within the reader's limits, with a gameVersion that is a single
// word, since the "game" line must have exactly two.
std::string FormatRunReplay(const RunReplay& replay) {
  std::string out;
  auto line = [&out](const std::string& text) {
    out += text;
    out += '\n';
  };
  line(std::string(kMagic) + " " + std::to_string(kFormatVersion));
  line("game " + replay.gameVersion);
  line("distance " + std::to_string(replay.distance));
  line(std::string("language ") + (replay.options.language == Language::kEnglish ? "en" : "ja"));
  line(std::string("reduced-flashing ") + (replay.options.reducedFlashing ? "1" : "0"));
  line("entry " + std::to_string(replay.entry));
  const GameState& s = replay.start;
  for (const ShortField& f : kShortFields) {
    line(std::string("state ") + f.name + " " + std::to_string(s.*f.field));
  }
  for (size_t i = 1; i < s.Free.size(); ++i) {
    line("state Free" + std::to_string(i) + " " + std::to_string(s.Free[i]));
  }
  for (size_t i = 1; i < s.Keys.size(); ++i) {
    line("state Keys" + std::to_string(i) + " " + std::to_string(s.Keys[i]));
  }
  for (const FlagField& f : kFlagFields) {
    line(std::string("state ") + f.name + " " + std::to_string(s.*f.field));
  }
  for (const DoubleField& f : kDoubleFields) {
    line(std::string("state ") + f.name + " " + Double(s.*f.field));
  }
  std::string colours = "entries";
  for (const Color c : replay.entryColours) {
    colours += " " + Hex(c);
  }
  line(colours);
  line("inputs " + std::to_string(replay.inputs.size()));
  // Must start from the same number as fetch in ReadInputCodes, or the first event and all after
  // it would shift.
  uint64_t lastFetch = 1;
  // 45 events make lines of 20, 20 and 5; without events no "i" line is written.
  for (size_t at = 0; at < replay.inputs.size(); at += kEventsPerLine) {
    std::string events = "i";
    for (size_t i = at; i < std::min(replay.inputs.size(), at + kEventsPerLine); ++i) {
      const RecordedInput& input = replay.inputs[i];
      // An event numbered before the last one counts as 0 processings later, so the unsigned
      // subtraction cannot wrap. RunRecorder gives an event taken before the first fetch the
      // number 0, and it is read back as 1.
      const uint64_t after = input.fetch > lastFetch ? input.fetch - lastFetch : 0;
      lastFetch += after;
      events += " " + std::to_string(after) + FormatFormEventCode(input.event);
    }
    line(events);
  }
  const DrawRecord& d = replay.draws;
  line("values " + std::to_string(d.values) + " " + std::to_string(d.valueBitCount));
  WritePacked("v", d.valueBits, out);
  // One parameter serves all the codes, so it is chosen from the full list before the first is
  // written. The codes are then packed before the "chances" line goes out, because that line
  // states their number of bits.
  const int k = BestRiceParameter(d.missRuns);
  BitWriter codes;
  for (const uint64_t misses : d.missRuns) {
    codes.PutRice(misses, k);
  }
  line("chances " + std::to_string(d.Hits()) + " " + std::to_string(k) + " " +
       std::to_string(codes.Count()));
  WritePacked("c", codes.Bytes(), out);
  line("end");
  return out;
}

// Copies from the game just what a replay has to know of the state before the run; the rest of
// replay.start is reset to defaults first. The distance, inputs and draws are left as they were
// for the caller to fill.
void KeepRunStart(const Game& g, int entry, RunReplay& replay) {
  replay.entry = entry;
  replay.options = g.options;
  replay.start = GameState{};
  const GameState& s = g.state;
  for (const ShortField& f : kShortFields) {
    replay.start.*f.field = s.*f.field;
  }
  for (const FlagField& f : kFlagFields) {
    replay.start.*f.field = s.*f.field;
  }
  for (const DoubleField& f : kDoubleFields) {
    replay.start.*f.field = s.*f.field;
  }
  replay.start.Free = s.Free;
  replay.start.Keys = s.Keys;
  const Form1& form = g.form;
  // This order, frame then caption for entry 0 and again for entry 1, is also the order of the
  // words in the "entries" line, and PutRunStart relies on it.
  replay.entryColours = {form.Shape1(0).borderColor, form.LStart(0).foreColor,
                         form.Shape1(1).borderColor, form.LStart(1).foreColor};
}

// The inverse of KeepRunStart for the state and the colours. It overwrites only the carried fields
// and leaves the others in g alone. replay.options and replay.entry are not applied here;
// WatchReplay, for one, passes the entry to PlayRun itself.
void PutRunStart(const RunReplay& replay, Game& g) {
  GameState& s = g.state;
  for (const ShortField& f : kShortFields) {
    s.*f.field = replay.start.*f.field;
  }
  for (const FlagField& f : kFlagFields) {
    s.*f.field = replay.start.*f.field;
  }
  for (const DoubleField& f : kDoubleFields) {
    s.*f.field = replay.start.*f.field;
  }
  s.Free = replay.start.Free;
  s.Keys = replay.start.Keys;
  Form1& form = g.form;
  // The indices must follow the order in which KeepRunStart lists the colours.
  form.Shape1(0).borderColor = replay.entryColours[0];
  form.LStart(0).foreColor = replay.entryColours[1];
  form.Shape1(1).borderColor = replay.entryColours[2];
  form.LStart(1).foreColor = replay.entryColours[3];
}

}  // namespace sorvane
