/*
 * Tests the skin manager. Built-in skins are expanded from a palette and a shared template into a
 * style sheet, which is applied to the whole application. Every built-in sheet is polished on a
 * sample window while Qt's warnings are collected, and the pictures it names are checked. Plain
 * names resolve to built-in skins, file skins from a folder are applied as written, and a name
 * that cannot be applied returns false and leaves the Elegance skin applied. Each test first calls
 * TestApp.
 */
#include "app/SkinManager.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QMainWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <mutex>

#include "app/QtTestApp.h"
#include "app/SkinFolder.h"
#include "app/SkinPalette.h"

namespace trovenix {
namespace {

using test::TestApp;
using test::TSkinFolder;

// Qt reports a sheet it cannot parse only as a warning; these tests collect
// them.
std::mutex WarningsLock;
// Collected messages, cleared before each skin is polished. Appends happen under WarningsLock
// because Qt may call the handler from any thread.
QStringList Warnings;
// Debug and info messages are dropped. Warnings, critical and fatal messages are kept only if they
// mention style or parse, in any letter case.
void CollectWarnings(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtDebugMsg || type == QtInfoMsg) return;
  // The offscreen platform's own notes are not about the sheet.
  if (!text.contains(QStringLiteral("style"), Qt::CaseInsensitive) &&
      !text.contains(QStringLiteral("parse"), Qt::CaseInsensitive))
    return;
  const std::lock_guard<std::mutex> guard(WarningsLock);
  Warnings << text;
}

// Polishing the kinds of controls the windows use makes Qt parse the sheet.
void PolishSampleWindow() {
  // Everything lives on the stack or under the window, so it is all destroyed when this function
  // returns. Processing events after show lets Qt polish each widget, which parses the sheet.
  QMainWindow window;
  window.menuBar()->addMenu(QStringLiteral("File"))->addAction(QStringLiteral("Exit"));
  auto* group = new QGroupBox(QStringLiteral(" Video Settings "), &window);
  window.setCentralWidget(group);
  new QPushButton(QStringLiteral("Play"), group);
  (new QComboBox(group))->addItem(QStringLiteral("Original"));
  new QSpinBox(group);
  new QSlider(Qt::Horizontal, group);
  new QProgressBar(group);
  new QTableWidget(2, 2, group);
  window.statusBar()->showMessage(QStringLiteral("Ready"));
  window.show();
  QCoreApplication::processEvents();
}

// An ASSERT inside the loop ends the whole test at the first skin that fails. A sheet of more than
// 1000 characters shows that the template was expanded.
TEST(SkinManager, EveryBuiltInSkinParsesAndFindsItsGlyphs) {
  TestApp();
  TSkinManager skins;
  for (const TSkinEntry& entry : TSkinCatalogue::InternalSkins()) {
    SCOPED_TRACE(entry.Name);
    ASSERT_TRUE(skins.SetSkin(entry.Name));
    EXPECT_EQ(skins.Skin(), entry.Name);
    const QString sheet = qApp->styleSheet();
    EXPECT_GT(sheet.size(), 1000);
    // Every picture the sheet names is compiled in.
    const QRegularExpression url(QStringLiteral("url\\(([^)]*)\\)"));
    for (auto it = url.globalMatch(sheet); it.hasNext();) {
      // For url(:/glyphs/x.png) the capture is :/glyphs/x.png, and QFile::exists resolves that as
      // a path in Qt's resources.
      const QString path = it.next().captured(1);
      EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    }
    Warnings.clear();
    // The collector is installed only around polishing, and the previous handler is restored so
    // later output goes where it did before.
    const QtMessageHandler previous = qInstallMessageHandler(CollectWarnings);
    PolishSampleWindow();
    qInstallMessageHandler(previous);
    EXPECT_TRUE(Warnings.isEmpty()) << Warnings.join(QStringLiteral("\n")).toStdString();
  }
  // The skins differ from each other.
  QStringList sheets;
  for (const TSkinEntry& entry : TSkinCatalogue::InternalSkins())
    sheets << skins.StyleSheet(entry.Name);
  sheets.removeDuplicates();
  // Duplicates are removed first, so 10 means exactly ten different sheets. StyleSheet(name)
  // returns a sheet without applying it.
  EXPECT_EQ(sheets.size(), 10);
}

// Each built-in palette must be parsed without error and must fill every token of the template,
// with no palette name left unused. The manager's StyleSheet must equal that expansion byte for
// byte, so the manager adds nothing to it.
TEST(SkinManager, EveryBuiltInPaletteFillsEveryTokenOfTheTemplate) {
  TestApp();
  const std::string sheetTemplate = TSkinManager::BuiltInTemplate().toStdString();
  ASSERT_NE(sheetTemplate.find("@text"), std::string::npos);
  TSkinManager skins;
  for (const TSkinEntry& entry : TSkinCatalogue::InternalSkins()) {
    SCOPED_TRACE(entry.Name);
    std::string error;
    const std::optional<TSkinPalette> palette =
        TSkinPalette::Parse(TSkinManager::BuiltInPalette(entry.Source).toStdString(), &error);
    ASSERT_TRUE(palette) << error;
    const TSkinSheet sheet = palette->Expand(sheetTemplate);
    EXPECT_TRUE(sheet.Unfilled.empty()) << ::testing::PrintToString(sheet.Unfilled);
    EXPECT_TRUE(sheet.Unused.empty()) << ::testing::PrintToString(sheet.Unused);
    // No "@" is left over: the template has none but its tokens.
    EXPECT_EQ(sheet.Text.find('@'), std::string::npos);
    EXPECT_EQ(skins.StyleSheet(entry.Name).toStdString(), sheet.Text);
  }
}

TEST(SkinManager, PlainStoredNameAppliesTheBuiltInSkin) {
  TestApp();
  TSkinManager skins;
  // Before any SetSkin the current skin name is empty.
  EXPECT_EQ(skins.Skin(), "");
  EXPECT_TRUE(skins.SetSkin("Elegance"));
  EXPECT_EQ(skins.Skin(), "Elegance (internal)");
  EXPECT_EQ(qApp->styleSheet(), skins.StyleSheet("Elegance (internal)"));
}

// A file skin's name is its file name without .qss. Its text is applied unchanged: the @ tokens
// stay and the non-ASCII letter survives the UTF-8 round trip.
TEST(SkinManager, FileSkinsApplyTheirSheetAsItIs) {
  TestApp();
  TSkinFolder folder;
  folder.Write("Plain.qss", "QPushButton { color: #123456; }");
  // A file is no template: what looks like a token stays, UTF-8 is read.
  const std::string tokens = "/* Grün @title */\nQLabel { color: @text; }\n";
  folder.Write("Tokens.qss", tokens);
  TSkinManager skins;
  skins.SetSkinFolder(folder.Folder());
  ASSERT_TRUE(skins.SetSkin("Plain"));
  EXPECT_EQ(skins.Skin(), "Plain");
  EXPECT_EQ(qApp->styleSheet(), QStringLiteral("QPushButton { color: #123456; }"));
  ASSERT_TRUE(skins.SetSkin("Tokens"));
  EXPECT_EQ(qApp->styleSheet().toStdString(), tokens);

  // A built-in skin's sheet saved as a file is that skin again.
  const QString opus = skins.StyleSheet("Opus (internal)");
  folder.Write("My Opus.qss", opus.toStdString());
  ASSERT_TRUE(skins.SetSkin("My Opus"));
  EXPECT_EQ(skins.Skin(), "My Opus");
  EXPECT_EQ(qApp->styleSheet(), opus);
}

TEST(SkinManager, UnknownOrUnreadableSkinGivesTheDefault) {
  TestApp();
  TSkinFolder folder;
  folder.Write("Short-lived.qss", "QLabel {}");
  TSkinManager skins;
  skins.SetSkinFolder(folder.Folder());
  // Vista is set first so that falling back to Elegance can be seen. The padded name shows that
  // names are not trimmed. Vista is set again after each name.
  ASSERT_TRUE(skins.SetSkin("Vista"));
  for (const char* name : {"No Such Skin", "", "  Elegance  "}) {
    EXPECT_FALSE(skins.SetSkin(name)) << name;
    EXPECT_EQ(skins.Skin(), "Elegance (internal)") << name;
    EXPECT_EQ(qApp->styleSheet(), skins.StyleSheet("Elegance (internal)"));
    ASSERT_TRUE(skins.SetSkin("Vista"));
  }
  // Listed, then gone before it is applied.
  EXPECT_EQ(skins.SkinNames().size(), 11u);
  std::filesystem::remove(folder.Path() / "Short-lived.qss");
  EXPECT_FALSE(skins.SetSkin("Short-lived"));
  EXPECT_EQ(skins.Skin(), "Elegance (internal)");
}

}  // namespace
}  // namespace trovenix
