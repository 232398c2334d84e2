// Decoded pictures to encoded packets: the stream's video path schedules and
// formats each picture, the task encodes it as often as the path says, shows
// it in the preview and writes the statistics line of what was encoded.
#include <algorithm>
#include <limits>

#include "engine/FFmpeg.h"
#include "media/AVCodecStubs.h"
#include "media/AVUtilStubs.h"

namespace trovenix {

void TCustomFFmpeg::EncodeVideo(TOutputStreamState& output, AVFrame& picture) {
  const double inPts = static_cast<double>(output.SyncInput->Pts - StartTime) / 1000000.0;
  const int copies = output.Video->Schedule(picture, inPts, InputReachSeconds(*output.SyncInput));
  if (copies == 0) {
    FramesDropped += 1;
    if (Verbose > 2) Log("*** drop!");
  } else if (copies > 1) {
    FramesDuplicated += copies - 1;
    if (Verbose > 2) Log("*** " + std::to_string(copies - 1) + " dup!");
  }
  EncodePictureCopies(output, picture, copies);
}

void TCustomFFmpeg::EncodePictureCopies(TOutputStreamState& output, AVFrame& picture, int copies) {
  TVideoPath& path = *output.Video;
  copies = std::min(copies, MaxFrames[mkVideo] - output.FrameNumber);
  if (copies <= 0) return;

  std::string error;
  AVFrame* final = path.Format(picture, error);
  if (!final) {
    if (ExitOnError) throw FFmpegException(error);
    Log(error, 0);
    return;
  }
  int frameSize = 0;
  for (int i = 0; i < copies && !StopRequested; ++i) {
    final->pts = path.NextFrame();
    final->pict_type = AV_PICTURE_TYPE_NONE;
    final->quality =
        static_cast<int>(std::lrint(SameQuality ? picture.quality : output.Config->Quality));
    final->interlaced_frame = picture.interlaced_frame;
    if (OptionContexts.CodecOpts[mkVideo]->flags &
        (AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME))
      final->top_field_first = TopFieldFirst == -1 ? picture.top_field_first : TopFieldFirst;
    const int written = SendToEncoder(output, final);
    if (written > 0) frameSize = written;
    // An encoder on its own thread hands its packets back later: every
    // picture it was given counts as encoded.
    if (written > 0 || path.EncoderThread()) DeliverPreview(*final, *output.Codec);
    path.FrameSent();
    output.FrameNumber += 1;
  }
  if (frameSize != 0 && !VstatsFileName.empty()) WriteVideoStats(output, frameSize);
}

void TCustomFFmpeg::FinishVideoSync(TOutputStreamState& output, const TInputStreamState& input) {
  if (StopRequested) return;
  const FramePtr last = output.Video->TakeLastPicture();
  if (!last || input.NextPts == AV_NOPTS_VALUE) return;
  // Never beyond the recording time: the stream may have ended there.
  std::int64_t endUs = input.NextPts - StartTime;
  if (RecordingTime != std::numeric_limits<std::int64_t>::max())
    endUs = std::min(endUs, RecordingTime);
  if (EndTime != std::numeric_limits<std::int64_t>::max())
    endUs = std::min(endUs, EndTime - StartTime);
  const int copies =
      output.Video->CopiesUntil(static_cast<double>(endUs) / 1000000.0, InputReachSeconds(input));
  if (copies <= 0) return;
  FramesDuplicated += copies;
  EncodePictureCopies(output, *last, copies);
}

}  // namespace trovenix
