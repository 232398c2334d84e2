// Today's formats through trovenix-convert's batch mode: each entry's output
// holds the codec, profile, picture format, tag and sound it promises, has
// its index where it says, decodes without an error and keeps sound and
// picture together.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/DamagedMedia.h"
#include "support/Fixtures.h"
#include "support/PictureSubtitles.h"

namespace fs = std::filesystem;

namespace trovenix {
namespace {

using test::ShellQuote;

// A title, a creation time and two chapters, as films carry them.
std::string FilmFacts() {
  // Read by ffmpeg as a metadata input; with TIMEBASE=1/1000 the chapter bounds are milliseconds,
  // so Arrival runs 0 to 0.4 s and Departure 0.4 to 1 s of the one-second clips.
  return test::WriteFixture("today-facts.txt",
                            ";FFMETADATA1\ntitle=A Day Out\ncreation_time=2024-05-01T12:00:00Z\n"
                            "[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=400\ntitle=Arrival\n"
                            "[CHAPTER]\nTIMEBASE=1/1000\nSTART=400\nEND=1000\ntitle=Departure\n");
}

std::string EightBitFilm() {
  // One second of 640x360 25 fps 8-bit H.264 tagged BT.709, with 48 kHz sound made stereo by -ac
  // 2; -map_metadata 2 and -map_chapters 2 take the title and chapters from the third input, and
  // -shortest ends at the shorter stream.
  return test::MakeClip("today-h264-film.mp4",
                        "-f lavfi -i testsrc2=s=640x360:r=25:d=1 -f lavfi "
                        "-i sine=sample_rate=48000:d=1 -i " +
                            ShellQuote(FilmFacts()) +
                            " -map 0 -map 1 -map_metadata 2 -map_chapters 2 -ac 2 -c:v libx264 "
                            "-preset ultrafast -pix_fmt yuv420p -color_primaries bt709 "
                            "-color_trc bt709 -colorspace bt709 -c:a aac -shortest");
}

// Mastering display and content light level as an HDR10 film states them.
constexpr const char* Hdr10Params =
    "master-display=G(13250,34500)B(7500,3000)R(34000,16000)WP(15635,16450)L(10000000,1):"
    "max-cll=1000,400";

std::string TenBitFilm() {
  // 10-bit HEVC in MKV tagged BT.2020 with the PQ transfer, with Hdr10Params given to x265, and
  // 44.1 kHz sound, so each entry must either keep or drop the ten bits and the HDR10 side data,
  // and Opus entries must change the rate.
  return test::MakeClip("today-hevc10-hdr10-film.mkv",
                        "-f lavfi -i testsrc2=s=640x360:r=25:d=1 -f lavfi "
                        "-i sine=sample_rate=44100:d=1 -i " +
                            ShellQuote(FilmFacts()) +
                            " -map 0 -map 1 -map_metadata 2 -map_chapters 2 -ac 2 -c:v libx265 "
                            "-preset ultrafast -x265-params " +
                            ShellQuote(std::string("log-level=error:") + Hdr10Params) +
                            " -pix_fmt yuv420p10le "
                            "-color_primaries bt2020 -color_trc smpte2084 -colorspace bt2020nc "
                            "-c:a aac -shortest");
}

// "0.codec_name" -> "h264" for every stream of the file, "format.tags.title"
// and "chapters.chapter.0.tags.title" for the file.
std::map<std::string, std::string> Probe(const std::string& file) {
  // flat=s=. prints lines such as streams.stream.0.codec_name="h264"; errors go to /dev/null so
  // that only those lines are parsed.
  const auto result = test::RunCommand(
      "ffprobe -v error -of flat=s=. -show_entries "
      "stream=codec_type,codec_name,profile,pix_fmt,width,height,codec_tag_string,channels,sample_"
      "rate,"
      "start_time,color_primaries,color_transfer,color_space:format_tags=title,creation_time:"
      "chapter_tags=title " +
      ShellQuote(file) + " 2>/dev/null");
  std::map<std::string, std::string> facts;
  std::istringstream lines(result.Output);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    std::string value = line.substr(equals + 1);
    // Strings are quoted in flat output and numbers are not, so only a leading quote is stripped,
    // along with the last character.
    if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
    std::string key = line.substr(0, equals);
    // 15 is the length of "streams.stream.", so stream keys become "0.codec_name"; format and
    // chapter keys keep their full names.
    if (key.rfind("streams.stream.", 0) == 0) key = key.substr(15);
    // A later duplicate key overwrites an earlier one; a key never printed reads back through []
    // as an empty string and fails its comparison.
    facts[key] = value;
  }
  return facts;
}

// One catalogue entry: Pos is the number given to --format, Ext the output extension, Profile8 and
// Profile10 the profiles expected from the 8-bit and 10-bit sources.
struct TEntryCase {
  int Pos;
  std::string Ext, Video, Profile8, Profile10, Tag, Audio;
  // Whether a 10-bit source stays yuv420p10le; false means it comes out as yuv420p.
  bool TenBitKept;
  // Whether the MP4 index (moov) must come before the media data (mdat).
  bool IndexFirst;
};

TEST(TodayFormats, EachEntryGivesWhatItPromises) {
  const std::string eight = EightBitFilm(), ten = TenBitFilm();
  const TEntryCase cases[] = {
      {34, "mp4", "h264", "High", "High", "avc1", "aac", false, true},
      {35, "mp4", "hevc", "Main", "Main 10", "hvc1", "aac", true, true},
      {36, "mkv", "av1", "Main", "Main", "", "opus", true, false},
      {37, "webm", "vp9", "Profile 0", "Profile 2", "", "opus", true, false},
  };
  for (const TEntryCase& c : cases) {
    SCOPED_TRACE("entry " + std::to_string(c.Pos));
    // Each entry gets its own folder, because outputs are named after the sources and would clash
    // between entries.
    const fs::path dir = test::FixturePath("today-formats") + "/entry-" + std::to_string(c.Pos);
    fs::remove_all(dir);
    fs::create_directories(dir);
    // --jobs 1 converts the two sources one after the other in a single batch.
    const auto run =
        test::RunCommand(std::string(TROVENIX_CONVERT) + " --format " + std::to_string(c.Pos) +
                         " --jobs 1 --output-dir " + ShellQuote(dir.string()) + " " +
                         ShellQuote(eight) + " " + ShellQuote(ten) + " 2>&1");
    ASSERT_EQ(run.Status, 0) << run.Output;
    for (const std::string& source : {eight, ten}) {
      const bool deep = source == ten;
      // The output is the source's file name with the entry's extension, e.g.
      // today-hevc10-hdr10-film.mkv through entry 34 becomes today-hevc10-hdr10-film.mp4.
      const std::string output =
          (dir / fs::path(source).filename().replace_extension("." + c.Ext)).string();
      SCOPED_TRACE(output);
      auto facts = Probe(output);
      EXPECT_EQ(facts["0.codec_type"], "video");
      EXPECT_EQ(facts["0.codec_name"], c.Video);
      EXPECT_EQ(facts["0.profile"], deep ? c.Profile10 : c.Profile8);
      // Ten bits are expected only from the 10-bit source through an entry that keeps them; entry
      // 34 gives yuv420p even from it.
      EXPECT_EQ(facts["0.pix_fmt"], deep && c.TenBitKept ? "yuv420p10le" : "yuv420p");
      if (!c.Tag.empty()) {
        EXPECT_EQ(facts["0.codec_tag_string"], c.Tag);
      }
      EXPECT_EQ(facts["1.codec_type"], "audio");
      EXPECT_EQ(facts["1.codec_name"], c.Audio);
      EXPECT_EQ(facts["1.channels"], "2");
      if (c.Audio == "opus") {
        // Opus output is expected at 48000 Hz even from the 44.1 kHz 10-bit film.
        EXPECT_EQ(facts["1.sample_rate"], "48000");
      }
      // Sound and picture start together.
      EXPECT_NEAR(std::atof(facts["0.start_time"].c_str()),
                  std::atof(facts["1.start_time"].c_str()), 0.045);
      if (c.IndexFirst) {
        const std::string bytes = test::ReadBytes(output);
        // The first "moov" in the bytes must precede the first "mdat"; a missing moov gives npos,
        // which is never less, so the check fails.
        EXPECT_LT(bytes.find("moov"), bytes.find("mdat"));
      }
      const auto decoded =
          test::RunCommand("ffmpeg -nostdin -v error -i " + ShellQuote(output) + " -f null - 2>&1");
      EXPECT_EQ(decoded.Status, 0);
      EXPECT_EQ(decoded.Output, "");
      // The one-second source must come out within 0.1 s of its length.
      EXPECT_NEAR(test::ProbeDurationSeconds(output), 1.0, 0.1);
      // The source's colours, title, creation time and chapters.
      EXPECT_EQ(facts["0.color_primaries"], deep ? "bt2020" : "bt709");
      EXPECT_EQ(facts["0.color_transfer"], deep ? "smpte2084" : "bt709");
      EXPECT_EQ(facts["0.color_space"], deep ? "bt2020nc" : "bt709");
      EXPECT_EQ(facts["format.tags.title"], "A Day Out");
      EXPECT_EQ(facts["chapters.chapter.0.tags.title"], "Arrival");
      EXPECT_EQ(facts["chapters.chapter.1.tags.title"], "Departure");
    }
  }
}

// The clips of today's sources: a 1080p film, a phone video held upright
// with a variable rate, a film with two sound tracks (5.1 and stereo), text
// and picture subtitles, chapters and a font, and a song with its cover.
std::string FullHdFilm() {
  // The 1080-line film against which the entries' line limits are checked.
  return test::MakeClip("today-1080p-film.mp4",
                        "-f lavfi -i testsrc2=s=1920x1080:r=25:d=1 -f lavfi "
                        "-i sine=sample_rate=48000:d=1 -i " +
                            ShellQuote(FilmFacts()) +
                            " -map 0 -map 1 -map_metadata 2 -map_chapters 2 -ac 2 -c:v libx264 "
                            "-preset ultrafast -pix_fmt yuv420p -c:a aac -shortest");
}

std::string PhoneVideo() {
  // Pictures 1/30 s apart, then 1/30 s plus 10 ms apart.
  const std::string variable = test::MakeClip(
      "today-phone-vfr.mp4",
      "-f lavfi -i testsrc2=s=640x360:r=30:d=2 -f lavfi -i sine=sample_rate=48000:d=3 -vf "
      "\"settb=1/90000,setpts='PTS+if(gt(N\\,20)\\,(N-20)*0.01/TB\\,0)'\" -vsync 0 -c:v libx264 "
      "-preset ultrafast -c:a aac -ac 2 -shortest");
  // Copies the streams unchanged and only marks the picture rotated by 90, so a conversion must
  // turn 640x360 into 360x640.
  return test::MakeClip("today-phone-turned.mp4",
                        "-i " + ShellQuote(variable) + " -c copy -metadata:s:v:0 rotate=90");
}

std::string SubtitleText() {
  // Two cues, Hello at 0.2 to 0.6 s and Goodbye at 1.0 to 1.4 s; Goodbye is looked for after
  // conversion into MP4.
  return test::WriteFixture("today-subtitles.srt",
                            "1\n00:00:00,200 --> 00:00:00,600\nHello\n\n"
                            "2\n00:00:01,000 --> 00:00:01,400\nGoodbye\n");
}

std::string SurroundFilm() {
  const std::string pictures = test::MakePictureSubtitles("today-dvd-subtitles.mkv", 640, 360);
  // Inputs in order: pictures, a 5.1 sine coded AC-3 and tagged English, a stereo AAC sine tagged
  // French and titled Commentary, SRT text, copied picture subtitles and the facts file; the
  // subtitle text is also attached with a text/plain mimetype.
  return test::MakeClip(
      "today-surround-film.mkv",
      "-f lavfi -i testsrc2=s=640x360:r=25:d=1.5 -f lavfi "
      "-i sine=f=440:sample_rate=48000:d=1.5,aformat=channel_layouts=5.1 -f lavfi "
      "-i sine=f=880:sample_rate=48000:d=1.5 -i " +
          ShellQuote(SubtitleText()) + " -i " + ShellQuote(pictures) + " -i " +
          ShellQuote(FilmFacts()) +
          " -map 0 -map 1 -map 2 -map 3 -map 4 -map_metadata 5 -map_chapters 5 -c:v libx264 "
          "-preset ultrafast -c:a:0 ac3 -c:a:1 aac -ac:a:1 2 -c:s:0 srt -c:s:1 copy "
          "-metadata:s:a:0 language=eng -metadata:s:a:1 language=fra "
          "-metadata:s:a:1 title=Commentary -attach " +
          ShellQuote(SubtitleText()) + " -metadata:s:t mimetype=text/plain");
}

std::string SongWithCover() {
  // A single 300x300 picture written as PNG for the cover.
  const std::string cover =
      test::MakeClip("today-cover.png", "-f lavfi -i testsrc2=s=300x300:d=1 -frames:v 1");
  // The PNG is copied in and marked attached_pic, with title and artist written as ID3v2.3 tags.
  return test::MakeClip("today-song.mp3",
                        "-f lavfi -i sine=sample_rate=44100:d=1.5 -i " + ShellQuote(cover) +
                            " -map 0 -map 1 -c:a libmp3lame -c:v copy -disposition:v attached_pic "
                            "-metadata title=Song -metadata artist=Band -id3v2_version 3");
}

// The streams of a file in order: "video h264", "audio aac 2", "subtitle
// mov_text", "attachment ...", with "cover" for an attached picture. Data
// streams (MP4 writes its chapters as one) are left out.
std::vector<std::string> StreamList(const std::string& file) {
  std::vector<std::string> streams;
  // "h264,video,0" or "aac,audio,2,0"
  for (const auto& parts : test::ProbeStreamFields(
           file, "stream=codec_type,codec_name,channels:stream_disposition=attached_pic")) {
    // Streams with fewer than two fields and data streams are skipped.
    if (parts.size() < 2 || parts[1] == "data") continue;
    std::string entry = parts[1] + " " + parts[0];
    // A channel count is added only for audio.
    if (parts[1] == "audio" && parts.size() > 2) entry += " " + parts[2];
    // The last field is the attached_pic flag, so "1" on a video stream marks it as a cover.
    if (parts.back() == "1" && parts[1] == "video") entry += " cover";
    streams.push_back(entry);
  }
  return streams;
}

// The packets' checksums of one stream, as the ffmpeg program reads them
// (the sixth column; side data follows it).
std::vector<std::string> PacketChecksums(const std::string& file, int stream) {
  // framemd5 with -c copy hashes each packet as stored, without decoding it.
  const auto result =
      test::RunCommand("ffmpeg -nostdin -v error -i " + ShellQuote(file) +
                       " -map 0:" + std::to_string(stream) + " -c copy -f framemd5 - 2>/dev/null");
  std::vector<std::string> sums;
  std::istringstream lines(result.Output);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line[0] != '#') {
      std::istringstream fields(line);
      std::string field;
      // The loop has no body: it reads up to six comma-separated fields, leaving field holding the
      // sixth, or the last one if a line has fewer.
      for (int column = 0; column < 6 && std::getline(fields, field, ','); ++column) {
      }
      sums.push_back(field);
    }
  return sums;
}

