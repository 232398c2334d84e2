// A folder tree added to the window and converted with "Keep folder
// structure": the outputs come out in the same tree under the output folder.
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "WindowFixture.h"
#include "support/Fixtures.h"

namespace trovenix::test {
namespace {

namespace fs = std::filesystem;

class KeepFoldersTest : public WindowFixture {
 protected:
  void SetUp() override { StartUp(); }
};

TEST_F(KeepFoldersTest, AFolderTreeComesOutAsItWentIn) {
  const std::string clip =
      MakeClip("keep-folders-sine-1s.wav", "-f lavfi -t 1 -i sine=frequency=330");
  QTemporaryDir tree, out;
  const fs::path root = tree.path().toStdString();
  // Three levels, a blank in a name, and a name that is not UTF-8.
  const std::vector<std::string> sources = {"top.wav", "sub one/second.wav",
                                            "sub one/deep\xff\xfe/third level.wav"};
  for (const std::string& source : sources) {
    fs::create_directories((root / source).parent_path());
    fs::copy_file(clip, root / source);
  }
  std::ofstream(root / "notes.txt") << "not media";

  emit form1->Ui().ComboOutputFormat->activated(26);  // MP3
  form1->Model().OutputFolder = out.path().toStdString();
  folders.Answers.push_back(root.string());
  form1->Ui().ActionAddFolder->trigger();
  EXPECT_EQ(folders.Headlines.back(), AddFolderHeadline);
  const auto& rows = form1->FileList().Rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].Subfolder, "sub one/deep\xff\xfe");
  EXPECT_EQ(rows[1].Subfolder, "sub one");
  EXPECT_EQ(rows[2].Subfolder, "");

  form4->CheckKeepFolders()->click();
  ASSERT_TRUE(form1->Model().Options.KeepFolders);
  form1->ConvertClick();
  ASSERT_TRUE(ServeEventsUntil([&] { return Informed("All Conversions Completed"); }, 120000));
  const fs::path top = out.path().toStdString();
  for (const char* output :
       {"top.mp3", "sub one/second.mp3", "sub one/deep\xff\xfe/third level.mp3"}) {
    EXPECT_TRUE(fs::is_regular_file(top / output)) << output;
    EXPECT_NEAR(ProbeDurationSeconds((top / output).string()), 1.0, 0.1) << output;
  }
  for (const TFileListRow& row : rows) EXPECT_EQ(ShownProgress(row), "Done") << row.FileName;

  // Without the option every output goes into the output folder itself.
  form4->CheckKeepFolders()->click();
  QTemporaryDir flat;
  form1->Model().OutputFolder = flat.path().toStdString();
  messages.Informations.clear();
  form1->ConvertClick();
  ASSERT_TRUE(ServeEventsUntil([&] { return Informed("All Conversions Completed"); }, 120000));
  for (const char* output : {"top.mp3", "second.mp3", "third level.mp3"})
    EXPECT_TRUE(fs::is_regular_file(fs::path(flat.path().toStdString()) / output)) << output;
}

}  // namespace
}  // namespace trovenix::test
