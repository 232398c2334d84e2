/*
 * Burns subtitles into decoded video pictures by running each picture through an FFmpeg filter
 * graph. For text subtitles the graph turns the picture upright, lets the subtitles filter read
 * and draw the file's track, then turns it back. For picture subtitles, AddSubtitle keeps a
 * time-ordered deque of decoded bitmaps. Run then finds the one shown, paints it once onto a
 * transparent RGB32 canvas and overlays that canvas through a second buffer source. Configure
 * builds the graph on first use and rebuilds it only when the sizes or format change, and Run
 * drops the graph when no picture comes out.
 */
#include "engine/SubtitleBurner.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "engine/FFmpegException.h"
#include "engine/FilterEnds.h"
#include "engine/PictureRotation.h"
#include "media/AVCodecStubs.h"
#include "media/AVFilterStubs.h"
#include "media/AVUtilStubs.h"

namespace trovenix {
namespace {

// A value inside a filter's argument text: the characters that separate
// or quote there are escaped.
std::string EscapedArgument(const std::string& value) {
  std::string escaped;
  for (const char c : value) {
    // With this, a:b.srt becomes a\:b.srt, so the colon stays part of the filename value and does
    // not start the next key of the filter's arguments.
    if (c == '\\' || c == '\'' || c == ':' || c == '=' || c == ',' || c == ';' || c == '[' ||
        c == ']')
      escaped += '\\';
    escaped += c;
  }
  return escaped;
}

// When after is given, its first output is linked to the new filter's first input. Any failure
// returns null, but a filter already created stays in the graph, which frees it with the rest.
// Empty args are passed as null so the filter keeps its defaults.
AVFilterContext* AddFilter(AVFilterGraph& graph, const char* name, const std::string& args,
                           AVFilterContext* after) {
  AVFilterContext* filter = nullptr;
  const AVFilter* kind = ff::avfilter_get_by_name(name);
  if (!kind || ff::avfilter_graph_create_filter(
                   &filter, kind, name, args.empty() ? nullptr : args.c_str(), nullptr, &graph) < 0)
    return nullptr;
  if (after && ff::avfilter_link(after, 0, filter, 0) < 0) return nullptr;
  return filter;
}

}  // namespace

std::unique_ptr<TSubtitleBurner> TSubtitleBurner::ForText(const std::string& file,
                                                          int subtitleIndex, std::int64_t offsetUs,
                                                          int rotation) {
  std::unique_ptr<TSubtitleBurner> burner(new TSubtitleBurner);
  burner->text_ = true;
  burner->file_ = file;
  burner->subtitleIndex_ = subtitleIndex;
  burner->offsetUs_ = offsetUs;
  burner->rotation_ = rotation;
  return burner;
}

// Negative sizes are stored as 0, which Configure reads as the size of each picture.
std::unique_ptr<TSubtitleBurner> TSubtitleBurner::ForPictures(int width, int height) {
  std::unique_ptr<TSubtitleBurner> burner(new TSubtitleBurner);
  burner->canvasWidth_ = std::max(width, 0);
  burner->canvasHeight_ = std::max(height, 0);
  return burner;
}

void TSubtitleBurner::AddSubtitle(const AVSubtitle& subtitle) {
  if (subtitle.pts == AV_NOPTS_VALUE) return;
  // pts is in microseconds and the display times in milliseconds: pts 10000000 with
  // start_display_time 500 starts at 10500000.
  const std::int64_t start = subtitle.pts + std::int64_t{subtitle.start_display_time} * 1000;
  std::int64_t end = std::numeric_limits<std::int64_t>::max();
  // The end stays open, at the largest value, unless the subtitle gives an end after its start
  // that is not the largest 32-bit value.
  if (subtitle.end_display_time > subtitle.start_display_time &&
      subtitle.end_display_time != std::numeric_limits<std::uint32_t>::max())
    end = subtitle.pts + std::int64_t{subtitle.end_display_time} * 1000;
  // Each kept subtitle is cut off where this one begins, but never before its own start. For
  // example, one shown from 1 s with no end ends at 4 s when a subtitle at 4 s arrives. One
  // starting after this start is left with an empty span and is never shown.
  for (TShown& earlier : shown_)
    earlier.EndUs = std::min(earlier.EndUs, std::max(start, earlier.StartUs));
  TShown shown;
  shown.StartUs = start;
  shown.EndUs = end;
  for (unsigned i = 0; i < subtitle.num_rects; ++i) {
    const AVSubtitleRect& rect = *subtitle.rects[i];
    if (rect.type != SUBTITLE_BITMAP || rect.w <= 0 || rect.h <= 0 || !rect.data[0] ||
        !rect.data[1])
      continue;
    TBitmapPart part;
    part.X = rect.x;
    part.Y = rect.y;
    part.Width = rect.w;
    part.Height = rect.h;
    part.Pixels.resize(static_cast<std::size_t>(rect.w) * static_cast<std::size_t>(rect.h));
    const auto* palette = reinterpret_cast<const std::uint32_t*>(rect.data[1]);
    // The colour count is held to 0..256, and any index at or past it gives 0, a fully transparent
    // pixel.
    const int colours = std::clamp(rect.nb_colors, 0, 256);
    for (int y = 0; y < rect.h; ++y)
      for (int x = 0; x < rect.w; ++x) {
        const int index = rect.data[0][static_cast<std::ptrdiff_t>(y) * rect.linesize[0] + x];
        part.Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(rect.w) +
                    static_cast<std::size_t>(x)] = index < colours ? palette[index] : 0;
      }
    shown.Parts.push_back(std::move(part));
  }
  // A subtitle without usable bitmaps still ends those before it, so an empty event clears the
  // screen, but it is not stored itself.
  if (!shown.Parts.empty() && end > start) shown_.push_back(std::move(shown));
}