int VideoPackets(const std::string& file) {
  const auto result = test::RunCommand(
      "ffprobe -v error -select_streams v:0 -count_packets -show_entries stream=nb_read_packets "
      "-of csv=p=0 " +
      ShellQuote(file));
  // atoi gives 0 when ffprobe prints nothing, e.g. for a file without video.
  return std::atoi(result.Output.c_str());
}

std::string FirstPictureSideData(const std::string& file) {
  // %+#1 reads only the first picture, whose side data type names are printed, one per line.
  return test::RunCommand(
             "ffprobe -v error -select_streams v:0 -read_intervals %+#1 "
             "-show_entries frame_side_data=side_data_type,max_content,red_x "
             "-of csv=p=0 " +
             ShellQuote(file))
      .Output;
}

void ExpectDecodesCleanly(const std::string& file) {
  // The "?" maps let a file without video or without sound decode too; subtitles and attachments
  // are left out.
  const auto decoded = test::RunCommand("ffmpeg -nostdin -v error -i " + ShellQuote(file) +
                                        " -map 0:v? -map 0:a? -f null - 2>&1");
  EXPECT_EQ(decoded.Status, 0) << decoded.Output;
  EXPECT_EQ(decoded.Output, "");
}

// Converts the sources with a catalogue entry into a folder of its own;
// returns the folder.
fs::path ConvertAll(int position, const std::vector<std::string>& sources) {
  // The folder name all-<position> is relied on below, where the film's output of entry 39 is read
  // from all-39.
  const fs::path dir = test::FixturePath("today-formats") + "/all-" + std::to_string(position);
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string command = std::string(TROVENIX_CONVERT) + " --format " + std::to_string(position) +
                        " --jobs 1 --output-dir " + ShellQuote(dir.string());
  for (const std::string& source : sources) command += " " + ShellQuote(source);
  const auto run = test::RunCommand(command + " 2>&1");
  // EXPECT rather than ASSERT, so the caller goes on to check whatever outputs were written.
  EXPECT_EQ(run.Status, 0) << run.Output;
  return dir;
}

