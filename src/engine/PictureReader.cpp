/*
 * Opens a media file, picks its first video stream that is not cover art, and decodes its pictures
 * one at a time, with times in microseconds from the file's start. Open sets up the demuxer, the
 * decoder and a reusable packet and picture. SeekTo moves the file and resets the decoding state.
 * Next asks the decoder for a picture and reads and sends a packet only when the decoder wants
 * more, then drains the decoder once reading stops. Fail records the error text and returns false,
 * so a caller can return its result directly.
 */
#include "engine/PictureReader.h"

#include "media/AVCodecStubs.h"
#include "media/AVFormatStubs.h"
#include "media/AVUtilStubs.h"
#include "media/CoverArt.h"
#include "media/DisplayRotation.h"

namespace trovenix {
namespace {

// The unit of the times reported by TimeUs.
constexpr AVRational Microseconds{1, 1000000};

std::string LibraryErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  ff::av_strerror(code, text, sizeof text);
  return text;
}

}  // namespace

bool TPictureReader::Fail(const std::string& what, int code) {
  // A negative code is a library error whose text is appended; code 0 gives the message alone.
  error_ = code < 0 ? what + ": " + LibraryErrorText(code) : what;
  return false;
}

bool TPictureReader::Open(const std::string& fileName) {
  AVFormatContext* opened = nullptr;
  int code = ff::avformat_open_input(&opened, fileName.c_str(), nullptr, nullptr);
  if (code < 0) return Fail("cannot open " + fileName, code);
  // file_ takes ownership only once opening has succeeded.
  file_.reset(opened);
  code = ff::avformat_find_stream_info(file_.get(), nullptr);
  if (code < 0) return Fail("cannot read the streams of " + fileName, code);
  // The container start time is in microseconds; when it is unknown, the origin stays 0.
  if (file_->start_time != AV_NOPTS_VALUE) originUs_ = file_->start_time;
  // The loop ends at the first stream that qualifies.
  for (unsigned i = 0; i < file_->nb_streams && !stream_; ++i) {
    AVStream* stream = file_->streams[i];
    if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !IsCoverArt(*stream))
      stream_ = stream;
  }
  // A file without a video stream is not a failure; Next then returns null.
  if (!stream_) return true;
  const AVCodec* codec = ff::avcodec_find_decoder(stream_->codecpar->codec_id);
  if (!codec) return Fail("no decoder for the pictures of " + fileName, 0);
  decoder_.reset(ff::avcodec_alloc_context3(codec));
  packet_.reset(ff::av_packet_alloc());
  picture_.reset(ff::av_frame_alloc());
  if (!decoder_ || !packet_ || !picture_) return Fail("out of memory", 0);
  code = ff::avcodec_parameters_to_context(decoder_.get(), stream_->codecpar);
  if (code < 0) return Fail("cannot set up the decoder of " + fileName, code);
  // This tells the decoder the time base of its packets, so best_effort_timestamp comes out in the
  // stream's time base.
  decoder_->pkt_timebase = stream_->time_base;
  // Decoding threads inherit the scheduling priority of the reading thread.
  decoder_->thread_count = 0;
  code = ff::avcodec_open2(decoder_.get(), codec, nullptr);
  if (code < 0) return Fail("cannot open the decoder of " + fileName, code);
  return true;
}

int TPictureReader::RotationDegrees() const {
  return stream_ ? DisplayRotationDegrees(*stream_) : 0;
}

void TPictureReader::SeekTo(std::int64_t timeUs) {
  if (!stream_ || timeUs <= 0) return;
  // With stream index -1 the seek time is in microseconds, so the origin is added back. The
  // backward flag lands on the key picture at or before that time.
  if (ff::av_seek_frame(file_.get(), -1, originUs_ + timeUs, AVSEEK_FLAG_BACKWARD) < 0) {
    // Where the position stays unknown, read from the start again.
    if (ff::av_seek_frame(file_.get(), -1, originUs_, AVSEEK_FLAG_BACKWARD) < 0) return;
  }
  // Flushing drops pictures buffered from the old position. Clearing draining_ lets packets be
  // read again, and clearing havePts_ stops an untimed picture from being counted on from one
  // before the jump.
  ff::avcodec_flush_buffers(decoder_.get());
  draining_ = false;
  havePts_ = false;
}

const AVFrame* TPictureReader::Next() {
  if (!stream_) return nullptr;
  for (;;) {
    // This releases the picture returned by the previous call, which is why that picture is valid
    // only until the next call.
    ff::av_frame_unref(picture_.get());
    int code = ff::avcodec_receive_frame(decoder_.get(), picture_.get());
    if (code >= 0) {
      std::int64_t pts = picture_->best_effort_timestamp;
      // A picture without a time follows the one before it.
      if (pts == AV_NOPTS_VALUE)
        pts = havePts_ ? lastPts_ + (picture_->pkt_duration > 0 ? picture_->pkt_duration : 1) : 0;
      lastPts_ = pts;
      havePts_ = true;
      // Subtracting the origin makes the first picture of a file that starts at 1.4 s read close
      // to 0.
      timeUs_ = ff::av_rescale_q(pts, stream_->time_base, Microseconds) - originUs_;
      return picture_.get();
    }
    if (code == AVERROR_EOF) return nullptr;
    if (code != AVERROR(EAGAIN)) {
      Fail("cannot decode the pictures", code);
      return nullptr;
    }
    // EAGAIN after the null packet has been sent means no more pictures will come.
    if (draining_) return nullptr;
    code = ff::av_read_frame(file_.get(), packet_.get());
    if (code < 0) {
      // The end of the file, or as far as it can be read: the decoder gives
      // what it still holds.
      draining_ = true;
      // The null packet starts draining; the loop then receives what is left until EOF.
      ff::avcodec_send_packet(decoder_.get(), nullptr);
      continue;
    }
    // A damaged packet costs its picture, not the comparison.
    if (packet_->stream_index == stream_->index)
      ff::avcodec_send_packet(decoder_.get(), packet_.get());
    // The packet is released on every path, so it can be reused by the next read.
    ff::av_packet_unref(packet_.get());
  }
}

}  // namespace trovenix
