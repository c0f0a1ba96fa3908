// The form's visible state, gathered in composition order.
#include "platform/common/form_signature.h"

namespace sorvane {
namespace {

// Flattens the parts of a form that affect its picture into plain values that can be compared with
// ==. Controls are read in one fixed order, so two signatures can be compared entry by entry. A
// picture is represented by its surface's generation number and not by its pixels.
PictureLook LookOf(const PictureBox& p) {
  return {p.left, p.top, p.width, p.height, p.visible, p.surface.Generation()};
}

// Assigned member by member, so that the caption's storage is reused.
void Gather(const Label& l, LabelLook& look) {
  look.left = l.left;
  look.top = l.top;
  look.width = l.width;
  look.height = l.height;
  look.visible = l.visible;
  look.caption = l.caption;
  look.foreColor = l.foreColor;
  look.backColor = l.backColor;
  look.alignment = l.alignment;
  look.transparent = l.transparent;
}

ShapeLook LookOf(const Shape& s) {
  return {s.left, s.top, s.width, s.height, s.visible, s.borderColor};
}

}  // namespace

FormSignature SignatureOf(const Form1& form) {
  FormSignature sig;
  GatherSignature(form, sig);
  return sig;
}

void GatherSignature(const Form1& form, FormSignature& out) {
  out.backColor = form.backColor;
  out.pictures.assign({LookOf(form.Picture2), LookOf(form.Picture1)});
  // One entry for LMsg, then Label1's, then LStart's: the size must match the number of Gather
  // calls below, as look advances unchecked.
  out.labels.resize(1 + form.Label1.Count() + form.LStart.Count());
  auto look = out.labels.begin();
  Gather(form.LMsg, *look++);
  for (const Label& label : form.Label1) {
    Gather(label, *look++);
  }
  for (const Label& label : form.LStart) {
    Gather(label, *look++);
  }
  out.shapes.clear();
  for (const Shape& shape : form.Shape1) {
    out.shapes.push_back(LookOf(shape));
  }
}

}  // namespace sorvane
