// The figures come from the metadata the filters attach to every picture
// they pass on: the SSIM of all planes ("lavfi.ssim.All") and the weighted
// mean squared error ("lavfi.psnr.mse_avg"). Averaged over the pictures they
// give what the filters print when they close: the SSIM's mean, and the PSNR
// of the mean squared error.
#include "engine/QualityFilters.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "media/AVFilterStubs.h"
#include "media/AVUtilStubs.h"
#include "media/DisplayRotation.h"

namespace trovenix {
namespace {

struct InOutFreer {
  void operator()(AVFilterInOut* list) const { ff::avfilter_inout_free(&list); }
};
using InOutPtr = std::unique_ptr<AVFilterInOut, InOutFreer>;

AVFilterInOut* Endpoint(const char* name, AVFilterContext* filter, AVFilterInOut* next) {
  AVFilterInOut* end = ff::avfilter_inout_alloc();
  if (!end) return nullptr;
  end->name = ff::av_strdup(name);
  end->filter_ctx = filter;
  end->pad_idx = 0;
  end->next = next;
  return end;
}

// The filters that turn a picture upright, with a comma after them.
std::string TurnFilters(int degrees) {
  switch (degrees) {
    case 90:
      return "transpose=dir=clock,";
    case 180:
      return "hflip,vflip,";
    case 270:
      return "transpose=dir=cclock,";
    default:
      return {};
  }
}

}  // namespace

bool TQualityFilters::TShape::Fits(const AVFrame& picture) const {
  return picture.width == Width && picture.height == Height && picture.format == Format;
}

bool TQualityFilters::Build(const AVFrame& output, int outputDegrees, const AVFrame& source,
                            int sourceDegrees, std::string& error) {
  error = "the pictures cannot be compared";
  const char* format = ff::av_get_pix_fmt_name(static_cast<AVPixelFormat>(output.format));
  if (!format || output.width <= 0 || output.height <= 0 || source.width <= 0 || source.height <= 0)
    return false;
  graph_.reset(ff::avfilter_graph_alloc());
  if (!graph_) return false;
  const auto makeSource = [&](const char* name, const AVFrame& picture, AVFilterContext*& made) {
    const AVRational aspect =
        picture.sample_aspect_ratio.num > 0 ? picture.sample_aspect_ratio : AVRational{1, 1};
    char args[160];
    std::snprintf(args, sizeof args,
                  "video_size=%dx%d:pix_fmt=%d:time_base=1/1000000:pixel_aspect=%d/%d",
                  picture.width, picture.height, picture.format, aspect.num, aspect.den);
    return ff::avfilter_graph_create_filter(&made, ff::avfilter_get_by_name("buffer"), name, args,
                                            nullptr, graph_.get()) >= 0;
  };
  if (!makeSource("output", output, output_) || !makeSource("source", source, source_) ||
      ff::avfilter_graph_create_filter(&sink_, ff::avfilter_get_by_name("buffersink"), "out",
                                       nullptr, nullptr, graph_.get()) < 0)
    return false;

  // The source's picture is made like the output's: turned, then scaled to
  // the output's upright size and converted to its format. The output's
  // picture passes ssim first and psnr after it, each with its own copy of
  // the source's.
  const bool swapped = SwapsSides(outputDegrees);
  const int width = swapped ? output.height : output.width;
  const int height = swapped ? output.width : output.height;
  char scale[128];
  std::snprintf(scale, sizeof scale, "scale=w=%d:h=%d,format=pix_fmts=%s", width, height, format);
  const std::string description = "[o]" + TurnFilters(outputDegrees) + "null[ot];[s]" +
                                  TurnFilters(sourceDegrees) + scale +
                                  ",split[s1][s2];[ot][s1]ssim[m];[m][s2]psnr[out]";
  AVFilterInOut* sourceEnd = Endpoint("s", source_, nullptr);
  InOutPtr opened(sourceEnd ? Endpoint("o", output_, sourceEnd) : nullptr);
  if (!opened) {
    if (sourceEnd) ff::avfilter_inout_free(&sourceEnd);
    return false;
  }
  InOutPtr open(Endpoint("out", sink_, nullptr));
  if (!open) return false;
  AVFilterInOut* inputs = open.release();
  AVFilterInOut* outputs = opened.release();
  const int parsed =
      ff::avfilter_graph_parse_ptr(graph_.get(), description.c_str(), &inputs, &outputs, nullptr);
  ff::avfilter_inout_free(&inputs);
  ff::avfilter_inout_free(&outputs);
  if (parsed < 0 || ff::avfilter_graph_config(graph_.get(), nullptr) < 0) return false;
  copy_.reset(ff::av_frame_alloc());
  compared_.reset(ff::av_frame_alloc());
  if (!copy_ || !compared_) return false;
  outputShape_ = {output.width, output.height, output.format};
  sourceShape_ = {source.width, source.height, source.format};
  error.clear();
  return true;
}

bool TQualityFilters::Push(AVFilterContext* into, const AVFrame& picture) {
  if (ff::av_frame_ref(copy_.get(), &picture) < 0) return false;
  // Both pictures of a pair carry the same time, so that the filters pair
  // them as they come.
  copy_->pts = pairs_;
  const bool added = ff::av_buffersrc_add_frame_flags(into, copy_.get(), 0) >= 0;
  ff::av_frame_unref(copy_.get());
  return added;
}

bool TQualityFilters::Compare(const AVFrame& output, const AVFrame& source, std::string& error) {
  // The filters are set up for one size and format on each side; a picture
  // of another would not fit them.
  if (!graph_ || !outputShape_.Fits(output) || !sourceShape_.Fits(source)) {
    error = "the pictures change their size or format part way through";
    return false;
  }
  if (!Push(output_, output) || !Push(source_, source)) {
    error = "the pictures cannot be compared";
    return false;
  }
  ++pairs_;
  return Drain(error);
}

bool TQualityFilters::Finish(std::string& error) {
  if (!graph_) return true;
  if (ff::av_buffersrc_add_frame_flags(output_, nullptr, 0) < 0 ||
      ff::av_buffersrc_add_frame_flags(source_, nullptr, 0) < 0) {
    error = "the pictures cannot be compared";
    return false;
  }
  return Drain(error);
}

bool TQualityFilters::Drain(std::string& error) {
  for (;;) {
    const int code = ff::av_buffersink_get_frame(sink_, compared_.get());
    if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return true;
    if (code < 0) {
      error = "the pictures cannot be compared";
      return false;
    }
    const AVDictionaryEntry* ssim =
        ff::av_dict_get(compared_->metadata, "lavfi.ssim.All", nullptr, 0);
    const AVDictionaryEntry* mse =
        ff::av_dict_get(compared_->metadata, "lavfi.psnr.mse_avg", nullptr, 0);
    if (ssim && mse) {
      // The filters write the figures with the C library's formatting, so
      // they are read back with it.
      ssimSum_ += std::strtod(ssim->value, nullptr);
      squaredErrorSum_ += std::strtod(mse->value, nullptr);
      if (pictures_++ == 0) {
        const AVPixFmtDescriptor* described =
            ff::av_pix_fmt_desc_get(static_cast<AVPixelFormat>(compared_->format));
        if (described) peak_ = static_cast<double>((1 << described->comp[0].depth) - 1);
      }
    }
    ff::av_frame_unref(compared_.get());
  }
}

TQualityScore TQualityFilters::Score() const {
  TQualityScore score;
  score.Pictures = pictures_;
  if (pictures_ == 0) {
    score.Kind = TQualityScore::TKind::NoPictures;
    return score;
  }
  score.Kind = TQualityScore::TKind::Measured;
  score.Ssim = ssimSum_ / pictures_;
  const double meanSquaredError = squaredErrorSum_ / pictures_;
  score.PsnrDb = meanSquaredError > 0.0 ? 10.0 * std::log10(peak_ * peak_ / meanSquaredError)
                                        : std::numeric_limits<double>::infinity();
  return score;
}

}  // namespace trovenix