TSubtitleBurner::TShown* TSubtitleBurner::ShownAt(std::int64_t ptsUs) {
  // Pictures come in time order: what ended before this one is gone for good.
  while (!shown_.empty() && shown_.front().EndUs <= ptsUs) shown_.pop_front();
  TShown* found = nullptr;
  for (TShown& shown : shown_)
    if (shown.StartUs <= ptsUs && ptsUs < shown.EndUs) found = &shown;
  return found;
}

AVFrame& TSubtitleBurner::CanvasOf(TShown& shown, int width, int height) {
  // The canvas is made once per subtitle and size, then reused for every picture the subtitle is
  // shown on.
  if (shown.Canvas && shown.Canvas->width == width && shown.Canvas->height == height)
    return *shown.Canvas;
  FramePtr canvas(ff::av_frame_alloc());
  if (!canvas) throw FFmpegException("Cannot burn in the subtitles: out of memory");
  canvas->format = AV_PIX_FMT_RGB32;
  canvas->width = width;
  canvas->height = height;
  if (ff::av_frame_get_buffer(canvas.get(), 0) < 0)
    throw FFmpegException("Cannot burn in the subtitles: out of memory");
  for (int y = 0; y < height; ++y)
    std::memset(canvas->data[0] + static_cast<std::ptrdiff_t>(y) * canvas->linesize[0], 0,
                static_cast<std::size_t>(width) * 4);
  // Parts are copied without blending and clipped at the canvas edges; where parts overlap, the
  // later one overwrites.
  for (const TBitmapPart& part : shown.Parts)
    for (int y = 0; y < part.Height; ++y) {
      const int row = part.Y + y;
      if (row < 0 || row >= height) continue;
      auto* line = reinterpret_cast<std::uint32_t*>(
          canvas->data[0] + static_cast<std::ptrdiff_t>(row) * canvas->linesize[0]);
      for (int x = 0; x < part.Width; ++x) {
        const int column = part.X + x;
        if (column < 0 || column >= width) continue;
        line[column] =
            part.Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(part.Width) +
                        static_cast<std::size_t>(x)];
      }
    }
  shown.Canvas = std::move(canvas);
  return *shown.Canvas;
}

