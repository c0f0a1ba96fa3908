// The form's visible state, gathered in composition order.
#include "platform/common/form_signature.h"

namespace sorvane {
namespace {

PictureLook LookOf(const PictureBox& p) {
  return {p.left, p.top, p.width, p.height, p.visible, p.surface.Generation()};
}

LabelLook LookOf(const Label& l) {
  return {l.left,    l.top,       l.width,     l.height,    l.visible,
          l.caption, l.foreColor, l.backColor, l.alignment, l.transparent};
}

ShapeLook LookOf(const Shape& s) {
  return {s.left, s.top, s.width, s.height, s.visible, s.borderColor};
}

}  // namespace

FormSignature SignatureOf(const Form1& form) {
  FormSignature sig;
  sig.backColor = form.backColor;
  sig.pictures = {LookOf(form.Picture2), LookOf(form.Picture1)};
  sig.labels.reserve(1 + form.Label1.Count() + form.LStart.Count());
  sig.labels.push_back(LookOf(form.LMsg));
  for (const Label& label : form.Label1) {
    sig.labels.push_back(LookOf(label));
  }
  for (const Label& label : form.LStart) {
    sig.labels.push_back(LookOf(label));
  }
  for (const Shape& shape : form.Shape1) {
    sig.shapes.push_back(LookOf(shape));
  }
  return sig;
}

}  // namespace sorvane