std::string OutputOf(const fs::path& dir, const std::string& source, const std::string& ext) {
  // Same naming rule as in EachEntryGivesWhatItPromises: source file name, entry extension.
  return (dir / fs::path(source).filename().replace_extension("." + ext)).string();
}

// Every video entry of the part, through every clip: the picture stream it
// promises, upright, at its own times, with the limits of the device; the
// sound tracks; the tags, chapters and HDR10 metadata kept.
TEST(TodayFormats, VideoEntriesThroughTodaysClips) {
  const std::string film = FullHdFilm(), ten = TenBitFilm(), phone = PhoneVideo(),
                    surround = SurroundFilm(), song = SongWithCover();
  const struct {
    int Pos;
    std::string Ext, Video, Tag, Audio;
    int MaxLines;
    bool TenBitKept, SurroundTwin;
  } cases[] = {
      {34, "mp4", "h264", "avc1", "aac", 1080, false, false},
      {35, "mp4", "hevc", "hvc1", "aac", 1080, true, false},
      {36, "mkv", "av1", "", "opus", 1080, true, false},
      {37, "webm", "vp9", "", "opus", 1080, true, false},
      {39, "mp4", "h264", "avc1", "aac", 1080, false, false},
      {40, "mp4", "hevc", "hvc1", "aac", 1080, true, false},
      {41, "mp4", "h264", "avc1", "aac", 1080, false, true},
      {42, "mp4", "h264", "avc1", "aac", 1080, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("entry " + std::to_string(c.Pos));
    // The song is converted with the rest but checked only after the loop over the four films.
    const fs::path dir = ConvertAll(c.Pos, {film, ten, phone, surround, song});
    for (const std::string& source : {film, ten, phone, surround}) {
      const std::string output = OutputOf(dir, source, c.Ext);
      SCOPED_TRACE(output);
      auto facts = Probe(output);
      EXPECT_EQ(facts["0.codec_name"], c.Video);
      if (!c.Tag.empty()) {
        EXPECT_EQ(facts["0.codec_tag_string"], c.Tag);
      }
      // Ten bits are expected only from the 10-bit film through entries that keep them.
      EXPECT_EQ(facts["0.pix_fmt"], source == ten && c.TenBitKept ? "yuv420p10le" : "yuv420p");
      if (c.Video == "h264") {
        EXPECT_EQ(facts["0.profile"], "High");
      }
      EXPECT_EQ(facts["1.codec_name"], c.Audio);
      EXPECT_EQ(facts["1.channels"], "2");
      EXPECT_NEAR(std::atof(facts["0.start_time"].c_str()),
                  std::atof(facts["1.start_time"].c_str()), 0.045);
      ExpectDecodesCleanly(output);
      const auto streams = StreamList(output);
      // The TV keeps the source's surround as AC-3 beside the stereo track.
      const bool twin = c.SurroundTwin && source == surround;
      // A six-channel AC-3 track is expected once, only for entry 41 with the surround film, and
      // never otherwise.
      EXPECT_EQ(std::count(streams.begin(), streams.end(), "audio ac3 6"), twin ? 1 : 0);
      if (source == phone) {
        // Turned upright, no picture added or dropped.
        EXPECT_EQ(facts["0.width"] + "x" + facts["0.height"], "360x640");
        // Equal packet counts mean the variable timing made the conversion neither repeat nor drop
        // pictures.
        EXPECT_EQ(VideoPackets(output), VideoPackets(phone));
      }
      if (source == ten) {
        const std::string side = FirstPictureSideData(output);
        // The mastering display and content light level side data are expected on the first
        // picture for HEVC entries only, and absent from the others.
        const bool hdr10 = c.Video == "hevc";
        EXPECT_EQ(side.find("Mastering display metadata") != std::string::npos, hdr10) << side;
        EXPECT_EQ(side.find("Content light level metadata") != std::string::npos, hdr10) << side;
      }
      // The phone video is made without the facts file, so it has no title or chapters to keep.
      if (source != phone) {
        EXPECT_EQ(facts["format.tags.title"], "A Day Out");
        EXPECT_EQ(facts["chapters.chapter.1.tags.title"], "Departure");
      }
    }
    // A song keeps its sound, and its cover where MP4 holds it.
    const auto songStreams = StreamList(OutputOf(dir, song, c.Ext));
    ASSERT_FALSE(songStreams.empty());
    // rfind at 0 tests a prefix: the song's first stream must be its sound in the entry's codec.
    EXPECT_EQ(songStreams[0].rfind("audio " + c.Audio, 0), 0u);
  }
  // The device limits: the Android phone gets at most 1080 lines, the
  // upload the source's size.
  EXPECT_EQ(
      Probe(OutputOf(test::FixturePath("today-formats") + "/all-39", film, "mp4"))["0.height"],
      "1080");
}

// The copies: every stream packet for packet into MKV; into MP4 the pictures
// packet for packet, every sound track as AAC, text subtitles as MP4 text and
// picture subtitles left out.
TEST(TodayFormats, CopyEntriesKeepThePackets) {
  const std::string film = FullHdFilm(), surround = SurroundFilm(), song = SongWithCover();
  // Entry 44 copies into MKV.
  const fs::path all = ConvertAll(44, {film, surround, song});
  for (const std::string& source : {film, surround}) {
    const std::string output = OutputOf(all, source, "mkv");
    SCOPED_TRACE(output);
    const auto streams = StreamList(source);
    // Same streams in the same order, so stream indexes match between source and output.
    EXPECT_EQ(StreamList(output), streams);
    for (std::size_t s = 0; s < streams.size(); ++s) {
      // Attachments have no packets to hash.
      if (streams[s].rfind("attachment", 0) == 0) continue;
      EXPECT_EQ(PacketChecksums(output, static_cast<int>(s)),
                PacketChecksums(source, static_cast<int>(s)))
          << "stream " << s;
    }
    auto facts = Probe(output);
    EXPECT_EQ(facts["format.tags.title"], "A Day Out");
    EXPECT_EQ(facts["chapters.chapter.0.tags.title"], "Arrival");
    ExpectDecodesCleanly(output);
  }

  // Entry 45 copies into MP4.
  const fs::path mp4 = ConvertAll(45, {film, surround, song});
  const std::string surroundOut = OutputOf(mp4, surround, "mp4");
  const std::vector<std::string> streams = StreamList(surroundOut);
  // The 5.1 AC-3 track becomes stereo AAC, the commentary stays, SRT becomes mov_text, and the
  // picture subtitles and the attachment are gone.
  EXPECT_EQ(streams, (std::vector<std::string>{"video h264", "audio aac 2", "audio aac 2",
                                               "subtitle mov_text"}));
  EXPECT_EQ(PacketChecksums(surroundOut, 0), PacketChecksums(surround, 0));
  // A stereo AAC track is copied as it is.
  EXPECT_EQ(PacketChecksums(surroundOut, 2), PacketChecksums(surround, 2));
  auto facts = Probe(surroundOut);
  EXPECT_NEAR(std::atof(facts["0.start_time"].c_str()), std::atof(facts["1.start_time"].c_str()),
              0.045);
  EXPECT_EQ(facts["chapters.chapter.1.tags.title"], "Departure");
  ExpectDecodesCleanly(surroundOut);
  // The MP4 text subtitles are written back out as SRT to find the second cue.
  const auto subtitles = test::RunCommand("ffmpeg -nostdin -v error -i " + ShellQuote(surroundOut) +
                                          " -map 0:s -f srt - 2>&1");
  EXPECT_NE(subtitles.Output.find("Goodbye"), std::string::npos) << subtitles.Output;
  EXPECT_EQ(StreamList(OutputOf(mp4, song, "mp4")),
            (std::vector<std::string>{"audio aac 1", "video png cover"}));
  EXPECT_EQ(PacketChecksums(OutputOf(mp4, film, "mp4"), 0), PacketChecksums(film, 0));
}

// Pictures MP4 cannot hold are refused before anything is written.
TEST(TodayFormats, CopyIntoMp4RefusesPicturesItCannotHold) {
  // VP8 pictures with Opus sound in WebM.
  const std::string vp8 =
      test::MakeClip("today-vp8.webm",
                     "-f lavfi -i testsrc2=s=320x240:r=25:d=1 -f lavfi -i sine=d=1 -c:v libvpx "
                     "-deadline realtime -c:a libopus");
  const fs::path dir = test::FixturePath("today-formats") + "/refused";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const auto run = test::RunCommand(std::string(TROVENIX_CONVERT) + " --format 45 --output-dir " +
                                    ShellQuote(dir.string()) + " " + ShellQuote(vp8) + " 2>&1");
  EXPECT_NE(run.Status, 0);
  EXPECT_NE(run.Output.find("Codec vp8 cannot be stored in the mp4 container"), std::string::npos)
      << run.Output;
  // The refusal must come before any output file is created.
  EXPECT_TRUE(fs::is_empty(dir));
}

// Sound alone: the codec, the source's rate and depth where lossless, its
// tags, and its cover where the container holds one.
TEST(TodayFormats, SoundEntriesKeepTagsAndCover) {
  const std::string song = SongWithCover(), surround = SurroundFilm();
  // 24-bit 96 kHz stereo WAV, for checking that lossless entries keep rate and depth.
  const std::string deep = test::MakeClip(
      "today-24bit.wav", "-f lavfi -i sine=sample_rate=96000:d=1 -c:a pcm_s24le -ac 2");
  const struct {
    int Pos;
    std::string Ext, Codec;
    bool Cover;
  } cases[] = {
      {47, "opus", "opus", false},
      {48, "flac", "flac", true},
      {49, "m4a", "aac", true},
      {50, "m4a", "alac", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("entry " + std::to_string(c.Pos));
    const fs::path dir = ConvertAll(c.Pos, {song, surround, deep});
    const std::string songOut = OutputOf(dir, song, c.Ext);
    // "Stereo", the default, makes two channels of the mono song.
    std::vector<std::string> expected = {"audio " + c.Codec + " 2"};
    // Only entries whose container holds a cover expect it; the Opus entry 47 does not.
    if (c.Cover) expected.push_back("video png cover");
    EXPECT_EQ(StreamList(songOut), expected);
    const auto tags = test::RunCommand(
        "ffprobe -v error -of csv=p=0 -show_entries format_tags=title:stream_tags=title " +
        ShellQuote(songOut));
    EXPECT_NE(tags.Output.find("Song"), std::string::npos) << tags.Output;
    // The surround film is expected to give a single stereo track, with no pictures or subtitles.
    EXPECT_EQ(StreamList(OutputOf(dir, surround, c.Ext)),
              std::vector<std::string>{"audio " + c.Codec + " 2"});
    for (const std::string& source : {song, surround, deep})
      ExpectDecodesCleanly(OutputOf(dir, source, c.Ext));
    if (c.Codec == "flac" || c.Codec == "alac") {
      const auto kept = test::RunCommand(
          "ffprobe -v error -of csv=p=0 -show_entries stream=sample_rate,bits_per_raw_sample " +
          ShellQuote(OutputOf(dir, deep, c.Ext)));
      // FLAC and ALAC must keep the WAV's 96 kHz and 24 bits exactly.
      EXPECT_EQ(kept.Output, "96000,24\n");
    }
  }
}

}  // namespace
}  // namespace trovenix
