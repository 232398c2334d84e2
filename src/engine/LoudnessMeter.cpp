#include "engine/LoudnessMeter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/FFmpegException.h"
#include "media/AVFilterStubs.h"
#include "media/AVUtilStubs.h"

namespace trovenix {
namespace {

constexpr const char* MeterFailedText = "Could not measure the loudness of the sound";

// With metadata on, the filter hands out a frame every tenth of a second that
// carries the figures so far: the integrated loudness and the highest true
// peak, the latter as a linear figure with three decimals.
constexpr const char* IntegratedKey = "lavfi.r128.I";
constexpr const char* TruePeakKey = "lavfi.r128.true_peak";
constexpr int SegmentsPerSecond = 10;
// Half a step of the written peak: the highest the true peak can have been.
constexpr double PeakRounding = 0.0005;

// A layout the filters can be told: one of unknown order becomes the usual
// one for its channel count.
void KnownLayout(const AVChannelLayout& from, AVChannelLayout& to) {
  ff::av_channel_layout_uninit(&to);
  if (from.order == AV_CHANNEL_ORDER_UNSPEC)
    ff::av_channel_layout_default(&to, from.nb_channels);
  else
    ff::av_channel_layout_copy(&to, &from);
}

std::string LayoutText(const AVChannelLayout& layout) {
  char text[256] = {};
  if (ff::av_channel_layout_describe(&layout, text, sizeof text) < 0) return {};
  return text;
}

// The library writes its figures with printf, which follows the process's
// locale: a decimal comma is read as well as a point.
bool ReadNumber(const AVDictionary* metadata, const char* key, double& value) {
  const AVDictionaryEntry* entry = ff::av_dict_get(metadata, key, nullptr, 0);
  if (!entry || !entry->value) return false;
  std::string text = entry->value;
  std::replace(text.begin(), text.end(), ',', '.');
  double number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || !std::isfinite(number)) return false;
  (void)end;
  value = number;
  return true;
}

AVFilterContext* AddFilter(AVFilterGraph& graph, const char* filter, const char* name,
                           const std::string& args) {
  AVFilterContext* context = nullptr;
  const AVFilter* kind = ff::avfilter_get_by_name(filter);
  if (!kind ||
      ff::avfilter_graph_create_filter(&context, kind, name, args.empty() ? nullptr : args.c_str(),
                                       nullptr, &graph) < 0)
    throw FFmpegException(std::string(MeterFailedText) + " (no " + filter + " filter)");
  return context;
}

}  // namespace

TLoudnessMeter::TLoudnessMeter(const AVChannelLayout& layout, int sampleRate)
    : sampleRate_(sampleRate) {
  KnownLayout(layout, layout_);
}

TLoudnessMeter::~TLoudnessMeter() {
  ff::av_channel_layout_uninit(&layout_);
  ff::av_channel_layout_uninit(&inLayout_);
}

void TLoudnessMeter::Build(const AVFrame& first) {
  KnownLayout(first.ch_layout, inLayout_);
  const char* format = ff::av_get_sample_fmt_name(static_cast<AVSampleFormat>(first.format));
  const std::string inLayout = LayoutText(inLayout_), outLayout = LayoutText(layout_);
  if (!format || inLayout.empty() || outLayout.empty() || first.sample_rate <= 0 ||
      sampleRate_ <= 0)
    throw FFmpegException(MeterFailedText);
  graph_.reset(ff::avfilter_graph_alloc());
  if (!graph_) throw FFmpegException(MeterFailedText);
  AVFilterGraph& graph = *graph_;
  char args[512];
  std::snprintf(args, sizeof args, "time_base=1/%d:sample_rate=%d:sample_fmt=%s:channel_layout=%s",
                first.sample_rate, first.sample_rate, format, inLayout.c_str());
  source_ = AddFilter(graph, "abuffer", "src", args);
  // Mixed down and resampled as the encoder's side does it, with the
  // resampler's defaults.
  std::snprintf(args, sizeof args, "sample_rates=%d:channel_layouts=%s", sampleRate_,
                outLayout.c_str());
  AVFilterContext* fit = AddFilter(graph, "aformat", "fit", args);
  AVFilterContext* meter = AddFilter(graph, "ebur128", "meter", "peak=true:metadata=1");
  sink_ = AddFilter(graph, "abuffersink", "out", {});
  if (ff::avfilter_link(source_, 0, fit, 0) < 0 || ff::avfilter_link(fit, 0, meter, 0) < 0 ||
      ff::avfilter_link(meter, 0, sink_, 0) < 0 || ff::avfilter_graph_config(&graph, nullptr) < 0)
    throw FFmpegException(MeterFailedText);
  inFormat_ = first.format;
  inRate_ = first.sample_rate;
  in_.reset(ff::av_frame_alloc());
  out_.reset(ff::av_frame_alloc());
  if (!in_ || !out_) throw FFmpegException(MeterFailedText);
}

