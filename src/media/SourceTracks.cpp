/*
 * Lists the sound and subtitle tracks of a source for a user to choose among. The source is probed
 * first, and its audio and subtitle streams are numbered from 1 within each kind. Then each
 * subtitle file beside it is probed, and its subtitle tracks continue the numbering. One TAVProbe
 * is reused and closed between files. A subtitle track with no language tag takes the part of its
 * file's name after the source's stem.
 */
#include "media/SourceTracks.h"

#include <algorithm>
#include <filesystem>

#include "base/Text.h"
#include "media/AVCodecStubs.h"
#include "media/AVFormatStubs.h"
#include "media/AVProbe.h"
#include "media/AVUtilStubs.h"

namespace trovenix {
namespace {

std::string Tag(const AVStream& stream, const char* key) {
  const AVDictionaryEntry* entry = ff::av_dict_get(stream.metadata, key, nullptr, 0);
  // A missing tag gives an empty string.
  return entry ? entry->value : std::string();
}

std::string CodecText(AVCodecID codec) {
  const AVCodecDescriptor* descriptor = ff::avcodec_descriptor_get(codec);
  return descriptor ? descriptor->name : "unknown";
}

// "film.en.srt" beside "film.mkv": "en".
std::string LanguageInName(const std::string& source, const std::string& file) {
  const std::string stem = std::filesystem::path(source).stem().string();
  const std::string name = std::filesystem::path(file).stem().string();
  // The name must be longer than the stem plus a dot. "film.en.srt" beside "film.mkv" has stem
  // "film.en" (7 > 5), so substr(5) gives "en". "film.srt" has stem "film" (4 <= 5), so it gives
  // no language. The name is taken to begin with the stem and a dot, which SubtitleFilesBeside
  // checks.
  if (name.size() <= stem.size() + 1) return {};
  return name.substr(stem.size() + 1);
}

// The tracks of one opened file, numbered on from those already listed.
void AddTracks(const AVFormatContext& context, const std::string& file, bool subtitlesOnly,
               TSourceTracks& tracks) {
  // Streams of other kinds, such as video, are skipped and take no number.
  for (unsigned i = 0; i < context.nb_streams; ++i) {
    const AVStream& stream = *context.streams[i];
    const AVCodecParameters& par = *stream.codecpar;
    TSourceTrack track;
    track.Language = Tag(stream, "language");
    track.Title = Tag(stream, "title");
    track.Codec = CodecText(par.codec_id);
    track.File = file;
    // With subtitlesOnly set, audio streams inside a subtitle file are not listed.
    if (par.codec_type == AVMEDIA_TYPE_AUDIO && !subtitlesOnly) {
      track.Channels = par.ch_layout.nb_channels;
      track.Number = static_cast<int>(tracks.Sound.size()) + 1;
      tracks.Sound.push_back(std::move(track));
    } else if (par.codec_type == AVMEDIA_TYPE_SUBTITLE) {
      const AVCodecDescriptor* descriptor = ff::avcodec_descriptor_get(par.codec_id);
      // A codec without a descriptor counts as text subtitles.
      track.Picture = descriptor && (descriptor->props & AV_CODEC_PROP_BITMAP_SUB);
      track.Forced = (stream.disposition & AV_DISPOSITION_FORCED) != 0;
      // Numbers continue from the tracks already listed. For example, if the source has two
      // subtitle tracks, the first track of a file beside it gets 3.
      track.Number = static_cast<int>(tracks.Subtitles.size()) + 1;
      tracks.Subtitles.push_back(std::move(track));
    }
  }
}

}  // namespace

std::vector<std::string> SubtitleFilesBeside(const std::string& source) {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  const fs::path path(source);
  const std::string stem = path.stem().string();
  // A source with no stem, such as a path ending in a separator, finds nothing.
  if (stem.empty()) return files;
  std::error_code error;
  // For a bare file name, the current directory is searched.
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  // An error while opening or advancing through the directory ends the listing quietly, keeping
  // what was found so far.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const fs::path& candidate = it->path();
    const std::string extension = Lower(candidate.extension().string());
    if (extension != ".srt" && extension != ".ass" && extension != ".ssa" && extension != ".vtt")
      continue;
    const std::string name = candidate.stem().string();
    // Accepts NAME.ext or NAME.part.ext. For source "film", "filmx.srt" is rejected because a dot
    // must follow the stem.
    if (name != stem && name.rfind(stem + ".", 0) != 0) continue;
    if (candidate.string().find_first_of("\r\n") != std::string::npos) continue;
    std::error_code kind;
    // Symbolic links are followed; an error counts as not a regular file.
    if (!it->is_regular_file(kind)) continue;
    // Each path keeps the form of the source: with its folder when the source had one, otherwise
    // the bare name.
    files.push_back(path.has_parent_path() ? candidate.string() : candidate.filename().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

bool ReadSourceTracks(const std::string& source, TSourceTracks& tracks, std::string& error) {
  // Cleared first, so on failure tracks is left empty.
  tracks = {};
  TAVProbe probe;
  if (!probe.LoadFile(source)) {
    error = probe.LastError();
    return false;
  }
  // The source's own tracks carry an empty File.
  AddTracks(*probe.FormatContext(), {}, false, tracks);
  probe.Close();
  for (const std::string& file : SubtitleFilesBeside(source)) {
    // A subtitle file that fails to load is skipped without affecting the result.
    if (!probe.LoadFile(file)) continue;
    const std::size_t before = tracks.Subtitles.size();
    AddTracks(*probe.FormatContext(), file, true, tracks);
    const std::string language = LanguageInName(source, file);
    // Only the tracks this file added, from index before onward, receive the name's language, and
    // only where no language tag was read.
    for (std::size_t i = before; i < tracks.Subtitles.size(); ++i)
      if (tracks.Subtitles[i].Language.empty()) tracks.Subtitles[i].Language = language;
    probe.Close();
  }
  return true;
}

}  // namespace trovenix
