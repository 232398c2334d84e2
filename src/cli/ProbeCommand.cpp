/*
 * Backs --probe by loading the media libraries with their logging silenced and then opening each
 * file in turn with one reused probe. Each file gets a single tab-separated line with its cells or
 * its error, optionally followed by its sound and subtitle tracks.
 */
#include "cli/ProbeCommand.h"

#include "media/AVProbe.h"
#include "media/AVUtilStubs.h"
#include "media/FFmpegLoader.h"
#include "media/SourceTracks.h"
#include "profiles/FileListCells.h"

namespace trovenix::cli {
namespace {

// Error texts may span lines; the probe output keeps one line per file.
std::string OneLine(std::string text) {
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A CR directly before an LF is dropped, so "a\r\nb" becomes "a b" with no stray CR. A lone CR
    // is kept.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    line += text[i] == '\n' ? ' ' : text[i];
  }
  return line;
}

// "\taudio\t1\teng\taac\t2 channels\tCommentary" and
// "\tsubtitle\t2\tdeu\tdvd_subtitle\tpicture\tforced\t\tfilm.de.srt".
void PrintTracks(const std::string& file, std::ostream& out) {
  TSourceTracks tracks;
  std::string error;
  // When a file's tracks cannot be read, no track lines are printed and the error is dropped; the
  // file's own line stands.
  if (!ReadSourceTracks(file, tracks, error)) return;
  for (const TSourceTrack& track : tracks.Sound)
    out << "\taudio\t" << track.Number << '\t' << OneLine(track.Language) << '\t' << track.Codec
        << '\t' << track.Channels << (track.Channels == 1 ? " channel" : " channels") << '\t'
        << OneLine(track.Title) << '\n';
  for (const TSourceTrack& track : tracks.Subtitles) {
    out << "\tsubtitle\t" << track.Number << '\t' << OneLine(track.Language) << '\t' << track.Codec
        << '\t' << (track.Picture ? "picture" : "text") << '\t' << (track.Forced ? "forced" : "")
        << '\t' << OneLine(track.Title);
    // The file column is added only when the track names a file, so other tracks end after the
    // title.
    if (!track.File.empty()) out << '\t' << OneLine(track.File);
    out << '\n';
  }
}

}  // namespace

bool LoadProbeLibraries(std::string& error) {
  TFFmpegLoader& loader = FFLoader();
  loader.SetLibraryPath(DefaultLibraryPath());
  if (!loader.LoadLibrarySet({liAVCodec, liAVFormat, liAVUtil, liSwScale})) {
    error = loader.GetLastLoadError();
    return false;
  }
  // The probe's results are the output; the library's own chatter is not.
  ff::av_log_set_level(AV_LOG_QUIET);
  return true;
}

int RunProbe(const std::vector<std::string>& files, std::ostream& out, bool tracks) {
  int status = 0;
  TAVProbe probe;
  for (const std::string& file : files) {
    if (probe.LoadFile(file)) {
      const TProbeCells cells = ProbeCellTexts(probe);
      out << file << '\t' << cells.VideoSize << '\t' << cells.FrameRate << '\t' << cells.Duration
          << '\n';
      if (tracks) PrintTracks(file, out);
    } else {
      out << file << "\tError\t" << OneLine(probe.LastError()) << '\n';
      // One unreadable file sets the status to 1, but the remaining files are still probed.
      status = 1;
    }
    // Closed before the next LoadFile, because the same probe object serves every file.
    probe.Close();
  }
  return status;
}

}  // namespace trovenix::cli
