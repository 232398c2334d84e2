// Subtitles drawn into the pictures of a video stream. Text subtitles are
// drawn by the ASS renderer of the filter library, which reads them from
// their file itself; subtitles made of pictures are handed over as they are
// decoded and laid over the pictures they are shown on. A picture keeps its
// size and format.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "media/MediaPtr.h"

extern "C" {
struct AVFilterContext;
struct AVFrame;
struct AVSubtitle;
}

namespace trovenix {

class TSubtitleBurner {
 public:
  // The text subtitle stream of a file, counted among the file's subtitle
  // streams from 0. offsetUs turns a picture's time into the file's own;
  // rotation is the picture's display turn, so that the text is drawn
  // upright.
  static std::unique_ptr<TSubtitleBurner> ForText(const std::string& file, int subtitleIndex,
                                                  std::int64_t offsetUs, int rotation);
  // Picture subtitles meant for a picture of width by height (0: the size
  // of the pictures they are laid over).
  static std::unique_ptr<TSubtitleBurner> ForPictures(int width, int height);

  // A decoded picture subtitle; its times in microseconds. A subtitle ends
  // when the next one begins, at the latest.
  void AddSubtitle(const AVSubtitle& subtitle);

  // Draws what is shown at ptsUs onto the picture, the result in out (which
  // is unreferenced first). False when nothing is shown then (out stays
  // empty); throws FFmpegException when the drawing cannot be set up.
  bool Run(const AVFrame& picture, std::int64_t ptsUs, AVFrame& out);

 private:
  // A bitmap of a subtitle at its place, in 32-bit ARGB.
  struct TBitmapPart {
    int X = 0, Y = 0, Width = 0, Height = 0;
    std::vector<std::uint32_t> Pixels;
  };
  struct TShown {
    std::int64_t StartUs = 0;
    std::int64_t EndUs = 0;
    std::vector<TBitmapPart> Parts;
    FramePtr Canvas;  // the parts on a transparent picture, made when first shown
  };

  TSubtitleBurner() = default;
  void Configure(const AVFrame& picture);
  TShown* ShownAt(std::int64_t ptsUs);
  AVFrame& CanvasOf(TShown& shown, int width, int height);

  bool text_ = false;
  std::string file_;
  int subtitleIndex_ = 0;
  std::int64_t offsetUs_ = 0;
  int rotation_ = 0;
  int canvasWidth_ = 0, canvasHeight_ = 0;
  std::deque<TShown> shown_;

  FilterGraphPtr graph_;
  AVFilterContext* source_ = nullptr;
  AVFilterContext* canvasSource_ = nullptr;
  AVFilterContext* sink_ = nullptr;
  int width_ = 0, height_ = 0, format_ = -1;
  int canvasUsedWidth_ = 0, canvasUsedHeight_ = 0;
};

}  // namespace trovenix
