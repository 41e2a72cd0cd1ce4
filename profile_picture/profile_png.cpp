/*
 * Parses the SVG with librsvg, paints it over white on a cairo image enlarged by kPngScale, and
 * returns the encoded PNG bytes. The GLib and cairo objects sit in unique_ptrs with deleters of
 * their own, so they are released on every way out, also when Fail throws.
 */
#include "profile_picture/profile_png.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace tilor::profile_picture {
namespace {

struct HandleUnref {
  void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};
struct SurfaceDestroy {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDestroy {
  void operator()(cairo_t* context) const { cairo_destroy(context); }
};

// Ends the call with one exception text. The message is copied out before g_clear_error frees the
// error that holds it; with a null error the detail is left out.
[[noreturn]] void Fail(const std::string& why, GError* error) {
  const std::string detail = error != nullptr ? std::string(": ") + error->message : std::string();
  g_clear_error(&error);
  throw std::runtime_error("the profile's picture could not be drawn (" + why + detail + ")");
}

// cairo calls this once per piece of the PNG; `closure` is the string that SvgToPng passes along,
// and the pieces are appended in order.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::string SvgToPng(const std::string& svg) {
  GError* error = nullptr;
  const std::unique_ptr<RsvgHandle, HandleUnref> handle(
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error));
  if (!handle) Fail("not SVG", error);
  gdouble width = 0;
  gdouble height = 0;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &width, &height) || width <= 0 ||
      height <= 0) {
    Fail("no size", nullptr);
  }
  // A drawing of 1200 x 640 becomes 2400 x 1280 pixels.
  const int pixelsWide = static_cast<int>(std::lround(width * kPngScale));
  const int pixelsHigh = static_cast<int>(std::lround(height * kPngScale));
  const std::unique_ptr<cairo_surface_t, SurfaceDestroy> surface(
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, pixelsWide, pixelsHigh));
  const std::unique_ptr<cairo_t, ContextDestroy> context(cairo_create(surface.get()));
  // The format has no alpha and a new image is all zeros, so unpainted pixels would come out
  // black.
  cairo_set_source_rgb(context.get(), 1, 1, 1);
  cairo_paint(context.get());
  // The viewport spans the whole image, and librsvg fits the drawing to it: no scaling of the
  // context is needed.
  const RsvgRectangle viewport{0, 0, static_cast<double>(pixelsWide),
                               static_cast<double>(pixelsHigh)};
  if (!rsvg_handle_render_document(handle.get(), context.get(), &viewport, &error)) {
    Fail("drawing", error);
  }
  cairo_surface_flush(surface.get());
  std::string png;
  if (cairo_surface_write_to_png_stream(surface.get(), AppendBytes, &png) != CAIRO_STATUS_SUCCESS) {
    Fail("PNG", nullptr);
  }
  return png;
}

}  // namespace tilor::profile_picture
