/*
 * Turns a decoded picture into a TBitmap in converter.TargetFormat. A picture already in that
 * format is used as it is. Any other picture is first converted by libswscale into a buffer the
 * converter owns. Then the first plane is copied row by row into the bitmap. The bitmap, buffer
 * and scaler persist in the converter between calls, and ResetFrameConverter drops all of them.
 */
#include "media/FrameConverter.h"

#include <algorithm>
#include <cstring>

#include "media/AVUtilStubs.h"
#include "media/SwScaleStubs.h"

namespace trovenix {

void ResetFrameConverter(FrameConverter& converter) {
  converter = FrameConverter{};
}

std::unique_ptr<TBitmap> NewBitmap(int width, int height) {
  return std::make_unique<TBitmap>(width, height);
}

bool PictureToBitmap(FrameConverter& converter, const TPicture& source, int sourceFormat,
                     int height, int width) {
  // The bitmap is created once, at the size of the first call. Later calls with other sizes reuse
  // it, and the copy below is clipped to its height and stride.
  if (!converter.Bitmap) converter.Bitmap = NewBitmap(width, height);
  const auto target = static_cast<AVPixelFormat>(converter.TargetFormat);
  if (sourceFormat == converter.TargetFormat) {
    converter.CurrentPicture = &source;
  } else if (!ff::sws_isSupportedInput(static_cast<AVPixelFormat>(sourceFormat))) {
    // The scaler aborts the process on formats it cannot read; refuse them here.
    return false;
  } else {
    // The size uses an alignment of 1. A non-positive result means the format or dimensions cannot
    // be laid out, and the call refuses.
    const int size = ff::av_image_get_buffer_size(target, width, height, 1);
    if (size <= 0) return false;
    // The buffer only grows. A smaller picture reuses the larger buffer, and BufferSize records
    // its capacity.
    if (!converter.Buffer || size > converter.BufferSize) {
      converter.Buffer.reset(static_cast<std::uint8_t*>(ff::av_malloc(size)));
      converter.BufferSize = size;
    }
    TPicture& picture = converter.Picture;
    ff::av_image_fill_arrays(picture.data, picture.linesize, converter.Buffer.get(), target, width,
                             height, 1);
    // The old scaler is handed over with release() because sws_getCachedContext either reuses it
    // when the parameters match or frees it and returns a new one.
    converter.ToBitmapScaler.reset(ff::sws_getCachedContext(
        converter.ToBitmapScaler.release(), width, height, static_cast<AVPixelFormat>(sourceFormat),
        width, height, target, SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!converter.ToBitmapScaler) return false;
    // The scale keeps the same width and height; only the pixel format changes.
    ff::sws_scale(converter.ToBitmapScaler.get(), source.data, source.linesize, 0, height,
                  picture.data, picture.linesize);
    converter.CurrentPicture = &picture;
  }
  TBitmap& bitmap = *converter.Bitmap;
  const TPicture& current = *converter.CurrentPicture;
  const int rows = std::min(height, bitmap.Height());
  // Only plane 0 is copied. Rows and bytes are clipped to the smaller of the source and the
  // bitmap, and a negative linesize yields a copy length of 0.
  const int bytes = std::min(current.linesize[0], bitmap.Stride());
  for (int r = 0; r < rows; ++r)
    std::memcpy(bitmap.Row(r),
                current.data[0] + static_cast<std::ptrdiff_t>(r) * current.linesize[0],
                static_cast<std::size_t>(std::max(bytes, 0)));
  return true;
}

}  // namespace trovenix
