// Rows that bring their own format and output folder (a watched folder's
// files), and a batch that converts only the rows waiting so.
#include <filesystem>

#include "batch/BatchDriverFixture.h"

namespace trovenix::test {
namespace {

constexpr const char* Mp3Format = "MP3 - Mpeg Layer3 Audio (*.mp3)";

class WaitingRowsTest : public BatchDriverTest {
 protected:
  TFakeRow WaitingRow(const std::string& format, const std::string& folder) {
    TFakeRow row;
    row.Caption = ShortClip();
    row.Format = format;
    row.OwnOutputFolder = folder;
    row.Waiting = true;
    return row;
  }
  // Whether the batch wrote anything into the row, its clearing included.
  bool Touched(int row) const {
    const std::string prefix = std::to_string(row) + ":";
    for (const std::string& write : list.Writes)
      if (write.rfind(prefix, 0) == 0) return true;
    return false;
  }
};

// The user's rows, checked or not and whatever they show, stay as they are;
// each waiting row is converted with its format into its folder (made when
// missing); a waiting row the user unchecked waits on; no message ends it.
TEST_F(WaitingRowsTest, OnlyWaitingRowsConvertEachWithItsOwnFormatIntoItsOwnFolder) {
  const std::string ownFolder = Folder("watched-out") + "/not yet there";
  AddRows({true});
  list.Rows[0].Outcome = TRowOutcome::Done;
  list.Rows.push_back(WaitingRow(Mp3Format, ownFolder));
  AddRows({false});
  list.Rows.push_back(WaitingRow(Mp3Format, ownFolder));
  list.Rows.back().Checked = false;
  list.Rows.push_back(WaitingRow("MOV - QuickTime Video (*.mov)", ownFolder));
  AddRows({true});

  // No output folder of the batch's own: the waiting rows bring theirs.
  settings.OutputFolder.clear();
  settings.OnlyWaitingRows = true;
  driver->ConvertClick(settings);
  RunBatch();

  for (const int row : {0, 2, 5}) EXPECT_FALSE(Touched(row)) << row;
  EXPECT_EQ(list.Rows[0].Outcome, TRowOutcome::Done);
  EXPECT_TRUE(list.Rows[3].Waiting);
  EXPECT_EQ(list.Rows[3].Outcome, TRowOutcome::None);
  EXPECT_TRUE(list.Rows[3].Output.empty());
  for (const int row : {1, 4}) {
    const TFakeRow& kept = list.Rows[static_cast<std::size_t>(row)];
    EXPECT_EQ(kept.Outcome, TRowOutcome::Done) << row << " " << kept.Failure;
    EXPECT_EQ(std::filesystem::path(kept.Output).parent_path(), ownFolder) << row;
    EXPECT_TRUE(std::filesystem::is_regular_file(kept.Output)) << kept.Output;
  }
  EXPECT_EQ(std::filesystem::path(list.Rows[1].Output).extension(), ".mp3");
  EXPECT_EQ(std::filesystem::path(list.Rows[4].Output).extension(), ".mov");
  EXPECT_TRUE(messages.Infos.empty());
}

// The user's own batch converts a row of a watched folder with that row's
// format and folder too, the others with the window's.
TEST_F(WaitingRowsTest, TheUsersBatchConvertsAnOwnFormatRowWithItsFormat) {
  const std::string ownFolder = Folder("watched-out");
  AddRows({true});
  list.Rows.push_back(WaitingRow(Mp3Format, ownFolder));
  driver->ConvertClick(settings);
  RunBatch();
  ASSERT_EQ(DoneRows(), (std::vector<std::string>{"0=Done", "1=Done"}));
  EXPECT_EQ(std::filesystem::path(list.Rows[0].Output).parent_path(), settings.OutputFolder);
  EXPECT_EQ(std::filesystem::path(list.Rows[0].Output).extension(), ".mp4");
  EXPECT_EQ(std::filesystem::path(list.Rows[1].Output).parent_path(), ownFolder);
  EXPECT_EQ(std::filesystem::path(list.Rows[1].Output).extension(), ".mp3");
}

// A format the catalogue does not know (a name an older version had) fails
// its row with the name, and the batch goes on.
TEST_F(WaitingRowsTest, AnUnknownFormatFailsItsRowAndTheBatchGoesOn) {
  const std::string ownFolder = Folder("watched-out");
  list.Rows.push_back(WaitingRow("Betamax (*.bet)", ownFolder));
  list.Rows.push_back(WaitingRow(Mp3Format, ownFolder));
  settings.OnlyWaitingRows = true;
  driver->ConvertClick(settings);
  RunBatch();
  ASSERT_EQ(DoneRows(), (std::vector<std::string>{"0=Fail", "1=Done"}));
  EXPECT_NE(list.Rows[0].Failure.find("Betamax (*.bet)"), std::string::npos)
      << list.Rows[0].Failure;
}

}  // namespace
}  // namespace trovenix::test
