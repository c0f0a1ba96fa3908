// The window's controls: pictures, labels, rectangle shapes and growable control arrays.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "toolkit/color.h"
#include "toolkit/surface.h"

namespace sorvane {

struct Control {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool visible = true;

  bool Contains(int x, int y) const {
    return x >= left && y >= top && x < left + width && y < top + height;
  }
};

struct PictureBox : Control {
  PictureBox(int x, int y, int w, int h, bool shown) : Control{x, y, w, h, shown}, surface(w, h) {}

  // The persistent bitmap; always the control's own size.
  Surface surface;
};

enum class Alignment { kLeftJustify, kCentre };

struct Label : Control {
  std::string caption;  // UTF-8; lines are separated by CR LF
  Color foreColor = kBlack;
  Color backColor = kBlack;
  Alignment alignment = Alignment::kLeftJustify;
  bool transparent = false;
};

struct Shape : Control {
  Color borderColor = kBlack;
};

// A control array: element 0 exists from the design; Load(i) adds a hidden copy of element 0.
template <class T>
class ControlArray {
 public:
  explicit ControlArray(T first) { items_.push_back(std::move(first)); }

  T& operator()(size_t i) { return items_.at(i); }
  const T& operator()(size_t i) const { return items_.at(i); }
  size_t Count() const { return items_.size(); }

  // New elements are appended in index order, as the toolkit numbers them.
  T& Load(size_t i) {
    if (i != items_.size()) {
      return items_.at(i);
    }
    T copy = items_.front();
    copy.visible = false;
    items_.push_back(std::move(copy));
    return items_.back();
  }

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<T> items_;
};

}  // namespace sorvane
