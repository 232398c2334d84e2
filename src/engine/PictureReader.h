// The decoded pictures of a file's first video stream (a cover picture does
// not count), in the order they are shown, with their times.
#pragma once

#include <cstdint>
#include <string>

#include "media/MediaPtr.h"

extern "C" {
struct AVStream;
}

namespace trovenix {

class TPictureReader {
 public:
  // False with Error() set when the file cannot be opened or its pictures
  // cannot be decoded. A file without a video stream opens; HasVideo tells.
  bool Open(const std::string& fileName);
  bool HasVideo() const { return stream_ != nullptr; }
  // Degrees clockwise the pictures are turned by to be seen upright.
  int RotationDegrees() const;
  // Goes to the key picture at or before the time (microseconds from the
  // file's start); the pictures before the time still follow. Best effort:
  // a file that cannot seek is read from its start.
  void SeekTo(std::int64_t timeUs);
  // The next picture, valid until the next call; null at the end of the
  // stream, or on a failure, with Error() set.
  const AVFrame* Next();
  // The time of the picture Next gave, in microseconds from the file's start.
  std::int64_t TimeUs() const { return timeUs_; }
  const std::string& Error() const { return error_; }

 private:
  bool Fail(const std::string& what, int code);

  InputContextPtr file_;
  AVStream* stream_ = nullptr;
  CodecContextPtr decoder_;
  PacketPtr packet_;
  FramePtr picture_;
  std::int64_t originUs_ = 0;  // the file's start
  std::int64_t timeUs_ = 0;
  std::int64_t lastPts_ = 0;  // of the picture before, in the stream's time base
  bool havePts_ = false;
  bool draining_ = false;
  std::string error_;
};

}  // namespace trovenix
