/*
 * Checks the picture setters of TCustomFFmpeg and the picture options reached through ParseOption,
 * on the fixture's task. A rejected value raises FFmpegException with a fixed message, which
 * ExpectFailure compares. The tests then check that the field kept its earlier value. Crop steps
 * share one task in order, because each accepted crop shrinks FrameWidth or FrameHeight, and later
 * steps are checked against that smaller size. Pads, by contrast, leave the frame size alone.
 */
#include <functional>

#include "CommaLocale.h"
#include "HandlerExpect.h"
#include "TaskFixture.h"
#include "media/AVUtilStubs.h"

namespace trovenix {
namespace {

using PictureOptions = test::TaskTest;
using test::ExpectFailure;

// The range messages shared by every crop side, vertical for top and bottom, horizontal for left
// and right.
const char* const VerticalRange =
    "Vertical crop dimensions are outside the range of the original image.\n"
    "Remember to crop first and scale second.";
const char* const HorizontalRange =
    "Horizontal crop dimensions are outside the range of the original image.\n"
    "Remember to crop first and scale second.";

// Each case starts from 320x240, so a rejected or empty text shows up as the size left untouched.
// "vga" shows the library's size abbreviations are read.
TEST_F(PictureOptions, FrameSizeAcceptsEvenSizesOnly) {
  const struct {
    const char* text;
    int width, height;
    const char* error;
  } cases[] = {
      {"640x480", 640, 480, nullptr},
      {"vga", 640, 480, nullptr},  // the library's abbreviations
      {"", 320, 240, nullptr},     // ignored
      {"641x480", 320, 240, "Frame size must be a multiple of 2"},
      {"640x481", 320, 240, "Frame size must be a multiple of 2"},
      {"big", 320, 240, "Incorrect frame size"},
      {"0x0", 320, 240, "Incorrect frame size"},
  };
  for (const auto& c : cases) {
    task.FrameWidth = 320;
    task.FrameHeight = 240;
    if (c.error)
      ExpectFailure<FFmpegException>([&] { task.SetFrameSize(c.text); }, c.error, c.text);
    else
      task.SetFrameSize(c.text);
    EXPECT_EQ(task.FrameWidth, c.width) << c.text;
    EXPECT_EQ(task.FrameHeight, c.height) << c.text;
  }
}

// "ntsc" is the library's abbreviation for 30000/1001. Both the empty text and a rejected one
// leave that rate in place.
TEST_F(PictureOptions, FrameRate) {
  task.SetFrameRate("25");
  EXPECT_EQ(task.FrameRate.num, 25);
  EXPECT_EQ(task.FrameRate.den, 1);
  task.SetFrameRate("ntsc");
  EXPECT_EQ(task.FrameRate.num, 30000);
  EXPECT_EQ(task.FrameRate.den, 1001);
  task.SetFrameRate("");
  EXPECT_EQ(task.FrameRate.num, 30000);
  ExpectFailure<FFmpegException>([&] { task.SetFrameRate("fast"); }, "Incorrect frame rate");
  EXPECT_EQ(task.FrameRate.num, 30000);
}

// Each step acts on the state the earlier steps left.
TEST_F(PictureOptions, CropShrinksTheKnownSizeEachTime) {
  using Setter = void (TCustomFFmpeg::*)(int);
  // A crop field holds the last accepted value, not a running total. The frame size is what
  // shrinks by each accepted crop.
  const struct {
    Setter set;
    int value;
    int crop;   // the side's crop field afterwards
    int width;  // frame size afterwards
    int height;
    const char* error;
  } steps[] = {
      {&TCustomFFmpeg::SetCropTop, 10, 10, 640, 470, nullptr},
      {&TCustomFFmpeg::SetCropTop, 10, 10, 640, 460, nullptr},
      {&TCustomFFmpeg::SetCropTop, -1, 10, 640, 460, nullptr},
      {&TCustomFFmpeg::SetCropTop, 460, 10, 640, 460, VerticalRange},
      {&TCustomFFmpeg::SetCropTop, 3, 10, 640, 460, "Top crop size must be a multiple of 2"},
      {&TCustomFFmpeg::SetCropBottom, 20, 20, 640, 440, nullptr},
      {&TCustomFFmpeg::SetCropBottom, 5, 20, 640, 440, "Bottom crop size must be a multiple of 2"},
      {&TCustomFFmpeg::SetCropBottom, 440, 20, 640, 440, VerticalRange},
      {&TCustomFFmpeg::SetCropLeft, 32, 32, 608, 440, nullptr},
      {&TCustomFFmpeg::SetCropLeft, 7, 32, 608, 440, "Left crop size must be a multiple of 2"},
      {&TCustomFFmpeg::SetCropRight, 8, 8, 600, 440, nullptr},
      {&TCustomFFmpeg::SetCropRight, 9, 8, 600, 440, "Right crop size must be a multiple of 2"},
      {&TCustomFFmpeg::SetCropRight, 600, 8, 600, 440, HorizontalRange},
      {&TCustomFFmpeg::SetCropLeft, 602, 32, 600, 440, HorizontalRange},
  };
  // Trace from 640x480: top 10 gives 470, and top 10 again gives 460 while CropTop stays 10. Then
  // -1 is ignored, and 460 against a height of 460 is out of range. Bottom 20 gives 440, left 32
  // gives width 608 and right 8 gives 600. Right 600 and left 602 are then out of range against
  // 600.
  task.FrameWidth = 640;
  task.FrameHeight = 480;
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    const auto& s = steps[i];
    const std::string context = "step " + std::to_string(i);
    if (s.error)
      ExpectFailure<FFmpegException>([&] { (task.*s.set)(s.value); }, s.error, context);
    else
      (task.*s.set)(s.value);
    // Picks the crop field that belongs to the step's setter, so one table can cover all four
    // sides.
    const int crop = s.set == &TCustomFFmpeg::SetCropTop      ? task.CropTop
                     : s.set == &TCustomFFmpeg::SetCropBottom ? task.CropBottom
                     : s.set == &TCustomFFmpeg::SetCropLeft   ? task.CropLeft
                                                              : task.CropRight;
    EXPECT_EQ(crop, s.crop) << context;
    EXPECT_EQ(task.FrameWidth, s.width) << context;
    EXPECT_EQ(task.FrameHeight, s.height) << context;
  }
}

// With no size known both sides are 0, and even a crop of 0 is out of range. As in the steps
// above, a crop equal to the size is refused. Nothing is stored after the failure.
TEST_F(PictureOptions, CropWithoutAKnownSizeIsOutOfRange) {
  ExpectFailure<FFmpegException>([&] { task.SetCropTop(0); }, VerticalRange);
  ExpectFailure<FFmpegException>([&] { task.SetCropRight(0); }, HorizontalRange);
  EXPECT_EQ(task.CropTop, 0);
  EXPECT_EQ(task.FrameHeight, 0);
}

// Each side accepts 16, ignores -1 and rejects the odd 15 without changing the stored 16. Unlike
// crops, pads never change FrameWidth or FrameHeight.
TEST_F(PictureOptions, PadsMustBeEvenAndLeaveTheFrameSize) {
  using Setter = void (TCustomFFmpeg::*)(int);
  const struct {
    Setter set;
    // A pointer to the side's field in TOptionState, read through the task with .*.
    int TOptionState::*field;
    const char* oddText;
  } sides[] = {
      {&TCustomFFmpeg::SetPadTop, &TOptionState::PadTop, "Top pad size must be a multiple of 2"},
      {&TCustomFFmpeg::SetPadBottom, &TOptionState::PadBottom,
       "Bottom pad size must be a multiple of 2"},
      {&TCustomFFmpeg::SetPadLeft, &TOptionState::PadLeft, "Left pad size must be a multiple of 2"},
      {&TCustomFFmpeg::SetPadRight, &TOptionState::PadRight,
       "Right pad size must be a multiple of 2"},
  };
  task.FrameWidth = 640;
  task.FrameHeight = 480;
  for (const auto& side : sides) {
    (task.*side.set)(16);
    EXPECT_EQ(task.*side.field, 16) << side.oddText;
    (task.*side.set)(-1);
    EXPECT_EQ(task.*side.field, 16) << side.oddText;
    ExpectFailure<FFmpegException>([&] { (task.*side.set)(15); }, side.oddText);
    EXPECT_EQ(task.*side.field, 16) << side.oddText;
  }
  EXPECT_EQ(task.FrameWidth, 640);
  EXPECT_EQ(task.FrameHeight, 480);
}

// The colour is an int with red in the lowest byte, so 255 is pure red and 0xFF0000 pure blue.
// White becomes {255,128,128} and black {0,128,128}.
TEST_F(PictureOptions, PadColorIsConvertedToYuv) {
  const struct {
    int color;  // red in the lowest byte
    std::array<int, 3> yuv;
  } cases[] = {
      {255, {76, 85, 255}},         // red
      {0x00FF00, {150, 43, 21}},    // green
      {0xFF0000, {29, 255, 107}},   // blue
      {16777215, {255, 128, 128}},  // white
      {0, {0, 128, 128}},           // black
  };
  for (const auto& c : cases) {
    task.SetPadColor(c.color);
    EXPECT_EQ(task.PadColor, c.yuv) << c.color;
  }
}

// A ratio is read as w:h or as one decimal, and a negative ratio such as -2:1 is accepted. A zero
// or negative denominator, zero, nan or text that is not a number is refused.
TEST_F(PictureOptions, AspectRatio) {
  const struct {
    const char* text;
    float ratio;  // 0: rejected
  } cases[] = {
      {"16:9", 1.7777778f},
      {"4:3", 4.0f / 3.0f},
      {"1.5", 1.5f},
      {"-2:1", -2.0f},
      {"4:0", 0},
      {"4:-3", 0},
      {"x", 0},
      {"x:3", 0},
      {"0", 0},
      {"nan", 0},
  };
  for (const auto& c : cases) {
    // The 0.5 is set before each case, so a refused text can be seen to leave the ratio alone. The
    // empty text afterwards leaves it too.
    task.FrameAspectRatio = 0.5f;
    if (c.ratio == 0) {
      ExpectFailure<FFmpegException>([&] { task.SetFrameAspectRatio(c.text); },
                                     "Incorrect aspect ratio specification.", c.text);
      EXPECT_EQ(task.FrameAspectRatio, 0.5f) << c.text;
    } else {
      task.SetFrameAspectRatio(c.text);
      EXPECT_FLOAT_EQ(task.FrameAspectRatio, c.ratio) << c.text;
    }
  }
  task.SetFrameAspectRatio("");
  EXPECT_EQ(task.FrameAspectRatio, 0.5f);
}

// Under a locale with a decimal comma, "1.5" must still read as 1.5. The C locale is restored
// before the check, so a failing expectation doesn't leave the comma locale to later tests.
TEST_F(PictureOptions, DecimalAspectReadsAFullStopWhateverTheLocale) {
  if (!test::UseCommaLocale()) GTEST_SKIP() << "no locale with a decimal comma is available";
  task.SetFrameAspectRatio("1.5");
  test::RestoreCLocale();
  EXPECT_EQ(task.FrameAspectRatio, 1.5f);
}

// The picture at most so many lines on its shorter side, its shape (the
// display aspect) kept, both sides even; one that fits keeps its size.
TEST_F(PictureOptions, FitFrameLinesShrinksToTheShorterSide) {
  const struct {
    int width, height;
    float aspect;  // display aspect; 0 when not known
    const char* lines;
    int fitWidth, fitHeight;
  } cases[] = {
      {1920, 1080, 16.0f / 9, "720", 1280, 720}, {640, 360, 16.0f / 9, "240", 426, 240},
      {640, 360, 16.0f / 9, "480", 640, 360},     // fits already
      {1080, 1920, 9.0f / 16, "720", 720, 1280},  // a phone's upright picture
      {720, 576, 16.0f / 9, "480", 854, 480},     // wide pixels become square ones
      {1920, 800, 0.0f, "720", 1728, 720},        // no aspect: the stored shape
      {1920, 1081, 0.0f, "1080", 1918, 1080},
  };
  for (const auto& c : cases) {
    task.FrameWidth = c.width;
    task.FrameHeight = c.height;
    task.FrameAspectRatio = c.aspect;
    task.ParseOption("fit_lines", c.lines);
    EXPECT_EQ(task.FrameWidth, c.fitWidth) << c.width << "x" << c.height << " " << c.lines;
    EXPECT_EQ(task.FrameHeight, c.fitHeight) << c.width << "x" << c.height << " " << c.lines;
  }
  for (const char* bad : {"", "0", "1", "many"})
    ExpectFailure<FFmpegException>([&] { task.ParseOption("fit_lines", bad); },
                                   std::string("Incorrect number of lines: ") + bad, bad);
}

// A source rate above the limit is replaced by the limit: 59.94 becomes 30/1. Rates at or below it
// are kept exactly: 30000/1001 stays. An unknown 0/0 rate takes the limit. A limit of 0 is refused
// like text that is not a rate.
TEST_F(PictureOptions, MaxFrameRateLimitsTheSourcesRate) {
  const struct {
    AVRational source;
    const char* limit;
    AVRational result;
  } cases[] = {
      {{25, 1}, "30", {25, 1}},
      {{60000, 1001}, "30", {30, 1}},
      {{30000, 1001}, "30", {30000, 1001}},
      {{0, 0}, "24", {24, 1}},  // not known: the limit
  };
  for (const auto& c : cases) {
    task.FrameRate = c.source;
    task.ParseOption("max_r", c.limit);
    EXPECT_EQ(task.FrameRate.num, c.result.num) << c.source.num << "/" << c.source.den;
    EXPECT_EQ(task.FrameRate.den, c.result.den) << c.source.num << "/" << c.source.den;
  }
  ExpectFailure<FFmpegException>([&] { task.ParseOption("max_r", "fast"); },
                                 "Incorrect frame rate");
  ExpectFailure<FFmpegException>([&] { task.ParseOption("max_r", "0"); }, "Incorrect frame rate");
}

// The list is chosen from by the source's bit depth, not its subsampling: 4:2:2 10-bit takes
// yuv420p10le. A deeper source takes the deepest entry, and a 10-bit source with only an 8-bit
// entry takes that one. An unknown source counts as 8 bits. Spaces after commas are allowed, and
// any unknown name in the list is refused.
TEST_F(PictureOptions, PixelFormatByDepthKeepsADeepSourceDeep) {
  const struct {
    AVPixelFormat source;
    const char* list;
    AVPixelFormat chosen;
  } cases[] = {
      {AV_PIX_FMT_YUV420P, "yuv420p,yuv420p10le", AV_PIX_FMT_YUV420P},
      {AV_PIX_FMT_YUV420P10LE, "yuv420p,yuv420p10le", AV_PIX_FMT_YUV420P10LE},
      {AV_PIX_FMT_YUV422P10LE, "yuv420p, yuv420p10le", AV_PIX_FMT_YUV420P10LE},
      {AV_PIX_FMT_YUV420P12LE, "yuv420p,yuv420p10le", AV_PIX_FMT_YUV420P10LE},  // the deepest
      {AV_PIX_FMT_YUV420P10LE, "yuv420p", AV_PIX_FMT_YUV420P},
      {AV_PIX_FMT_NONE, "yuv420p,yuv420p10le", AV_PIX_FMT_YUV420P},  // not known: 8 bits
  };
  for (const auto& c : cases) {
    task.FramePixFmt = c.source;
    task.ParseOption("pix_fmt_by_depth", c.list);
    EXPECT_EQ(task.FramePixFmt, c.chosen) << c.source << " " << c.list;
  }
  ExpectFailure<FFmpegException>([&] { task.ParseOption("pix_fmt_by_depth", "yuv420p,nosuch"); },
                                 "Unknown pixel format: nosuch");
}

// An unknown format name does not throw. It stores -1, the library's "none", and logs nothing.
TEST_F(PictureOptions, PixelAndSampleFormats) {
  task.SetFramePixFmt("yuv422p");
  EXPECT_EQ(task.FramePixFmt, AV_PIX_FMT_YUV422P);
  task.SetFramePixFmt("nosuch");
  EXPECT_EQ(task.FramePixFmt, -1);
  task.SetAudioSampleFmt("s16");
  EXPECT_EQ(task.AudioSampleFmt, AV_SAMPLE_FMT_S16);
  task.SetAudioSampleFmt("nosuch");
  EXPECT_EQ(task.AudioSampleFmt, -1);
  EXPECT_TRUE(log.empty());
}

// "list" logs the library's table at level 1 instead of storing a format. The table is a heading,
// then one line per format with no trailing spaces, starting with yuv420p for pixels and u8 for
// samples. With no LogCallback it still stores nothing.
TEST_F(PictureOptions, ListLogsTheLibrarysFormatsAndStoresNothing) {
  task.FramePixFmt = 3;
  task.SetFramePixFmt("list");
  EXPECT_EQ(task.FramePixFmt, 3);
  ASSERT_GT(log.size(), 100u);
  EXPECT_EQ(log[0].second.rfind("name", 0), 0u) << log[0].second;  // the heading
  EXPECT_EQ(log[1].second.rfind("yuv420p", 0), 0u) << log[1].second;
  for (const auto& line : log) {
    EXPECT_EQ(line.first, 1);
    EXPECT_FALSE(line.second.empty());
    EXPECT_NE(line.second.back(), ' ');
  }

  log.clear();
  task.SetAudioSampleFmt("list");
  EXPECT_EQ(task.AudioSampleFmt, -1);
  ASSERT_EQ(log.size(), static_cast<std::size_t>(AV_SAMPLE_FMT_NB) + 1);
  EXPECT_EQ(log[1].second.rfind("u8", 0), 0u) << log[1].second;

  task.LogCallback = nullptr;
  task.SetFramePixFmt("list");  // nothing to log to
  EXPECT_EQ(task.FramePixFmt, 3);
}

// Accepted values lie in (0, 255]. The four refused values leave VideoQScale at its starting 0,
// and both ends of the range are then shown to be stored.
TEST_F(PictureOptions, QScaleRange) {
  for (float bad : {0.0f, -1.0f, 255.5f, 256.0f}) {
    ExpectFailure<FFmpegException>([&] { task.SetQScale(bad); }, "qscale must be > 0.0 and <= 255",
                                   std::to_string(bad));
  }
  EXPECT_EQ(task.VideoQScale, 0.0f);
  task.SetQScale(255.0f);
  EXPECT_EQ(task.VideoQScale, 255.0f);
  task.SetQScale(0.5f);
  EXPECT_EQ(task.VideoQScale, 0.5f);
}

}  // namespace
}  // namespace trovenix
