// Today's formats in the catalogue: their lists and caption, the first
// part's lists coming back after them, and the options their builders write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProfileSteps.h"
#include "profiles/FormatCatalogue.h"
#include "profiles/OptionBuilders.h"
#include "profiles/RowOptions.h"
#include "profiles/TodayFormats.h"
#include "profiles/VolumeControl.h"

namespace trovenix {
namespace {

using test::Choose;
using test::WithFormat;

using Items = std::vector<std::string>;

// Size list of the quality entries: the source's own size first, then picture heights from 2160p
// down.
const Items Heights = {"Original", "2160p", "1440p", "1080p", "720p", "480p"};
// These items stand in the video bit rate list of these entries, and the builders turn them into
// crf lines.
const Items Steps = {"High Quality", "Standard Quality", "Small File"};
// Frame-rate caps. A number here becomes a max_r line, while "Original" adds none unless the entry
// has a limit of its own.
const Items RateLimits = {"Original", "60 fps", "50 fps", "30 fps", "25 fps", "24 fps"};
// AAC rates run from 96 to 320 Kbps; the default in these entries is 160 Kbps.
const Items AacRates = {"96 Kbps", "128 Kbps", "160 Kbps", "192 Kbps", "256 Kbps", "320 Kbps"};
// Opus rates run one step lower than the AAC list, from 64 to 256 Kbps.
const Items OpusRates = {"64 Kbps", "96 Kbps", "128 Kbps", "160 Kbps", "192 Kbps", "256 Kbps"};

// The options a row gets from an entry after the choices are made.
TOutputOptions BuiltOptions(int position,
                            const std::vector<std::pair<std::string, std::string>>& choices) {
  // Every call passes the same two source texts, so the options differ only by entry and choices.
  TProfileState state = WithFormat(position);
  // Choose asserts inside a helper, and that assertion returns only from Choose, so a failed
  // choice is reported and the remaining choices are still tried.
  for (const auto& [control, item] : choices) Choose(state, control, item);
  return RowOutputOptions(state, "1920x1080", "00:01:00");
}

// The entries listed here share the size, step and rate lists and the quality caption. They differ
// in file tag, video codec, audio codec, and the audio rate and sampling lists.
TEST(TodayFormats, QualityEntriesLoadTheirListsAndCaption) {
  const struct {
    int Position;
    std::string Tag, Codec, AudioCodec;
    Items AudioRates, Sampling;
    std::string AudioRate, SamplingRate;
  } cases[] = {
      {34,
       "MP4",
       "H264",
       "aac",
       AacRates,
       {"Original", "48000 Hz", "44100 Hz"},
       "160 Kbps",
       "Original"},
      {35,
       "MP4",
       "H265",
       "aac",
       AacRates,
       {"Original", "48000 Hz", "44100 Hz"},
       "160 Kbps",
       "Original"},
      {36, "MKV", "AV1", "opus", OpusRates, {"48000 Hz"}, "128 Kbps", "48000 Hz"},
      {37, "WEBM", "VP9", "opus", OpusRates, {"48000 Hz"}, "128 Kbps", "48000 Hz"},
      {39,
       "MP4",
       "H264",
       "aac",
       AacRates,
       {"Original", "48000 Hz", "44100 Hz"},
       "160 Kbps",
       "Original"},
      {40,
       "MP4",
       "H265",
       "aac",
       AacRates,
       {"Original", "48000 Hz", "44100 Hz"},
       "160 Kbps",
       "Original"},
      {41,
       "MP4",
       "H264",
       "aac",
       AacRates,
       {"Original", "48000 Hz", "44100 Hz"},
       "160 Kbps",
       "Original"},
  };
  for (const auto& c : cases) {
    // Entries are picked by catalogue position after the start-up format change.
    const TProfileState state = WithFormat(c.Position);
    SCOPED_TRACE(state.ComboOutputFormat.Text());
    EXPECT_EQ(state.OutputExtension, c.Tag);
    EXPECT_EQ(state.LabelVideoBitrate, "Video Quality : ");
    // Each entry offers exactly one video codec, and it is the one shown.
    EXPECT_EQ(state.ComboVideoCodec.Items, Items{c.Codec});
    EXPECT_EQ(state.ComboVideoCodec.Text(), c.Codec);
    EXPECT_EQ(state.ComboVideoSize.Items, Heights);
    EXPECT_EQ(state.ComboVideoSize.Text(), "Original");
    EXPECT_EQ(state.ComboVideoBitrate.Items, Steps);
    EXPECT_EQ(state.ComboVideoBitrate.Text(), "Standard Quality");
    EXPECT_EQ(state.ComboVideoFramerate.Items, RateLimits);
    EXPECT_EQ(state.ComboVideoFramerate.Text(), "Original");
    EXPECT_EQ(state.ComboAudioCodec.Items, Items{c.AudioCodec});
    EXPECT_EQ(state.ComboAudioBitrate.Items, c.AudioRates);
    EXPECT_EQ(state.ComboAudioBitrate.Text(), c.AudioRate);
    // The Opus entries offer 48000 Hz alone and select it, while the AAC entries start at
    // "Original".
    EXPECT_EQ(state.ComboSamplingRate.Items, c.Sampling);
    EXPECT_EQ(state.ComboSamplingRate.Text(), c.SamplingRate);
    EXPECT_EQ(state.ComboAudioChannels.Items, (Items{"Stereo", "Original"}));
    EXPECT_EQ(state.ComboAudioChannels.Text(), "Stereo");
    EXPECT_EQ(state.ComboAspectRatio.Text(), "Original");
    // None of these quality entries turns a video list off.
    for (const TChoiceControl* video : {&state.ComboVideoCodec, &state.ComboVideoSize,
                                        &state.ComboVideoBitrate, &state.ComboVideoFramerate})
      EXPECT_TRUE(video->Enabled);
  }
}

// The first part's entries only select in the channel list: after one of
// today's formats it holds "Stereo" and "Mono" again, and the caption is the
// bit rate's.
TEST(TodayFormats, TheFirstPartsListsComeBackAfterThem) {
  const struct {
    std::string Channels;  // chosen in today's entry
    int Entry;             // an entry of the first part picked next
    std::string Shown;     // its channel choice
  } cases[] = {
      {"Original", 0, "Stereo"},  // the iPod leaves the channels as they are
      {"Stereo", 0, "Stereo"},
      {"Original", 21, "Mono"},  // 3GP selects mono
      {"Original", 26, "Stereo"},
  };
  for (const auto& c : cases) {
    TProfileState state = WithFormat(34);
    // A channel choice is made in entry 34 before switching, to check what the first part's entry
    // shows afterwards. The first case shows that "Original", which is absent from the restored
    // list, is not kept.
    Choose(state, "ComboAudioChannels", c.Channels);
    SelectFormat(state, c.Entry);
    SCOPED_TRACE(c.Channels + " then " + state.ComboOutputFormat.Text());
    EXPECT_EQ(state.ComboAudioChannels.Items, (Items{"Stereo", "Mono"}));
    EXPECT_EQ(state.ComboAudioChannels.Text(), c.Shown);
    // The caption returns to the bit rate one along with the lists.
    EXPECT_EQ(state.LabelVideoBitrate, "Video Bitrate : ");
  }
}

// Each case gives the ExtOptions text whole, so the order of the lines is part of what is checked.
TEST(TodayFormats, BuildersAskTheEncoderForAQuality) {
  const struct {
    int Position;
    std::vector<std::pair<std::string, std::string>> Choices;
    std::string VideoCodec, VideoTag, AudioCodec;
    int AudioBitrate, SampleRate, Channels;
    std::string Lines;
  } cases[] = {
      {34,
       {},
       "libx264",
       "",
       "aac",
       160000,
       -1,
       2,
       "crf:v=23\nb:v=0\npreset:v=medium\nprofile:v=high\npix_fmt_by_depth=yuv420p\n"
       "keep_color=1\nkeep_timing=1\nmap_meta_data=0:0\nmap_chapters=0\n"
       "movflags:f=+faststart"},
      {34,
       {{"ComboVideoBitrate", "High Quality"},
        {"ComboVideoSize", "720p"},
        {"ComboVideoFramerate", "30 fps"},
        {"ComboAudioChannels", "Original"},
        {"ComboSamplingRate", "44100 Hz"},
        {"ComboAudioBitrate", "320 Kbps"}},
       "libx264",
       "",
       "aac",
       320000,
       44100,
       -1,
       "crf:v=18\nb:v=0\npreset:v=medium\nprofile:v=high\npix_fmt_by_depth=yuv420p\n"
       "keep_color=1\nkeep_timing=1\nmap_meta_data=0:0\nmap_chapters=0\n"
       "fit_lines=720\nmax_r=30\nmovflags:f=+faststart"},
      {35,
       {{"ComboVideoBitrate", "Small File"}, {"ComboVideoSize", "2160p"}},
       "libx265",
       "hvc1",
       "aac",
       160000,
       -1,
       2,
       "crf:v=30\nb:v=0\npreset:v=fast\npix_fmt_by_depth=yuv420p,yuv420p10le\n"
       "keep_color=1\nkeep_timing=1\nmap_meta_data=0:0\nmap_chapters=0\n"
       "fit_lines=2160\nmovflags:f=+faststart"},
      {36,
       {},
       "libsvtav1",
       "",
       "libopus",
       128000,
       48000,
       2,
       "crf:v=35\nb:v=0\npreset:v=8\npix_fmt_by_depth=yuv420p,yuv420p10le\n"
       "keep_color=1\nkeep_timing=1\nmap_meta_data=0:0\nmap_chapters=0"},
      {37,
       {{"ComboVideoFramerate", "24 fps"}},
       "libvpx-vp9",
       "",
       "libopus",
       128000,
       48000,
       2,
       "crf:v=33\nb:v=0\ndeadline:v=good\ncpu-used:v=4\nrow-mt:v=1\n"
       "pix_fmt_by_depth=yuv420p,yuv420p10le\nkeep_color=1\nkeep_timing=1\nmap_meta_data=0:0\nmap_"
       "chapters=0\n"
       "max_r=24"},
      // Devices: their limits hold for "Original" and for a larger choice.
      {39,
       {{"ComboVideoSize", "2160p"}},
       "libx264",
       "",
       "aac",
       160000,
       -1,
       2,
       "crf:v=23\nb:v=0\npreset:v=medium\nprofile:v=high\nlevel:v=4.1\nmaxrate:v=50000k\n"
       "bufsize:v=62500k\npix_fmt_by_depth=yuv420p\nkeep_color=1\nkeep_timing=1\n"
       "map_meta_data=0:0\nmap_chapters=0\nfit_lines=1080\nmax_r=60\nmovflags:f=+faststart"},
      {40,
       {{"ComboVideoSize", "720p"}, {"ComboVideoFramerate", "30 fps"}},
       "libx265",
       "hvc1",
       "aac",
       160000,
       -1,
       2,
       "crf:v=26\nb:v=0\npreset:v=fast\npix_fmt_by_depth=yuv420p,yuv420p10le\nkeep_color=1\n"
       "keep_timing=1\nmap_meta_data=0:0\nmap_chapters=0\nfit_lines=720\nmax_r=30\n"
       "movflags:f=+faststart"},
      {41,
       {{"ComboAudioChannels", "Original"}},
       "libx264",
       "",
       "aac",
       160000,
       -1,
       -1,
       "crf:v=23\nb:v=0\npreset:v=medium\nprofile:v=high\nlevel:v=4.1\nmaxrate:v=50000k\n"
       "bufsize:v=62500k\npix_fmt_by_depth=yuv420p\nkeep_color=1\nkeep_timing=1\n"
       "map_meta_data=0:0\nmap_chapters=0\nfit_lines=1080\nmovflags:f=+faststart\n"
       "surround_track=ac3"},
      {42,
       {},
       "libx264",
       "",
       "aac",
       384000,
       -1,
       2,
       "crf:v=18\nb:v=0\npreset:v=medium\nprofile:v=high\npix_fmt_by_depth=yuv420p\n"
       "keep_color=1\nkeep_timing=1\nmap_meta_data=0:0\nmap_chapters=0\nmovflags:f=+faststart"},
  };
  // The crf number follows the step and codec: for H.264, Standard gives 23 and High gives 18; for
  // H.265, Small File gives 30 and Standard gives 26; Standard gives 35 for AV1 and 33 for VP9.
  for (const auto& c : cases) {
    // Position 34 appears twice, so the number of choices is added to the trace to tell the cases
    // apart.
    SCOPED_TRACE(std::to_string(c.Position) + " " + std::to_string(c.Choices.size()));
    const TOutputOptions o = BuiltOptions(c.Position, c.Choices);
    // Picking "Original" channels gives -1 channels, and in entry 41 it also adds a
    // surround_track=ac3 line. Picking a sampling rate gives its number in place of -1.
    EXPECT_EQ(o.VideoCodec, c.VideoCodec);
    // Only the H.265 entries write a video tag, hvc1.
    EXPECT_EQ(o.VideoTag, c.VideoTag);
    EXPECT_EQ(o.AudioCodec, c.AudioCodec);
    EXPECT_EQ(o.AudioBitrate, c.AudioBitrate);
    EXPECT_EQ(o.AudioSampleRate, c.SampleRate);
    EXPECT_EQ(o.AudioChannels, c.Channels);
    // A size other than "Original" adds fit_lines with its height, but the device entries cap it:
    // 2160p in 39 gives fit_lines=1080, and 39 adds max_r=60 even with the rate left at
    // "Original". The MP4 entries add movflags:f=+faststart; the MKV and WEBM entries do not.
    EXPECT_EQ(o.ExtOptions, c.Lines);
    // No bit rate, size, rate or picture format of the first part's kind.
    EXPECT_EQ(o.VideoBitrate, -1);
    EXPECT_EQ(o.FrameSize, "");
    EXPECT_EQ(o.FrameRate, "");
    EXPECT_EQ(o.PixelFormat, "");
    // Even entry 41, which adds a surround track, leaves MaxAudioChannels at -1.
    EXPECT_EQ(o.MaxAudioChannels, -1);
    EXPECT_FALSE(o.DisableVideo);
  }
}

// The upload, the copies and the sound entries have lists of their own; the
// sound entries turn the video lists off as the MP3 entry does.
TEST(TodayFormats, UploadCopyAndSoundEntriesLoadTheirLists) {
  // Covers the upload entry, the two copies and four sound entries, each with its own lists.
  const Items commonSampling = {"Original", "48000 Hz", "44100 Hz"};
  const struct {
    int Position;
    std::string Tag, Caption;
    Items Codecs, Sizes, Steps, Rates, AudioCodecs, AudioRates, Sampling, Channels;
    std::string AudioRate;
    bool VideoEnabled;
  } cases[] = {
      {42,
       "MP4",
       "Video Quality : ",
       {"H264"},
       {"Original"},
       {"High Quality"},
       {"Original"},
       {"aac"},
       {"384 Kbps"},
       commonSampling,
       {"Stereo", "Original"},
       "384 Kbps",
       true},
      {44,
       "MKV",
       "Video Bitrate : ",
       {"Copy"},
       {"Original"},
       {"Original"},
       {"Original"},
       {"Copy"},
       {"Original"},
       {"Original"},
       {"Original"},
       "Original",
       true},
      {45,
       "MP4",
       "Video Bitrate : ",
       {"Copy"},
       {"Original"},
       {"Original"},
       {"Original"},
       {"aac"},
       AacRates,
       {"Original"},
       {"Stereo", "Original"},
       "160 Kbps",
       true},
      {47,
       "OPUS",
       "Video Bitrate : ",
       {},
       {},
       {},
       {},
       {"opus"},
       OpusRates,
       {"48000 Hz"},
       {"Stereo", "Original"},
       "128 Kbps",
       false},
      {48,
       "FLAC",
       "Video Bitrate : ",
       {},
       {},
       {},
       {},
       {"flac"},
       {"Lossless"},
       commonSampling,
       {"Stereo", "Original"},
       "Lossless",
       false},
      {49,
       "M4A",
       "Video Bitrate : ",
       {},
       {},
       {},
       {},
       {"aac"},
       {"128 Kbps", "160 Kbps", "192 Kbps", "256 Kbps", "320 Kbps"},
       commonSampling,
       {"Stereo", "Original"},
       "192 Kbps",
       false},
      {50,
       "M4A",
       "Video Bitrate : ",
       {},
       {},
       {},
       {},
       {"alac"},
       {"Lossless"},
       commonSampling,
       {"Stereo", "Original"},
       "Lossless",
       false},
  };
  for (const auto& c : cases) {
    const TProfileState state = WithFormat(c.Position);
    SCOPED_TRACE(state.ComboOutputFormat.Text());
    EXPECT_EQ(state.OutputExtension, c.Tag);
    // Only the upload entry keeps the quality caption; the copies and the sound entries show the
    // bit rate one.
    EXPECT_EQ(state.LabelVideoBitrate, c.Caption);
    // The sound entries leave the four video lists empty, and the copies offer only "Copy" or
    // "Original".
    EXPECT_EQ(state.ComboVideoCodec.Items, c.Codecs);
    EXPECT_EQ(state.ComboVideoSize.Items, c.Sizes);
    EXPECT_EQ(state.ComboVideoBitrate.Items, c.Steps);
    EXPECT_EQ(state.ComboVideoFramerate.Items, c.Rates);
    EXPECT_EQ(state.ComboAudioCodec.Items, c.AudioCodecs);
    EXPECT_EQ(state.ComboAudioBitrate.Items, c.AudioRates);
    EXPECT_EQ(state.ComboAudioBitrate.Text(), c.AudioRate);
    EXPECT_EQ(state.ComboSamplingRate.Items, c.Sampling);
    EXPECT_EQ(state.ComboAudioChannels.Items, c.Channels);
    // ComboLetterBox joins the video lists here: the sound entries turn all five off, and the
    // others leave them on.
    for (const TChoiceControl* video :
         {&state.ComboVideoCodec, &state.ComboVideoSize, &state.ComboVideoBitrate,
          &state.ComboVideoFramerate, &state.ComboLetterBox})
      EXPECT_EQ(video->Enabled, c.VideoEnabled);
  }
  // Back to a video entry, the video lists work again.
  TProfileState state = WithFormat(47);
  SelectFormat(state, 34);
  EXPECT_TRUE(state.ComboVideoSize.Enabled);
  EXPECT_EQ(state.ComboVideoSize.Items, Heights);
}

// For the copies and sound entries, checks what each encodes, what it leaves at -1, and the few
// lines it adds.
TEST(TodayFormats, CopyAndSoundBuildersChooseStreamsAndTags) {
  const struct {
    int Position;
    std::vector<std::pair<std::string, std::string>> Choices;
    std::string VideoCodec, AudioCodec;
    int AudioBitrate, SampleRate, Channels;
    bool NoVideo;
    std::string Lines;
  } cases[] = {
      {44, {}, "", "", -1, -1, -1, false, "copy_all=1\nmap_meta_data=0:0\nmap_chapters=0"},
      {45,
       {},
       "copy",
       "aac",
       160000,
       -1,
       2,
       false,
       "scodec=mov_text\nevery_track=2\nmap_meta_data=0:0\nmap_chapters=0\n"
       "movflags:f=+faststart"},
      {45,
       {{"ComboAudioChannels", "Original"}, {"ComboAudioBitrate", "256 Kbps"}},
       "copy",
       "aac",
       256000,
       -1,
       -1,
       false,
       "scodec=mov_text\nevery_track=0\nmap_meta_data=0:0\nmap_chapters=0\n"
       "movflags:f=+faststart"},
      {47,
       {{"ComboAudioBitrate", "64 Kbps"}},
       "",
       "libopus",
       64000,
       48000,
       2,
       true,
       "map_meta_data=0:0\nmap_chapters=0"},
      {48, {}, "", "flac", -1, -1, 2, true, "map_meta_data=0:0\nmap_chapters=0"},
      {49,
       {{"ComboSamplingRate", "44100 Hz"}},
       "",
       "aac",
       192000,
       44100,
       2,
       true,
       "map_meta_data=0:0\nmap_chapters=0"},
      {50,
       {{"ComboAudioChannels", "Original"}},
       "",
       "alac",
       -1,
       -1,
       -1,
       true,
       "map_meta_data=0:0\nmap_chapters=0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Position) + " " + std::to_string(c.Choices.size()));
    const TOutputOptions o = BuiltOptions(c.Position, c.Choices);
    // The copy of every stream names no codec and writes -1 for every sound number, leaving
    // copy_all=1 to the engine.
    EXPECT_EQ(o.VideoCodec, c.VideoCodec);
    EXPECT_EQ(o.AudioCodec, c.AudioCodec);
    // The lossless entries write -1 as their bit rate; the other sound entries write the chosen
    // Kbps times 1000, so 64 Kbps gives 64000.
    EXPECT_EQ(o.AudioBitrate, c.AudioBitrate);
    EXPECT_EQ(o.AudioSampleRate, c.SampleRate);
    // In entry 45 the channel choice also sets every_track: 2 with Stereo, and 0 with "Original",
    // where the channels fall to -1.
    EXPECT_EQ(o.AudioChannels, c.Channels);
    // Video is turned off only for the sound entries 47 to 50; the copies keep it.
    EXPECT_EQ(o.DisableVideo, c.NoVideo);
    // The sound entries add only the metadata and chapter lines.
    EXPECT_EQ(o.ExtOptions, c.Lines);
    // No entry here sets a frame rate.
    EXPECT_EQ(o.FrameRate, "");
  }
}

// The middle of the volume bar leaves today's sound untouched, so that it can
// be copied; the copy of every stream never changes it.
TEST(TodayFormats, TheMiddleVolumeLeavesTheSoundUntouched) {
  // Position 5 gives a volume of 256 in today's entries 34 and 45, but 255 in the first part's
  // entry 0. Other positions keep the bar's values (7 gives 350, 2 gives 100), and the copy of
  // every stream, 44, gives 256 even at position 8.
  const struct {
    int Position, VolumePosition, Volume;
  } cases[] = {
      {34, 5, 256}, {34, 7, 350}, {45, 5, 256}, {45, 2, 100}, {44, 8, 256}, {0, 5, 255},
  };
  for (const auto& c : cases) {
    TProfileState state = WithFormat(c.Position);
    // SetVolumePosition moves the bar, but the volume checked is read from the row's options, not
    // from the state.
    SetVolumePosition(state, c.VolumePosition);
    SCOPED_TRACE(state.ComboOutputFormat.Text() + " " + std::to_string(c.VolumePosition));
    EXPECT_EQ(RowOutputOptions(state, "1920x1080", "00:01:00").Volume, c.Volume);
  }
}

}  // namespace
}  // namespace trovenix
