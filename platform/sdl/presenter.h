// Shows output frames in the window at an integer scale, centred with black borders when the
// drawable is larger than the scaled frame, the labels' text drawn at the window's resolution:
// through the window's software surface, or through an SDL renderer where the video driver
// gives windows no surface of their own.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/common/port.h"
#include "platform/common/scaling.h"
#include "platform/common/upscale.h"
#include "platform/sdl/ttf_text_renderer.h"

namespace sorvane {

class WindowPresenter final : public Screen {
 public:
  enum class Path {
    kWindowSurface,  // SDL_GetWindowSurface: no GPU context, only changed blocks go out
    kRenderer,       // a streaming texture the size of the drawable, updated where it changed
  };

  // text must outlive the presenter.
  WindowPresenter(SDL_Window* window, ScaledLabelText& text, Path path = Path::kWindowSurface);
  ~WindowPresenter() override;
  WindowPresenter(const WindowPresenter&) = delete;
  WindowPresenter& operator=(const WindowPresenter&) = delete;

  // The window's pixels, acquired again after a reset (fresh then, the letterbox black).
  std::optional<Canvas> BeginPaint() override;
  // Sends areas, or the whole window.
  bool Send(std::span<const Rect> areas, bool whole) override;
  // Sends what is already in the window surface again (the window was uncovered). False when
  // the surface is gone or no frame was painted into it yet: the caller must present a whole
  // frame instead.
  bool Repaint();
  // The window's size or pixel density changed: the next present redraws everything.
  void Reset();

  // False once the window surface went stale: what is on screen may then be out of date.
  bool Valid() const { return valid_; }
  // Whether the window has something to draw into now; Failure() says why not.
  bool Ready();
  const std::string& Failure() const { return failure_; }

  // Where the frame lies in the window, for mapping the mouse back to logical pixels.
  const Placement& CurrentPlacement();

  // The window's size as the system has it, where SDL may be wrong (X11 without a window
  // manager takes no fullscreen request, yet SDL then takes the window to be the screen's
  // size): the window surface's frame is placed by it. Unset, SDL's size counts.
  std::function<std::optional<Size>()> systemSize;

 private:
  struct SurfaceFreer {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
  };
  struct RendererDestroyer {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
  };
  struct TextureDestroyer {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
  };

  bool Acquire();
  bool AcquireSurface();
  bool AcquireRenderer();
  // Where frames are painted: the window surface, the staging surface or the canvas.
  PixelTarget Target();
  // An empty span sends the whole window.
  void SendRects(std::span<const SDL_Rect> rects);

  SDL_Window* window_;
  ScaledLabelText& text_;
  Path path_;
  SDL_Surface* surface_ = nullptr;  // owned by the window
  // Used only when the window surface is not 32-bit RGB: upscaled here, then converted by a blit.
  std::unique_ptr<SDL_Surface, SurfaceFreer> staging_;
  std::unique_ptr<SDL_Renderer, RendererDestroyer> renderer_;
  std::unique_ptr<SDL_Texture, TextureDestroyer> texture_;
  std::vector<uint32_t> canvas_;  // the renderer path's copy of the drawable, texture-sized
  Size canvasSize_;
  PixelLayout layout_;
  Placement placement_;
  std::vector<SDL_Rect> rects_;
  SDL_Surface* locked_ = nullptr;  // between BeginPaint and Send
  std::string failure_;
  bool valid_ = false;
  bool fresh_ = false;  // acquired and not yet sent
};

}  // namespace sorvane