void TLoudnessMeter::Push(const AVFrame& samples) {
  if (finished_ || samples.nb_samples <= 0 || samples.sample_rate <= 0 ||
      samples.ch_layout.nb_channels <= 0)
    return;
  if (!graph_) Build(samples);
  AVChannelLayout layout{};
  KnownLayout(samples.ch_layout, layout);
  const bool same = samples.format == inFormat_ && samples.sample_rate == inRate_ &&
                    ff::av_channel_layout_compare(&layout, &inLayout_) == 0;
  ff::av_channel_layout_uninit(&layout);
  if (!same) return;
  if (ff::av_frame_ref(in_.get(), &samples) < 0) throw FFmpegException("av_malloc failed");
  // The source is told the layout it was made with, also for samples whose
  // channels have no names.
  ff::av_channel_layout_uninit(&in_->ch_layout);
  ff::av_channel_layout_copy(&in_->ch_layout, &inLayout_);
  in_->pts = nextPts_;
  nextPts_ += samples.nb_samples;
  Send(in_.get());
}

void TLoudnessMeter::Send(AVFrame* samples) {
  // The source takes the frame's reference; the frame is left empty.
  if (ff::av_buffersrc_add_frame_flags(source_, samples, 0) < 0)
    throw FFmpegException(MeterFailedText);
  Collect();
}

void TLoudnessMeter::Collect() {
  while (ff::av_buffersink_get_frame(sink_, out_.get()) >= 0) {
    figures_.Measured = true;
    double value = 0;
    if (ReadNumber(out_->metadata, IntegratedKey, value)) figures_.IntegratedLufs = value;
    if (ReadNumber(out_->metadata, TruePeakKey, value)) peakLinear_ = std::max(peakLinear_, value);
    ff::av_frame_unref(out_.get());
  }
}

TLoudness TLoudnessMeter::Finish() {
  if (graph_ && !finished_) {
    // The filter measures whole tenths of a second only: silence completes
    // the last one, so that the sound's end is measured too. Silence lies
    // under the gate and adds no loudness of its own.
    const std::int64_t segment = std::max(1, sampleRate_ / SegmentsPerSecond);
    const std::int64_t sent = nextPts_ * sampleRate_ / inRate_;
    const std::int64_t missing = (segment - sent % segment) % segment + segment / 5;
    const int pad = static_cast<int>(missing * inRate_ / sampleRate_ + 1);
    in_->format = inFormat_;
    in_->sample_rate = inRate_;
    in_->nb_samples = pad;
    ff::av_channel_layout_copy(&in_->ch_layout, &inLayout_);
    if (ff::av_frame_get_buffer(in_.get(), 0) < 0) throw FFmpegException("av_malloc failed");
    ff::av_samples_set_silence(in_->extended_data, 0, pad, inLayout_.nb_channels,
                               static_cast<AVSampleFormat>(inFormat_));
    in_->pts = nextPts_;
    nextPts_ += pad;
    Send(in_.get());
    Send(nullptr);
  }
  finished_ = true;
  if (peakLinear_ > 0 || figures_.Measured)
    figures_.TruePeakDbtp = 20.0 * std::log10(peakLinear_ + PeakRounding);
  return figures_;
}

}  // namespace trovenix
