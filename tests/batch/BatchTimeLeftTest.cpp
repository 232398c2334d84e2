// The time left of a row and of a batch, from a clock the test sets.
#include "batch/BatchTimeLeft.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

namespace trovenix {
namespace {

TEST(BatchTimeLeftTest, SpeedLeavesTheRowsStartUpOut) {
  TBatchTimeLeft left;
  left.Start(0);
  left.RowStarted(0, 10000, 0);
  EXPECT_EQ(left.RowLeftMs(0), -1);  // no speed yet
  EXPECT_EQ(left.BatchLeftMs(20000, 1), -1);
  // 2 s of start-up, then 2 s of media per second of wall time.
  left.RowProgress(0, 1000, 10000, 2500);
  EXPECT_EQ(left.RowLeftMs(0), -1);  // one report gives no speed
  left.RowProgress(0, 3000, 10000, 3500);
  EXPECT_DOUBLE_EQ(left.Speed(), 2.0);
  EXPECT_EQ(left.RowLeftMs(0), 3500);
  // The rest of this row, the next row's 20 s at 2x, and its start-up once:
  // the first report came 2.5 s in with 1 s of media, so 2 s of start-up.
  EXPECT_EQ(left.BatchLeftMs(20000, 1), 3500 + 10000 + 2000);
  // Two lanes share the work.
  EXPECT_EQ(left.BatchLeftMs(20000, 1, 2), (3500 + 10000 + 2000) / 2);
}

// Lanes share only the rows there are: the last rows of a batch, or one
// long row beside short ones, keep the batch going after other lanes idle.
TEST(BatchTimeLeftTest, TheBatchLastsAsLongAsItsRowWithTheMostLeft) {
  TBatchTimeLeft left;
  left.Start(0);
  left.RowStarted(0, 20000, 0);
  left.RowStarted(1, 4000, 0);
  left.RowProgress(0, 0, 20000, 1000);
  left.RowProgress(0, 2000, 20000, 2000);  // 2x
  left.RowProgress(1, 0, 4000, 1000);
  left.RowProgress(1, 2000, 4000, 2000);
  ASSERT_DOUBLE_EQ(left.Speed(), 2.0);
  ASSERT_EQ(left.RowLeftMs(0), 9000);
  ASSERT_EQ(left.RowLeftMs(1), 1000);
  const struct {
    int Lanes;
    std::int64_t PendingMs;
    int PendingRows;
    std::int64_t Expected;
  } cases[] = {
      {2, 0, 0, 9000},       // two rows, two lanes: the long row's rest
      {4, 0, 0, 9000},       // more lanes than rows
      {2, 20000, 1, 10500},  // (9 + 1 + 10 + 1 of start-up) s over two lanes
      {1, 0, 0, 10000},      // one lane does both rows' rest
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Lanes);
    EXPECT_EQ(left.BatchLeftMs(c.PendingMs, c.PendingRows, c.Lanes), c.Expected);
  }
  // The short row ends: the long one is all that is left, whatever the lanes.
  left.RowEnded(1, 2500);
  EXPECT_EQ(left.BatchLeftMs(0, 0, 2), left.RowLeftMs(0));
}

TEST(BatchTimeLeftTest, AnEndedRowGivesTheOverheadOfTheRowsToCome) {
  TBatchTimeLeft left;
  left.Start(0);
  left.RowStarted(0, -1, 0);
  left.RowProgress(0, 0, 4000, 1000);
  left.RowProgress(0, 4000, 4000, 3000);  // 2x
  left.RowEnded(0, 3500);                 // 1.5 s beyond its 2 s of media
  left.RowStarted(1, 6000, 3700);         // and 0.2 s between the rows
  EXPECT_EQ(left.RowLeftMs(0), 0);
  // Row 1 before its first report: its 6 s from the list at 2x.
  EXPECT_EQ(left.RowLeftMs(1), 3000);
  EXPECT_EQ(left.BatchLeftMs(8000, 2), 3000 + 8000 / 2 + 2 * (1500 + 200));
  // The running row counts once its speed is known from its own reports too.
  left.RowProgress(1, 1000, 6000, 4500);
  left.RowProgress(1, 3000, 6000, 5500);
  EXPECT_EQ(left.RowLeftMs(1), 1500);
}

// A machine whose load changes: the latest seconds count, not the start.
TEST(BatchTimeLeftTest, TheSpeedFollowsTheLatestSecondsOfTheRow) {
  TBatchTimeLeft left;
  left.Start(0);
  left.RowStarted(0, 60000, 0);
  std::int64_t media = 0;
  for (std::int64_t t = 500; t <= 4000; t += 500) left.RowProgress(0, media += 500, 60000, t);
  EXPECT_DOUBLE_EQ(left.Speed(), 1.0);
  for (std::int64_t t = 4500; t <= 8000; t += 500) left.RowProgress(0, media += 1500, 60000, t);
  EXPECT_DOUBLE_EQ(left.Speed(), 3.0);
  EXPECT_EQ(left.RowLeftMs(0), (60000 - media) / 3);
}

// The converted time stands still while the video encoder fills its queue
// (the sound alone was written), then moves on at the row's speed.
TEST(BatchTimeLeftTest, AStallAtTheStartOfARowDoesNotLowerTheSpeed) {
  TBatchTimeLeft left;
  left.Start(0);
  left.RowStarted(0, 10000, 0);
  const std::vector<std::pair<std::int64_t, std::int64_t>> reports = {
      {500, 1700}, {1000, 1650}, {1500, 3700}, {2000, 5700}, {2500, 7700}};
  for (const auto& [wall, media] : reports) left.RowProgress(0, media, 10000, wall);
  EXPECT_DOUBLE_EQ(left.Speed(), 4.0);
  EXPECT_EQ(left.RowLeftMs(0), (10000 - 7700) / 4);
}

TEST(BatchTimeLeftTest, ReportsOfAnEndedRowAndAStartAgainAreHandled) {
  TBatchTimeLeft left;
  left.Start(0);
  left.RowStarted(0, 1000, 0);
  left.RowProgress(0, 0, 1000, 100);
  left.RowProgress(0, 1000, 1000, 600);
  left.RowEnded(0, 700);
  left.RowProgress(0, 5000, 1000, 900);  // late, ignored
  EXPECT_DOUBLE_EQ(left.Speed(), 2.0);
  left.Start(1000);
  EXPECT_EQ(left.Speed(), 0.0);
  EXPECT_EQ(left.BatchLeftMs(0, 0), -1);
}

// Progress reports recorded from batches of two clips (10 s and 20 s of
// 1280x720 to the PS3 720P entry), as the estimator received them: the
// row's start with its listed duration, the media converted and its total,
// the row's end, each at its wall time in ms from the batch's start.
enum class Kind { Start, Progress, End };
struct TRecorded {
  Kind What;
  int Row;
  std::int64_t MediaMs;
  std::int64_t TotalMs;
  std::int64_t WallMs;
};

// A machine that kept its speed.
const std::vector<TRecorded> SteadyBatch = {{Kind::Start, 0, 10000, 0, 0},
                                            {Kind::Progress, 0, 1207, 10000, 630},
                                            {Kind::Progress, 0, 1764, 10000, 1260},
                                            {Kind::Progress, 0, 467, 10000, 1766},
                                            {Kind::Progress, 0, 1134, 10000, 2280},
                                            {Kind::Progress, 0, 1668, 10000, 2785},
                                            {Kind::Progress, 0, 2335, 10000, 3284},
                                            {Kind::Progress, 0, 3003, 10000, 3821},
                                            {Kind::Progress, 0, 3937, 10000, 4345},
                                            {Kind::Progress, 0, 4871, 10000, 4828},
                                            {Kind::Progress, 0, 5805, 10000, 5349},
                                            {Kind::Progress, 0, 6740, 10000, 5900},
                                            {Kind::Progress, 0, 7407, 10000, 6432},
                                            {Kind::Progress, 0, 8208, 10000, 6994},
                                            {Kind::Progress, 0, 9976, 10000, 7672},
                                            {Kind::End, 0, 0, 0, 7686},
                                            {Kind::Start, 1, 20000, 0, 7688},
                                            {Kind::Progress, 1, 1764, 20000, 8233},
                                            {Kind::Progress, 1, 867, 20000, 8772},
                                            {Kind::Progress, 1, 1534, 20000, 9281},
                                            {Kind::Progress, 1, 2335, 20000, 9780},
                                            {Kind::Progress, 1, 3003, 20000, 10283},
                                            {Kind::Progress, 1, 3536, 20000, 10812},
                                            {Kind::Progress, 1, 4204, 20000, 11308},
                                            {Kind::Progress, 1, 4738, 20000, 11816},
                                            {Kind::Progress, 1, 5271, 20000, 12312},
                                            {Kind::Progress, 1, 5939, 20000, 12816},
                                            {Kind::Progress, 1, 6473, 20000, 13401},
                                            {Kind::Progress, 1, 7140, 20000, 13928},
                                            {Kind::Progress, 1, 7807, 20000, 14456},
                                            {Kind::Progress, 1, 8608, 20000, 14926},
                                            {Kind::Progress, 1, 9676, 20000, 15453},
                                            {Kind::Progress, 1, 10610, 20000, 15953},
                                            {Kind::Progress, 1, 11811, 20000, 16454},
                                            {Kind::Progress, 1, 12746, 20000, 16954},
                                            {Kind::Progress, 1, 13546, 20000, 17469},
                                            {Kind::Progress, 1, 14614, 20000, 17977},
                                            {Kind::Progress, 1, 15148, 20000, 18501},
                                            {Kind::Progress, 1, 16149, 20000, 19029},
                                            {Kind::Progress, 1, 16950, 20000, 19547},
                                            {Kind::Progress, 1, 17884, 20000, 20058},
                                            {Kind::Progress, 1, 19953, 20000, 21017},
                                            {Kind::End, 1, 0, 0, 21034}};

// The same batch with two processes that take every core started five
// seconds in: from there the conversion ran at about half its speed.
const std::vector<TRecorded> SlowedBatch = {{Kind::Start, 0, 10000, 0, 0},
                                            {Kind::Progress, 0, 1718, 10000, 766},
                                            {Kind::Progress, 0, 467, 10000, 1270},
                                            {Kind::Progress, 0, 1534, 10000, 1778},
                                            {Kind::Progress, 0, 2602, 10000, 2269},
                                            {Kind::Progress, 0, 3803, 10000, 2787},
                                            {Kind::Progress, 0, 4471, 10000, 3304},
                                            {Kind::Progress, 0, 5271, 10000, 3814},
                                            {Kind::Progress, 0, 6206, 10000, 4358},
                                            {Kind::Progress, 0, 7140, 10000, 4877},
                                            {Kind::Progress, 0, 7674, 10000, 5422},
                                            {Kind::Progress, 0, 8074, 10000, 5950},
                                            {Kind::Progress, 0, 9976, 10000, 7215},
                                            {Kind::End, 0, 0, 0, 7282},
                                            {Kind::Start, 1, 20000, 0, 7284},
                                            {Kind::Progress, 1, 975, 20000, 7823},
                                            {Kind::Progress, 1, 1718, 20000, 8774},
                                            {Kind::Progress, 1, 400, 20000, 9302},
                                            {Kind::Progress, 1, 867, 20000, 9844},
                                            {Kind::Progress, 1, 1534, 20000, 10390},
                                            {Kind::Progress, 1, 2068, 20000, 10900},
                                            {Kind::Progress, 1, 2602, 20000, 11404},
                                            {Kind::Progress, 1, 3136, 20000, 11966},
                                            {Kind::Progress, 1, 3536, 20000, 12503},
                                            {Kind::Progress, 1, 4070, 20000, 13082},
                                            {Kind::Progress, 1, 4471, 20000, 13610},
                                            {Kind::Progress, 1, 5005, 20000, 14147},
                                            {Kind::Progress, 1, 5405, 20000, 14678},
                                            {Kind::Progress, 1, 5939, 20000, 15194},
                                            {Kind::Progress, 1, 6339, 20000, 15719},
                                            {Kind::Progress, 1, 6873, 20000, 16274},
                                            {Kind::Progress, 1, 7273, 20000, 16820},
                                            {Kind::Progress, 1, 7540, 20000, 17355},
                                            {Kind::Progress, 1, 8074, 20000, 17858},
                                            {Kind::Progress, 1, 8742, 20000, 18358},
                                            {Kind::Progress, 1, 9275, 20000, 18866},
                                            {Kind::Progress, 1, 9676, 20000, 19364},
                                            {Kind::Progress, 1, 10210, 20000, 19898},
                                            {Kind::Progress, 1, 10877, 20000, 20430},
                                            {Kind::Progress, 1, 11411, 20000, 20930},
                                            {Kind::Progress, 1, 11945, 20000, 21514},
                                            {Kind::Progress, 1, 12479, 20000, 22018},
                                            {Kind::Progress, 1, 12879, 20000, 22574},
                                            {Kind::Progress, 1, 13279, 20000, 23066},
                                            {Kind::Progress, 1, 13813, 20000, 23582},
                                            {Kind::Progress, 1, 14214, 20000, 24090},
                                            {Kind::Progress, 1, 14748, 20000, 24626},
                                            {Kind::Progress, 1, 15148, 20000, 25162},
                                            {Kind::Progress, 1, 15682, 20000, 25694},
                                            {Kind::Progress, 1, 16149, 20000, 26222},
                                            {Kind::Progress, 1, 16649, 20000, 26750},
                                            {Kind::Progress, 1, 17083, 20000, 27294},
                                            {Kind::Progress, 1, 17484, 20000, 27818},
                                            {Kind::Progress, 1, 18018, 20000, 28334},
                                            {Kind::Progress, 1, 19953, 20000, 29836},
                                            {Kind::End, 1, 0, 0, 29926}};

// The batch's figure after each progress report against the time the batch
// then took, as the window computes it (rows not started yet: the 20 s row).
struct TFigure {
  int Row;
  double Done;  // part of the row converted
  std::int64_t WallMs;
  std::int64_t EstimateMs;
  std::int64_t TakenMs;
};
std::vector<TFigure> Replay(const std::vector<TRecorded>& batch) {
  TBatchTimeLeft left;
  left.Start(0);
  const std::int64_t endMs = batch.back().WallMs;
  std::vector<TFigure> figures;
  for (const TRecorded& r : batch) {
    switch (r.What) {
      case Kind::Start:
        left.RowStarted(r.Row, r.MediaMs, r.WallMs);
        break;
      case Kind::End:
        left.RowEnded(r.Row, r.WallMs);
        break;
      case Kind::Progress:
        left.RowProgress(r.Row, r.MediaMs, r.TotalMs, r.WallMs);
        figures.push_back({r.Row, static_cast<double>(r.MediaMs) / r.TotalMs, r.WallMs,
                           r.Row == 0 ? left.BatchLeftMs(20000, 1) : left.BatchLeftMs(0, 0),
                           endMs - r.WallMs});
        break;
    }
  }
  return figures;
}

// The figure after the first report at or beyond the part of the row.
TFigure FirstFigureAt(const std::vector<TFigure>& figures, int row, double done) {
  for (const TFigure& f : figures)
    if (f.Row == row && f.Done >= done) return f;
  ADD_FAILURE() << "row " << row << " never reached " << done;
  return {};
}

bool WithinAQuarter(const TFigure& f) {
  return f.EstimateMs >= 0 && std::llabs(f.EstimateMs - f.TakenMs) <= f.TakenMs / 4;
}

TEST(BatchTimeLeftTest, OnARecordedBatchTheFigureComesNearTheTimeTheBatchTakes) {
  const std::vector<TFigure> figures = Replay(SteadyBatch);
  // Most of the first row done: the whole batch, the 20 s row to come too.
  const TFigure first = FirstFigureAt(figures, 0, 0.6);
  EXPECT_TRUE(WithinAQuarter(first))
      << "at " << first.WallMs << " ms: " << first.EstimateMs << " ms left, took " << first.TakenMs;
  const TFigure second = FirstFigureAt(figures, 1, 0.6);
  EXPECT_TRUE(WithinAQuarter(second)) << "at " << second.WallMs << " ms: " << second.EstimateMs
                                      << " ms left, took " << second.TakenMs;
}

TEST(BatchTimeLeftTest, OnARecordedBatchThatSlowedDownTheFigureFollowsTheNewSpeed) {
  const std::vector<TFigure> figures = Replay(SlowedBatch);
  // The first row showed the speed before the machine slowed down: its
  // figure is far too low, as it has to be.
  const TFigure first = FirstFigureAt(figures, 0, 0.6);
  EXPECT_LT(first.EstimateMs, first.TakenMs * 3 / 4);
  // The second row's latest seconds give the new speed.
  const TFigure second = FirstFigureAt(figures, 1, 0.6);
  EXPECT_TRUE(WithinAQuarter(second)) << "at " << second.WallMs << " ms: " << second.EstimateMs
                                      << " ms left, took " << second.TakenMs;
}

TEST(BatchTimeLeftTest, Texts) {
  struct TCase {
    std::int64_t Ms;
    const char* Short;
    const char* Long;
  };
  const std::vector<TCase> cases = {{0, "00:00", "00:00:00"},
                                    {1499, "00:01", "00:00:01"},
                                    {61500, "01:02", "00:01:02"},
                                    {3600000, "1:00:00", "01:00:00"},
                                    {-5, "00:00", "00:00:00"}};
  for (const TCase& c : cases) {
    EXPECT_EQ(ShortDuration(c.Ms), c.Short) << c.Ms;
    EXPECT_EQ(LongDuration(c.Ms), c.Long) << c.Ms;
  }
  EXPECT_EQ(TimeLeftStatusText(42000, 190000), "Left 00:42, all 03:10");
  EXPECT_EQ(TimeLeftStatusText(-1, -1), "Left --:--, all --:--");
  EXPECT_EQ(CellDurationMs("00:04:31"), 271000);
  EXPECT_EQ(CellDurationMs("Unknown"), -1);
  EXPECT_EQ(CellDurationMs("00:04:31x"), -1);
}

}  // namespace
}  // namespace trovenix
