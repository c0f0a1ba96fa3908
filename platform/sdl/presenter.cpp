// The two presentation paths: the window surface (no GPU context, so no driver memory, and
// only changed blocks go out) and a renderer's streaming texture, updated where it changed.
#include "platform/sdl/presenter.h"

#include <algorithm>

namespace sorvane {
namespace {

bool IsDirect(const SDL_PixelFormat& format) {
  return format.BytesPerPixel == 4 && format.Rloss == 0 && format.Gloss == 0 && format.Bloss == 0;
}

PixelLayout LayoutOf(const SDL_PixelFormat& format) {
  return {format.Rshift, format.Gshift, format.Bshift, format.Amask};
}

// Fills the letterbox border, all of the surface around the scaled frame, black. The frame's own
// place is left as it is: a fresh surface's first paint covers all of it.
void FillLetterbox(SDL_Surface& target, const Placement& at) {
  const Uint32 black = SDL_MapRGB(target.format, 0, 0, 0);
  const int left = at.offset.x;
  const int top = at.offset.y;
  const int right = left + at.frame.width * at.scale;
  const int bottom = top + at.frame.height * at.scale;
  const SDL_Rect border[] = {{0, 0, target.w, top},
                             {0, bottom, target.w, target.h - bottom},
                             {0, top, left, bottom - top},
                             {right, top, target.w - right, bottom - top}};
  for (const SDL_Rect& rect : border) {
    if (rect.w > 0 && rect.h > 0) {
      SDL_FillRect(&target, &rect, black);
    }
  }
}

}  // namespace

WindowPresenter::WindowPresenter(SDL_Window* window, ScaledLabelText& text, Path path)
    : window_(window), text_(text), path_(path) {}

WindowPresenter::~WindowPresenter() {
  texture_.reset();  // before its renderer
  renderer_.reset();
}

bool WindowPresenter::Ready() {
  if (!valid_) {
    Acquire();
  }
  return valid_;
}

void WindowPresenter::Reset() { valid_ = false; }

const Placement& WindowPresenter::CurrentPlacement() {
  if (!valid_) {
    Acquire();
  }
  return placement_;
}

bool WindowPresenter::Acquire() {
  if (!(path_ == Path::kRenderer ? AcquireRenderer() : AcquireSurface())) {
    failure_ = SDL_GetError();
    return false;
  }
  fresh_ = true;  // nothing of the frame is in the new surface yet
  valid_ = true;
  return true;
}

bool WindowPresenter::AcquireSurface() {
  surface_ = SDL_GetWindowSurface(window_);
  if (surface_ == nullptr) {
    return false;
  }
  Size window;
  SDL_GetWindowSize(window_, &window.width, &window.height);
  Size drawable{surface_->w, surface_->h};
  if (const std::optional<Size> real = systemSize ? systemSize() : std::nullopt;
      real && window.width == drawable.width && window.height == drawable.height &&
      real->width <= drawable.width && real->height <= drawable.height) {
    window = *real;  // only this much of the surface is on screen, from its corner
    drawable = *real;
  }
  placement_ = Placement::Fit(window, drawable, {kClientWidth, kClientHeight});
  if (IsDirect(*surface_->format)) {
    staging_.reset();
    layout_ = LayoutOf(*surface_->format);
  } else {
    staging_.reset(
        SDL_CreateRGBSurfaceWithFormat(0, surface_->w, surface_->h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!staging_) {
      return false;
    }
    layout_ = LayoutOf(*staging_->format);
  }
  FillLetterbox(staging_ ? *staging_ : *surface_, placement_);
  return true;
}

bool WindowPresenter::AcquireRenderer() {
  if (!renderer_) {
    // No vsync: the game paces itself with its 20 ms sleeps, and a present must never wait.
    renderer_.reset(SDL_CreateRenderer(window_, -1, 0));
    if (!renderer_) {
      return false;
    }
  }
  Size drawable;
  if (SDL_GetRendererOutputSize(renderer_.get(), &drawable.width, &drawable.height) != 0 ||
      drawable.width <= 0 || drawable.height <= 0) {
    return false;
  }
  if (!texture_ || drawable.width != canvasSize_.width || drawable.height != canvasSize_.height) {
    texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, drawable.width, drawable.height));
    if (!texture_) {
      return false;
    }
    canvasSize_ = drawable;
  }
  canvas_.assign(static_cast<size_t>(drawable.width) * static_cast<size_t>(drawable.height),
                 0xFF000000U);  // the letterbox border
  layout_ = {16, 8, 0, 0xFF000000U};
  int windowW = 0;
  int windowH = 0;
  SDL_GetWindowSize(window_, &windowW, &windowH);
  placement_ = Placement::Fit({windowW, windowH}, drawable, {kClientWidth, kClientHeight});
  return true;
}

