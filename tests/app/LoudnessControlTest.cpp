// "Even out loudness" in the audio settings: where it sits, what a pick
// gives a row, and that it is kept across a restart.
#include <QFontMetrics>
#include <QLabel>

#include "WindowFixture.h"
#include "profiles/RowOptions.h"

namespace trovenix::test {
namespace {

class LoudnessControlTest : public WindowFixture {
 protected:
  // Selects an entry by its visible text and then emits activated itself, because setCurrentIndex
  // alone does not emit that signal the way a user's pick does.
  void Pick(const QString& item) {
    QComboBox* box = form1->Ui().ComboLoudness;
    const int index = box->findText(item);
    // findText gives -1 when no entry has this text, and the message names the text that was
    // looked for.
    ASSERT_GE(index, 0) << item.toStdString();
    box->setCurrentIndex(index);
    emit box->activated(index);
  }
  // Builds a row's output options from the current profile with a fixed size and length and keeps
  // only ExtOptions, where a loudness pick appears as "loudness=N".
  std::string RowEngineLines() const {
    return RowOutputOptions(form1->Model().Profile, "320x240", "00:00:10").ExtOptions;
  }
};

TEST_F(LoudnessControlTest, SitsInTheAudioSettingsOffAtFirstWithRoomForItsCaption) {
  StartUp();
  const TForm1Ui& ui = form1->Ui();
  QComboBox* box = ui.ComboLoudness;
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->parentWidget(), ui.GroupAudio);
  EXPECT_EQ(Items(*box),
            (std::vector<std::string>{"Off", "-23 LUFS (broadcast)", "-16 LUFS (phones and web)",
                                      "-14 LUFS (music apps)"}));
  EXPECT_EQ(box->currentText(), "Off");
  EXPECT_EQ(box->accessibleName(), "Even out loudness :");
  // With Off picked, nothing is added to a row's options.
  EXPECT_EQ(RowEngineLines(), "");

  // Inside its group, clear of every other control there, and its caption
  // not cut.
  const QRect inside = ui.GroupAudio->contentsRect();
  EXPECT_TRUE(inside.contains(box->geometry())) << "loudness list";
  QLabel* caption = nullptr;
  // Only the group's own visible children are checked, and the caption is the label whose buddy is
  // the list.
  for (QWidget* child : ui.GroupAudio->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child == box || !child->isVisibleTo(ui.GroupAudio)) continue;
    auto* label = qobject_cast<QLabel*>(child);
    if (label && label->buddy() == box) caption = label;
    EXPECT_FALSE(child->geometry().intersects(box->geometry()))
        << child->accessibleName().toStdString();
  }
  ASSERT_NE(caption, nullptr);
  EXPECT_TRUE(inside.contains(caption->geometry()));
  // The caption's text width in pixels must fit inside the label's contents, so no part of it is
  // cut.
  EXPECT_LE(caption->fontMetrics().horizontalAdvance(caption->text()),
            caption->contentsRect().width());
}

TEST_F(LoudnessControlTest, APickGoesIntoTheRowsOptionsAndIsLockedDuringABatch) {
  StartUp();
  Pick("-23 LUFS (broadcast)");
  EXPECT_EQ(RowEngineLines(), "loudness=-23");
  // Picking Off after a level clears the entry again, so options never carry an old level.
  Pick("Off");
  EXPECT_EQ(RowEngineLines(), "");
  Pick("-14 LUFS (music apps)");
  EXPECT_EQ(RowEngineLines(), "loudness=-14");

  // During a batch the list is disabled, and afterwards it is enabled again with the pick
  // unchanged.
  StartBatch();
  EXPECT_FALSE(form1->Ui().ComboLoudness->isEnabled());
  StopBatch();
  EXPECT_TRUE(form1->Ui().ComboLoudness->isEnabled());
  EXPECT_EQ(form1->Ui().ComboLoudness->currentText(), "-14 LUFS (music apps)");
}

TEST_F(LoudnessControlTest, TheChoiceIsKeptAcrossARestart) {
  StartUp();
  Pick("-16 LUFS (phones and web)");
  SaveSettings(Store(), form1->SettingsSubject());
  // The choice is stored as the bare LUFS number, so "-16 LUFS (phones and web)" is stored as -16.
  EXPECT_EQ(Stored("EvenOutLoudness").toInt(), -16);
  // form4 is dropped before form1, which it is built on, and then both are built again from the
  // saved store.
  form4.reset();
  form1.reset();
  StartUp();
  EXPECT_EQ(form1->Ui().ComboLoudness->currentText(), "-16 LUFS (phones and web)");
  EXPECT_EQ(RowEngineLines(), "loudness=-16");
}

TEST_F(LoudnessControlTest, StoredValuesOfOtherKindsReadAsOffAndARewriteKeepsTheChoice) {
  // Each case pairs a stored value with the entry the list should show. Only -14 matches an entry;
  // -15, 7 and a string all fall back to Off.
  const struct {
    QVariant Stored;
    const char* Shown;
  } cases[] = {
      {-14, "-14 LUFS (music apps)"}, {-15, "Off"}, {7, "Off"}, {QStringLiteral("loud"), "Off"}};
  for (const auto& c : cases) {
    {
      QSettings settings(QStringLiteral("Qelvar"), QStringLiteral("Marlune"));
      settings.clear();
      // An older store lacking "Overwrite": the rest of the reading is
      // skipped and the store rewritten at once.
      settings.setValue("ComboOutputFormat", 0);
      settings.setValue("EvenOutLoudness", c.Stored);
    }
    // Drops the fixture's store so the next start-up reads the values written just above.
    store.reset();
    StartUp();
    EXPECT_EQ(form1->Ui().ComboLoudness->currentText().toStdString(), c.Shown)
        << c.Stored.toString().toStdString();
    EXPECT_TRUE(Stored("Overwrite").isValid());
    // After the rewrite, Off is stored as 0. For example, a stored -15 comes back as 0, while -14
    // stays -14.
    EXPECT_EQ(Stored("EvenOutLoudness").toInt(),
              std::string(c.Shown) == "Off" ? 0 : c.Stored.toInt());
    form4.reset();
    form1.reset();
  }
}

}  // namespace
}  // namespace trovenix::test
