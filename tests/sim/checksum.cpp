// Frame checksums: the pixels of the two drawn surfaces and the visible state of the controls.
#include "tests/sim/checksum.h"

#include <array>

namespace sorvane::sim {
namespace {

constexpr uint64_t kMul = 0xFF51AFD7ED558CCDULL;

uint64_t Mix(uint64_t h) {
  h ^= h >> 33U;
  h *= kMul;
  h ^= h >> 33U;
  return h;
}

// Four lanes, so the multiplies of neighbouring pixels do not wait on each other. They are locals
// walked by pointer: the sanitizer build compiles without optimisation, where an array's
// operator[] per pixel made hashing most of a long replay's time.
uint64_t HashPixels(const Surface& surface) {
  const std::vector<Color>& px = surface.Pixels();
  constexpr uint64_t kPrime = 0x100000001B3ULL;
  uint64_t lane0 = 1;
  uint64_t lane1 = 2;
  uint64_t lane2 = 3;
  uint64_t lane3 = 4;
  const Color* p = px.data();
  const Color* const quadsEnd = p + (px.size() / 4 * 4);
  for (; p != quadsEnd; p += 4) {
    lane0 = (lane0 ^ p[0]) * kPrime;
    lane1 = (lane1 ^ p[1]) * kPrime;
    lane2 = (lane2 ^ p[2]) * kPrime;
    lane3 = (lane3 ^ p[3]) * kPrime;
  }
  for (const Color* const end = px.data() + px.size(); p != end; ++p) {
    lane0 = (lane0 ^ *p) * kPrime;
  }
  const std::array<uint64_t, 4> lane = {lane0, lane1, lane2, lane3};
  Hasher h;
  for (const uint64_t l : lane) {
    h.Add(l);
  }
  h.Add(static_cast<uint64_t>(surface.Width()));
  return h.Value();
}

void AddLabel(Hasher& h, const Label& label) {
  h.Add(label.visible ? 1U : 0U);
  h.Add(label.foreColor);
  h.Add(label.backColor);
  h.Add(label.caption);
}

uint64_t HashControls(const Form1& form) {
  Hasher h;
  for (const Label& label : form.Label1) {
    AddLabel(h, label);
  }
  AddLabel(h, form.LMsg);
  for (const Label& label : form.LStart) {
    AddLabel(h, label);
  }
  for (const Shape& shape : form.Shape1) {
    h.Add(shape.visible ? 1U : 0U);
    h.Add(shape.borderColor);
  }
  return h.Value();
}

uint64_t Combine(uint64_t field, uint64_t bar, uint64_t controls) {
  Hasher h;
  h.Add(field);
  h.Add(bar);
  h.Add(controls);
  return h.Value();
}

// The upper 32 bits of each.
std::vector<uint32_t> Truncated(const std::vector<uint64_t>& all) {
  std::vector<uint32_t> out;
  out.reserve(all.size());
  for (const uint64_t e : all) {
    out.push_back(static_cast<uint32_t>(e >> 32U));
  }
  return out;
}

}  // namespace

void Hasher::Add(uint64_t v) { h_ = Mix(h_ ^ (v + 0x9E3779B97F4A7C15ULL + (h_ << 6U))); }

void Hasher::Add(const std::string& text) {
  uint64_t fnv = 0xCBF29CE484222325ULL;
  for (const char c : text) {
    fnv = (fnv ^ static_cast<unsigned char>(c)) * 0x100000001B3ULL;
  }
  Add(fnv);
  Add(text.size());
}

uint64_t Hasher::Value() const { return Mix(h_); }

uint64_t HashDisplay(const Form1& form) {
  return Combine(HashPixels(form.Picture1.surface), HashPixels(form.Picture2.surface),
                 HashControls(form));
}

void FrameChecksums::OnRefresh(const Form1& form) {
  entries_.push_back(0);
  // Hashed afresh at every refresh; only the event processings in between trust Generation().
  lastGen1_ = ~0ULL;
  lastGen2_ = ~0ULL;
  Fold(form);
}

void FrameChecksums::OnPump(const Form1& form) { Fold(form); }

void FrameChecksums::Fold(const Form1& form) {
  // The surfaces are hashed again only when they have changed since the last look.
  const uint64_t gen1 = form.Picture1.surface.Generation();
  const uint64_t gen2 = form.Picture2.surface.Generation();
  if (gen1 != lastGen1_) {
    pixels1_ = HashPixels(form.Picture1.surface);
    lastGen1_ = gen1;
  }
  if (gen2 != lastGen2_) {
    pixels2_ = HashPixels(form.Picture2.surface);
    lastGen2_ = gen2;
  }
  Hasher h;
  h.Add(entries_.back());
  h.Add(Combine(pixels1_, pixels2_, HashControls(form)));
  entries_.back() = h.Value();
}

void FrameChecksums::OnSleep(const Form1& form, int ms) {
  // Hashed afresh, apart from the frames' entries, whose values stay as they were.
  Hasher h;
  h.Add(HashDisplay(form));
  h.Add(static_cast<uint64_t>(ms));
  waits_.push_back(h.Value());
}

std::vector<uint32_t> FrameChecksums::WaitEntries() const { return Truncated(waits_); }

std::vector<uint32_t> FrameChecksums::Entries() const { return Truncated(entries_); }

}  // namespace sorvane::sim