void TSubtitleBurner::Configure(const AVFrame& picture) {
  // Text mode always uses the picture's own size; picture mode uses the size the subtitles were
  // made for, or the picture's size when that is 0.
  const int canvasWidth = text_ || canvasWidth_ == 0 ? picture.width : canvasWidth_;
  const int canvasHeight = text_ || canvasHeight_ == 0 ? picture.height : canvasHeight_;
  if (graph_ && picture.width == width_ && picture.height == height_ && picture.format == format_ &&
      canvasWidth == canvasUsedWidth_ && canvasHeight == canvasUsedHeight_)
    return;
  // Resetting frees every filter of the old graph, so the pointers into it are cleared before
  // anything can throw.
  graph_.reset(ff::avfilter_graph_alloc());
  source_ = canvasSource_ = sink_ = nullptr;
  const std::string failed = text_ ? "Cannot burn in the subtitles of " + file_
                                   : std::string("Cannot burn in the picture subtitles");
  if (!graph_) throw FFmpegException(failed);
  const AVPixelFormat format = static_cast<AVPixelFormat>(picture.format);
  if (!CreateFilterEnds(*graph_, picture.width, picture.height, picture.format,
                        picture.sample_aspect_ratio, format, source_, sink_))
    throw FFmpegException(failed);
  AVFilterContext* last = source_;
  if (text_) {
    // The text is drawn on the picture as it is seen, then the picture is
    // turned back as it was stored.
    if (!LinkRotationFilters(*graph_, last, rotation_)) throw FFmpegException(failed);
    last = AddFilter(*graph_, "subtitles",
                     "filename=" + EscapedArgument(file_) + ":si=" + std::to_string(subtitleIndex_),
                     last);
    if (!last || !LinkRotationFilters(*graph_, last, (360 - rotation_) % 360))
      throw FFmpegException(failed + " (the file's subtitles cannot be read)");
  } else {
    char args[160];
    std::snprintf(args, sizeof args,
                  "video_size=%dx%d:pix_fmt=%d:time_base=1/1000000:pixel_aspect=1/1", canvasWidth,
                  canvasHeight, static_cast<int>(AV_PIX_FMT_RGB32));
    canvasSource_ = AddFilter(*graph_, "buffer", args, nullptr);
    AVFilterContext* canvas = canvasSource_;
    // Subtitles made for another picture size are scaled to this one.
    if (canvas && (canvasWidth != picture.width || canvasHeight != picture.height))
      canvas = AddFilter(
          *graph_, "scale",
          "w=" + std::to_string(picture.width) + ":h=" + std::to_string(picture.height), canvas);
    // The picture chain feeds the overlay's first input; eof_action=pass lets pictures through
    // unchanged once the canvas input has ended.
    AVFilterContext* overlay = AddFilter(*graph_, "overlay", "x=0:y=0:eof_action=pass", last);
    if (!canvas || !overlay || ff::avfilter_link(canvas, 0, overlay, 1) < 0)
      throw FFmpegException(failed);
    last = overlay;
  }
  if (ff::avfilter_link(last, 0, sink_, 0) < 0 ||
      ff::avfilter_graph_config(graph_.get(), nullptr) < 0)
    throw FFmpegException(failed);
  width_ = picture.width;
  height_ = picture.height;
  format_ = picture.format;
  canvasUsedWidth_ = canvasWidth;
  canvasUsedHeight_ = canvasHeight;
}

bool TSubtitleBurner::Run(const AVFrame& picture, std::int64_t ptsUs, AVFrame& out) {
  ff::av_frame_unref(&out);
  TShown* shown = nullptr;
  if (!text_) {
    shown = ShownAt(ptsUs);
    if (!shown) return false;
  }
  Configure(picture);
  FramePtr in(ff::av_frame_clone(&picture));
  if (!in) throw FFmpegException("Cannot burn in the subtitles: out of memory");
  // Text mode moves the time into the subtitle file's own, so the subtitles filter picks the event
  // meant for this picture.
  in->pts = text_ ? ptsUs + offsetUs_ : ptsUs;
  if (shown) {
    // The cached canvas is cloned because a buffer source given flags 0 takes the frame's
    // references, which would empty the cache. The copy carries the picture's pts so the overlay
    // pairs the two frames.
    FramePtr canvas(ff::av_frame_clone(&CanvasOf(*shown, canvasUsedWidth_, canvasUsedHeight_)));
    if (!canvas) throw FFmpegException("Cannot burn in the subtitles: out of memory");
    canvas->pts = in->pts;
    if (ff::av_buffersrc_add_frame_flags(canvasSource_, canvas.get(), 0) < 0)
      throw FFmpegException("Cannot burn in the picture subtitles");
  }
  if (ff::av_buffersrc_add_frame_flags(source_, in.get(), 0) < 0)
    throw FFmpegException("Cannot burn in the subtitles");
  if (ff::av_buffersink_get_frame(sink_, &out) >= 0) return true;
  // A graph that holds the picture back is out of step; it starts afresh
  // with the next picture, and this one goes on as it was.
  graph_.reset();
  return false;
}

}  // namespace trovenix
