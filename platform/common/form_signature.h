// What the composed frame depends on, so an unchanged form is neither composed nor presented.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/form1.h"

namespace sorvane {

struct PictureLook {
  int left, top, width, height;
  bool visible;
  uint64_t generation;
  bool operator==(const PictureLook&) const = default;
};

struct LabelLook {
  int left = 0, top = 0, width = 0, height = 0;
  bool visible = false;
  std::string caption;
  Color foreColor = 0, backColor = 0;
  Alignment alignment = Alignment::kLeftJustify;
  bool transparent = false;
  bool operator==(const LabelLook&) const = default;
};

struct ShapeLook {
  int left, top, width, height;
  bool visible;
  Color borderColor;
  bool operator==(const ShapeLook&) const = default;
};

// Equal signatures compose to equal frames. Hidden image pictures are never drawn: left out.
struct FormSignature {
  Color backColor = 0;
  std::vector<PictureLook> pictures;
  std::vector<LabelLook> labels;
  std::vector<ShapeLook> shapes;
  bool operator==(const FormSignature&) const = default;
};

FormSignature SignatureOf(const Form1& form);
// The same into out, whose storage is kept: a window looks at its form twice a frame.
void GatherSignature(const Form1& form, FormSignature& out);

}  // namespace sorvane
