/*
 * Finds and paints the border area of a decoded picture, one plane at a time, with border sizes
 * given in full-resolution pixels. Geometry reads the pixel format descriptor to get each plane's
 * chroma subsampling and bytes per pixel. InnerArea uses it to move each plane pointer to the
 * top-left corner inside the border. PaintBorders fills the rows above and below that area and the
 * side strips between them. Both shift the border sizes by the plane's subsampling.
 */
#include "engine/PicturePad.h"

#include <cstring>

#include "media/AVUtilStubs.h"

namespace trovenix {
namespace {

struct TPlaneGeometry {
  int XShift = 0, YShift = 0;  // subsampling of the plane
  int Step = 1;                // bytes from one pixel to the next
};

// The first component found on the plane decides its step. Only components 1 and 2 take the chroma
// subsampling, so an alpha plane is at full size; a plane with no component keeps step 1 and no
// shift.
TPlaneGeometry Geometry(const AVPixFmtDescriptor* desc, int plane) {
  TPlaneGeometry g;
  for (int c = 0; c < desc->nb_components; ++c) {
    if (desc->comp[c].plane != plane) continue;
    g.Step = desc->comp[c].step;
    if (c == 1 || c == 2) {
      g.XShift = desc->log2_chroma_w;
      g.YShift = desc->log2_chroma_h;
    }
    break;
  }
  return g;
}

// Only these formats get the given YUV values; every other format is painted with 0.
bool PlanarYuv8(const AVPixFmtDescriptor* desc) {
  return (desc->flags & AV_PIX_FMT_FLAG_PLANAR) && !(desc->flags & AV_PIX_FMT_FLAG_RGB) &&
         desc->nb_components >= 3 && desc->comp[0].depth == 8;
}

}  // namespace

void InnerArea(const AVFrame& picture, int top, int left, std::uint8_t* data[4], int linesize[4]) {
  const AVPixFmtDescriptor* desc =
      ff::av_pix_fmt_desc_get(static_cast<AVPixelFormat>(picture.format));
  for (int p = 0; p < 4; ++p) {
    data[p] = picture.data[p];
    linesize[p] = picture.linesize[p];
    // An absent plane stays null and is skipped, but the loop still looks at all four planes.
    if (!data[p]) continue;
    const TPlaneGeometry g = Geometry(desc, p);
    // For yuv420p with top 16 and left 32, the luma pointer moves 16 rows and 32 bytes, and each
    // chroma pointer moves 8 rows and 16 bytes.
    data[p] += static_cast<std::ptrdiff_t>(top >> g.YShift) * picture.linesize[p] +
               static_cast<std::ptrdiff_t>(left >> g.XShift) * g.Step;
  }
}

void PaintBorders(AVFrame& picture, int top, int bottom, int left, int right,
                  const std::array<int, 3>& yuv) {
  const AVPixFmtDescriptor* desc =
      ff::av_pix_fmt_desc_get(static_cast<AVPixelFormat>(picture.format));
  const bool yuv8 = PlanarYuv8(desc);
  // Painting stops at the first missing plane.
  for (int p = 0; p < 4 && picture.data[p]; ++p) {
    const TPlaneGeometry g = Geometry(desc, p);
    // Plane 3 (alpha) is always painted 0.
    const int value = yuv8 && p < 3 ? yuv[p] : 0;
    // Negating before and after the shift divides by 2^shift rounding up: a height of 1081 with
    // shift 1 gives 541 chroma rows, where 1081 >> 1 would give 540.
    const int rows = -((-picture.height) >> g.YShift);
    const int width = -((-picture.width) >> g.XShift) * g.Step;
    // Border sizes are rounded down on subsampled planes: top 3 with shift 1 paints 1 row.
    const int topRows = top >> g.YShift, bottomRows = bottom >> g.YShift;
    const int leftBytes = (left >> g.XShift) * g.Step, rightBytes = (right >> g.XShift) * g.Step;
    for (int r = 0; r < rows; ++r) {
      std::uint8_t* row = picture.data[p] + static_cast<std::ptrdiff_t>(r) * picture.linesize[p];
      // Border rows are filled across the whole width; rows in between get only the left and right
      // strips.
      if (r < topRows || r >= rows - bottomRows) {
        std::memset(row, value, static_cast<std::size_t>(width));
      } else {
        std::memset(row, value, static_cast<std::size_t>(leftBytes));
        std::memset(row + width - rightBytes, value, static_cast<std::size_t>(rightBytes));
      }
    }
  }
}

}  // namespace trovenix