PixelTarget WindowPresenter::Target() {
  if (path_ == Path::kRenderer) {
    return {canvas_.data(), canvasSize_.width, canvasSize_};
  }
  SDL_Surface* target = staging_ ? staging_.get() : surface_;
  return {static_cast<uint32_t*>(target->pixels), target->pitch / 4, {target->w, target->h}};
}

std::optional<Canvas> WindowPresenter::BeginPaint() {
  if (!valid_ && !Acquire()) {
    return std::nullopt;
  }
  SDL_Surface* target = path_ == Path::kRenderer ? nullptr : staging_ ? staging_.get() : surface_;
  if (target != nullptr && SDL_MUSTLOCK(target)) {
    if (SDL_LockSurface(target) != 0) {
      return std::nullopt;
    }
    locked_ = target;
  }
  return Canvas{Target(), layout_, placement_, &text_.AtScale(placement_.scale), fresh_};
}

bool WindowPresenter::Send(std::span<const Rect> areas, bool whole) {
  if (locked_ != nullptr) {
    SDL_UnlockSurface(locked_);
    locked_ = nullptr;
  }
  if (areas.empty() && !whole) {
    return valid_;
  }
  const int s = placement_.scale;
  rects_.clear();
  for (const Rect& area : areas) {
    rects_.push_back({placement_.offset.x + area.x * s, placement_.offset.y + area.y * s,
                      area.width * s, area.height * s});
  }
  if (staging_) {
    if (whole) {
      SDL_BlitSurface(staging_.get(), nullptr, surface_, nullptr);
    } else {
      for (SDL_Rect& rect : rects_) {
        SDL_BlitSurface(staging_.get(), &rect, surface_, &rect);
      }
    }
  }
  fresh_ = false;
  SendRects(whole ? std::span<const SDL_Rect>() : std::span<const SDL_Rect>(rects_));
  return valid_;
}

bool WindowPresenter::Repaint() {
  if (!valid_ || fresh_) {
    return false;  // nothing of the frame is in the surface: it must be painted anew
  }
  SendRects({});
  return valid_;
}

void WindowPresenter::SendRects(std::span<const SDL_Rect> rects) {
  if (path_ == Path::kRenderer) {
    const auto pitch = static_cast<ptrdiff_t>(canvasSize_.width);
    int result = 0;
    if (rects.empty()) {
      result = SDL_UpdateTexture(texture_.get(), nullptr, canvas_.data(), canvasSize_.width * 4);
    }
    for (const SDL_Rect& rect : rects) {
      // Clipped to the texture: a scaled area may reach past a drawable that shrank.
      SDL_Rect clipped{};
      const SDL_Rect whole{0, 0, canvasSize_.width, canvasSize_.height};
      if (SDL_IntersectRect(&rect, &whole, &clipped) == SDL_TRUE) {
        result |= SDL_UpdateTexture(texture_.get(), &clipped,
                                    canvas_.data() + clipped.y * pitch + clipped.x,
                                    canvasSize_.width * 4);
      }
    }
    // The renderer's back buffer holds nothing from before: the whole texture goes out.
    result |= SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, nullptr);
    SDL_RenderPresent(renderer_.get());
    if (result != 0) {
      valid_ = false;
    }
    return;
  }
  const int result = rects.empty() ? SDL_UpdateWindowSurface(window_)
                                   : SDL_UpdateWindowSurfaceRects(window_, rects.data(),
                                                                  static_cast<int>(rects.size()));
  if (result != 0) {
    valid_ = false;  // the surface went stale (e.g. a size change): redraw all next time
  }
}

}  // namespace sorvane
