// Decoded sound to encoded packets: the stream's audio path converts, times
// and gathers the samples; the task encodes each whole frame it gives.
#include "engine/FFmpeg.h"

namespace trovenix {

void TCustomFFmpeg::EncodeAudio(TOutputStreamState& output, TInputStreamState& input,
                                AVFrame& samples) {
  const double inPts = static_cast<double>(output.SyncInput->Pts - StartTime) / 1000000.0;
  if (output.Audio->Push(samples, inPts, input.IsStart)) DrainAudioFifo(output, false);
}

void TCustomFFmpeg::DrainAudioFifo(TOutputStreamState& output, bool last) {
  while (AVFrame* frame = output.Audio->NextFrame(last)) SendToEncoder(output, frame);
}

}  // namespace trovenix
