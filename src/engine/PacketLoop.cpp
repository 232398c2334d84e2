// The packet loop: read from the input furthest behind, correct timestamps,
// hand the packet on; then drain, write trailers and report.
#include <cmath>
#include <cstdio>

#include "base/Text.h"
#include "engine/FFmpeg.h"
#include "media/AVCodecStubs.h"
#include "media/AVFormatStubs.h"
#include "media/AVUtilStubs.h"

namespace trovenix {
namespace {

// Offsets, thresholds and NextPts are kept in microseconds; this base converts them to and from
// each stream's time base.
constexpr AVRational MicrosecondBase{1, 1000000};

// Seconds of output written so far by a stream.
double OutputSeconds(const TOutputStreamState& output) {
  // Video progress is frames made times the codec time base: frame 250 at 1/25 gives 10 s. Other
  // streams use LastEnd, and one that has written nothing counts as 0 s.
  if (output.Video)
    return static_cast<double>(output.Video->NextFrame()) * av_q2d(output.Codec->time_base);
  if (output.LastEnd == AV_NOPTS_VALUE) return 0.0;
  return static_cast<double>(output.LastEnd) * av_q2d(output.Stream->time_base);
}

}  // namespace

void TCustomFFmpeg::Transcode() {
  // ReleaseRunTables runs whether the run ends normally or by exception, and the exception still
  // reaches the caller.
  try {
    SetupTranscode();
    EvenOutLoudness();
    // A stop during loudness measuring skips both the loop and EndRun, so no trailers are written.
    if (!StoppedWhileMeasuring) {
      RunPacketLoop();
      EndRun();
    }
  } catch (...) {
    ReleaseRunTables();
    throw;
  }
  ReleaseRunTables();
}

void TCustomFFmpeg::RunPacketLoop() {
  PacketPtr packet(ff::av_packet_alloc());
  // Starting from TimerStart makes the first progress report come one ReportInterval after the
  // timer began.
  std::int64_t lastReport = TimerStart;
  for (;;) {
    WaitWhilePaused();
    // Breaking here still leads to EndRun, which drains and writes trailers but leaves Finished
    // false.
    if (StopRequested) break;

    // The input whose outputs are furthest behind goes next.
    int chosen = -1;
    // Large sentinels so that the first stream of a file not yet at its end always becomes the
    // minimum.
    double minInPts = 1e100, minOutPts = 1e100;
    for (const auto& output : Run.OutputStreams) {
      // An attached file has no packets to wait for.
      if (output->Codec->codec_type == AVMEDIA_TYPE_ATTACHMENT) continue;
      const TInputStreamState& input = *Run.InputStreams[output->SourceIndex];
      const double outPts = OutputSeconds(*output);
      const double inPts = static_cast<double>(input.Pts);
      // Files at their end are never chosen, but their streams still go through the frame-limit
      // check below.
      if (!Run.Files[input.FileIndex].EofReached) {
        if (inPts < minInPts) {
          minInPts = inPts;
          // With InputSync the file with the smallest raw input Pts wins; otherwise the one whose
          // output has the fewest seconds.
          if (InputSync) chosen = input.FileIndex;
        }
        if (outPts < minOutPts) {
          minOutPts = outPts;
          if (!InputSync) chosen = input.FileIndex;
        }
      }
      const int kind = output->Codec->codec_type;
      // Any one stream reaching its MaxFrames ends the whole loop, not just that stream; kinds
      // outside 0 to 3 have no limit.
      if (kind >= 0 && kind < 4 && MaxFrames[kind] <= output->FrameNumber) {
        chosen = -1;
        break;
      }
    }
    // No file left to read, or a frame limit was reached.
    if (chosen < 0) break;
    // RecordingTime is in microseconds: 30000000 stops once the slowest output reaches 30 s.
    if (minOutPts >= static_cast<double>(RecordingTime) / 1000000.0) break;
    if (EndTime != std::numeric_limits<std::int64_t>::max() && AllPastCutEnd()) break;
    // Only the first output's written position is checked against the size limit.
    if (LimitFilesize != 0 && OutputFiles[0]->Position() > LimitFilesize) break;

    AVFormatContext* file = InputFiles[chosen].get();
    TInputFileState& fileRead = Run.Files[chosen];
    int read = 0;
    // Packets already buffered for this file are used first, in order, and read stays 0 for them.
    if (fileRead.ReadAheadNext < fileRead.ReadAhead.size())
      packet.swap(fileRead.ReadAhead[fileRead.ReadAheadNext++]);
    else
      read = ff::av_read_frame(file, packet.get());
    // The choice is made again on the next pass instead of treating the file as ended.
    if (read == AVERROR(EAGAIN)) continue;
    if (read < 0) {
      // Any other error counts as end of file; with Shortest the first file to end stops
      // everything.
      Run.Files[chosen].EofReached = true;
      if (Shortest) break;
      continue;
    }
    if (PktDump)
      ff::av_pkt_dump_log2(nullptr, AV_LOG_INFO, packet.get(), HexDump,
                           file->streams[packet->stream_index]);
    const TInputFileState& fileState = Run.Files[chosen];
    const int inputIndex = fileState.FirstStream + packet->stream_index;
    // Packets of unknown or discarded streams are dropped, though they are still unreferenced
    // below.
    if (packet->stream_index < fileState.StreamCount && !Run.InputStreams[inputIndex]->Discard) {
      TInputStreamState& input = *Run.InputStreams[inputIndex];
      // A packet whose time CorrectTimestamps refuses is dropped silently, without an error.
      if (CorrectTimestamps(input, *packet) && ProcessPacket(input, inputIndex, packet.get()) < 0) {
        const std::string text = "Error while decoding stream #" + std::to_string(input.FileIndex) +
                                 "." + std::to_string(input.StreamIndex);
        // Transcode's catch releases the run tables before passing this on.
        if (ExitOnError) throw FFmpegException(text);
        if (Verbose >= 0) Log(text);
        ff::av_packet_unref(packet.get());
        // The packet is unreferenced here because continue skips the unref below.
        continue;
      }
    }
    ff::av_packet_unref(packet.get());

    const std::int64_t now = ff::av_gettime();
    // Reports are throttled: at most one per ReportInterval microseconds of av_gettime.
    if (now - lastReport > ReportInterval) {
      lastReport = now;
      ReportProgress(false);
    }
  }
}

bool TCustomFFmpeg::CorrectTimestamps(TInputStreamState& input, AVPacket& packet) {
  const AVRational base = input.Stream->time_base;
  const std::int64_t offset = InputTsOffsets[input.FileIndex];
  // The file offset is in microseconds: 2000000 in a 1/90000 base adds 180000 to each time.
  if (packet.dts != AV_NOPTS_VALUE) packet.dts += ff::av_rescale_q(offset, MicrosecondBase, base);
  if (packet.pts != AV_NOPTS_VALUE) packet.pts += ff::av_rescale_q(offset, MicrosecondBase, base);

  // A scale of 0 means unscaled, and indices beyond the table are treated the same way.
  const double scale = input.FileIndex < MaxFiles && input.StreamIndex < MaxStreams
                           ? InputTsScale[input.FileIndex][input.StreamIndex]
                           : 0.0;
  if (scale != 0.0) {
    if (packet.dts != AV_NOPTS_VALUE)
      packet.dts =
          static_cast<std::int64_t>(std::nearbyint(static_cast<double>(packet.dts) * scale));
    if (packet.pts != AV_NOPTS_VALUE)
      packet.pts =
          static_cast<std::int64_t>(std::nearbyint(static_cast<double>(packet.pts) * scale));
  }

  // Damage first: a lone broken time must not move the whole file.
  if (!AcceptPacketTime(input, packet)) return false;

  // Without a decoding time the presentation time stands for it; it may lie
  // behind the stream's last time when pictures are reordered.
  const AVFormatContext* file = InputFiles[input.FileIndex].get();
  const bool hasDts = packet.dts != AV_NOPTS_VALUE;
  const std::int64_t time = hasDts ? packet.dts : packet.pts;
  if (time != AV_NOPTS_VALUE && input.NextPts != AV_NOPTS_VALUE &&
      (file->iformat->flags & AVFMT_TS_DISCONT)) {
    const std::int64_t timeUs = ff::av_rescale_q(time, base, MicrosecondBase);
    const std::int64_t delta = timeUs - input.NextPts;
    // DtsDeltaThreshold is in seconds, so 10 allows jumps of up to 10000000 µs; a decoding time
    // more than 1 µs behind the last Pts also counts, unless CopyTs keeps times as read.
    if ((std::llabs(delta) > static_cast<std::int64_t>(DtsDeltaThreshold * 1000000.0) ||
         (hasDts && timeUs + 1 < input.Pts)) &&
        !CopyTs) {
      // Lowering the file offset by the jump makes later packets of every stream in this file
      // continue from NextPts.
      InputTsOffsets[input.FileIndex] -= delta;
      if (Verbose > 2) {
        char text[128];
        std::snprintf(text, sizeof text, "timestamp discontinuity %lld, new offset= %lld",
                      static_cast<long long>(delta),
                      static_cast<long long>(InputTsOffsets[input.FileIndex]));
        Log(text);
      }
      // This packet is shifted by the same amount, since its offset was added before the
      // correction.
      const std::int64_t shift = ff::av_rescale_q(delta, MicrosecondBase, base);
      if (hasDts) packet.dts -= shift;
      if (packet.pts != AV_NOPTS_VALUE) packet.pts -= shift;
    }
  }
  // Only accepted and corrected packets update the stream's remembered time.
  RememberPacketTime(input, packet);
  return true;
}

void TCustomFFmpeg::EndRun() {
  // A null packet asks each decoding stream to flush the frames it still holds.
  for (std::size_t i = 0; i < Run.InputStreams.size(); ++i)
    if (Run.InputStreams[i]->DecodingNeeded)
      ProcessPacket(*Run.InputStreams[i], static_cast<int>(i), nullptr);
  // Checked after draining, so pictures that arrive only on flush are counted.
  CheckPicturesArrived();
  // A file whose end cannot be written (its index, say) is no finished file.
  for (std::size_t f = 0; f < OutputFiles.size(); ++f)
    if (ff::av_write_trailer(OutputFiles[f]->Context.get()) < 0)
      throw FFmpegException(
          Printf("Could not write the end of output file #%d", static_cast<int>(f)));
  // The final report comes after all trailers are written, so it shows the complete sizes.
  ReportProgress(true);
  // A run stopped on request writes trailers but is not marked finished.
  Finished = !StopRequested;
}

}  // namespace trovenix
