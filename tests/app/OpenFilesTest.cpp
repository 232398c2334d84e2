// Files from outside the window: the paths a later start hands over on the
// session bus (a private bus, which DesktopSessionTestMain starts), and the
// requests that join the list as a drop adds it, after the rows brought back
// and not while a batch or a dialog is under way.
#include <QDBusConnectionInterface>
#include <QDialog>
#include <filesystem>
#include <fstream>

#include "WindowFixture.h"
#include "app/DBusOpenFiles.h"
#include "app/ListJournal.h"
#include "app/OpenFilesHandOver.h"
#include "app/OpenRequests.h"

namespace trovenix::test {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Another program on the same bus: a connection of its own.
QDBusConnection OtherConnection(const QString& name) {
  // A separately named connection is its own peer on the bus, so a call made through it comes from
  // outside the window's connection.
  return QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
}

TEST(OpenFilesHandOverTest, TheWindowOwningTheNameTakesThePathsByteForByte) {
  QDBusConnection sender = OtherConnection(QStringLiteral("open-files-sender"));
  ASSERT_TRUE(sender.isConnected());
  // The paths hold a space and non-ASCII bytes, which must arrive exactly as sent.
  const Strings paths = {"/clips/a b.avi", "/clips/na\xefve.avi", "/clips/\xe6\x97\xa5.mp4"};
  // No connection owns the name yet, so nobody takes the paths.
  EXPECT_EQ(HandOverPaths(sender, paths), THandOver::NoWindow);

  std::vector<Strings> received;
  bool take = true;
  {
    // The callback records every list it is handed, and its return value tells the sender whether
    // the window took them.
    TDBusOpenFiles door(OtherConnection(QStringLiteral("open-files-window")), [&](Strings handed) {
      received.push_back(std::move(handed));
      return take;
    });
    ASSERT_TRUE(door.Register());
    EXPECT_TRUE(door.OwnsName());
    EXPECT_EQ(HandOverPaths(sender, paths), THandOver::Taken);
    ASSERT_EQ(received, std::vector<Strings>{paths});
    // A window that is closing refuses; the sender opens its own.
    take = false;
    // A refusing window is still handed the paths, so two lists have been recorded even though the
    // sender hears Refused.
    EXPECT_EQ(HandOverPaths(sender, {"/clips/c.avi"}), THandOver::Refused);
    EXPECT_EQ(received.size(), 2u);
  }
  // The name went with the window.
  EXPECT_EQ(HandOverPaths(sender, paths), THandOver::NoWindow);
}

TEST(OpenFilesHandOverTest, ASecondWindowWaitsForTheNameAndTakesOverWhenTheFirstEnds) {
  QDBusConnection sender = OtherConnection(QStringLiteral("open-files-sender-2"));
  Strings toFirst, toSecond;
  TDBusOpenFiles second(OtherConnection(QStringLiteral("open-files-second")), [&](Strings p) {
    toSecond = std::move(p);
    return true;
  });
  {
    TDBusOpenFiles first(OtherConnection(QStringLiteral("open-files-first")), [&](Strings p) {
      toFirst = std::move(p);
      return true;
    });
    ASSERT_TRUE(first.Register());
    // The second registration succeeds while the first connection owns the name, but it only waits
    // in line for that name.
    ASSERT_TRUE(second.Register());
    EXPECT_TRUE(first.OwnsName());
    EXPECT_FALSE(second.OwnsName());
    EXPECT_EQ(HandOverPaths(sender, {"/a.avi"}), THandOver::Taken);
    EXPECT_EQ(toFirst, Strings{"/a.avi"});
  }
  // Once the first object is destroyed, the name passes to the waiting second one, which now takes
  // calls.
  EXPECT_TRUE(second.OwnsName());
  EXPECT_EQ(HandOverPaths(sender, {"/b.avi"}), THandOver::Taken);
  EXPECT_EQ(toSecond, Strings{"/b.avi"});
}

TEST(OpenFilesHandOverTest, WithoutABusEveryStartIsAWindowOfItsOwn) {
  // The address points at a socket path that does not exist, so the connection fails and both
  // sending and registering fail with it.
  const QDBusConnection none = QDBusConnection::connectToBus(
      QStringLiteral("unix:path=/nonexistent/trovenix-bus"), QStringLiteral("open-files-no-bus"));
  ASSERT_FALSE(none.isConnected());
  EXPECT_EQ(HandOverPaths(none, {"/a.avi"}), THandOver::NoWindow);
  TDBusOpenFiles door(none, [](Strings) { return true; });
  EXPECT_FALSE(door.Register());
}

// A call that is not a list of byte arrays is answered with an error and
// reaches no window.
TEST(OpenFilesHandOverTest, ACallWithOtherArgumentsIsRefused) {
  bool reached = false;
  TDBusOpenFiles door(OtherConnection(QStringLiteral("open-files-strict")), [&](Strings) {
    reached = true;
    return true;
  });
  ASSERT_TRUE(door.Register());
  QDBusMessage call = QDBusMessage::createMethodCall(
      QString::fromLatin1(OpenFilesService), QString::fromLatin1(OpenFilesPath),
      QString::fromLatin1(OpenFilesInterface), QString::fromLatin1(OpenFilesMethod));
  // Sends a list of strings instead of byte arrays, the only argument kind the door accepts.
  call << QStringList{QStringLiteral("/a.avi")};
  const QDBusMessage reply = OtherConnection(QStringLiteral("open-files-strict-sender"))
                                 .call(call, QDBus::BlockWithGui, 20000);
  EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
  EXPECT_EQ(QDBusError(reply).type(), QDBusError::InvalidArgs);
  EXPECT_FALSE(reached);
}

class OpenRequestsTest : public WindowFixture {
 protected:
  // Requests are created after start-up and pass their paths to DropPaths, the same step a drop
  // uses.
  void StartWithRequests() {
    StartUp();
    requests = std::make_unique<TOpenRequests>(
        *form1, [this](const Strings& paths) { return form1->DropPaths(paths); });
  }
  Strings Names() const {
    Strings names;
    for (const TFileListRow& row : form1->FileList().Rows()) names.push_back(row.FileName);
    return names;
  }
  bool RowsBecome(std::size_t count) {
    // True once the list holds exactly count rows while events are served.
    return ServeEventsUntil([&] { return form1->FileList().Rows().size() == count; });
  }
  std::string Clip() {
    return MakeClip("open-files-64x48-1s.avi",
                    "-f lavfi -i testsrc=size=64x48:rate=25 -t 1 -c:v mpeg4");
  }
  std::unique_ptr<TOpenRequests> requests;
  // A temporary folder for the list journal, so rows from one test are not brought back in
  // another.
  QTemporaryDir state;
};

TEST_F(OpenRequestsTest, GivenFilesFollowTheRowsBroughtBackAndFoldersAddTheirTrees) {
  // The journal holds one row, which start-up brings back ahead of any handed files.
  listJournalPath = state.filePath(QStringLiteral("file-list")).toStdString();
  TFileListRow kept;
  kept.FileName = "/kept/earlier.avi";
  ASSERT_TRUE(TListJournal(listJournalPath).Write({kept}));
  QTemporaryDir dir;
  const fs::path root = dir.path().toStdString();
  fs::create_directories(root / "tree" / "sub");
  fs::copy_file(Clip(), root / "tree" / "sub" / "b c.avi");
  fs::copy_file(Clip(), root / "tree" / "a.avi");
  // The text file is not media and does not become a row, so the tree adds only its two clips.
  std::ofstream(root / "tree" / "notes.txt") << "not media";
  const std::string file = (root / "first.avi").string();
  fs::copy_file(Clip(), file);

  StartWithRequests();
  requests->Open({file, (root / "tree").string()}, false);
  // Added once the event loop runs, not while start-up goes on.
  EXPECT_EQ(Names(), Strings{"/kept/earlier.avi"});
  ASSERT_TRUE(RowsBecome(4));
  const std::string tree = (root / "tree").string();
  // The order is the restored row, then the file given directly, then the folder's tree with a.avi
  // before sub/b c.avi: four rows.
  EXPECT_EQ(Names(), (Strings{"/kept/earlier.avi", file, tree + "/a.avi", tree + "/sub/b c.avi"}));
  EXPECT_EQ(form1->FileList().Rows()[1].VideoSize, "64x48") << "probed as the add step does";
  EXPECT_TRUE(form1->FileList().Rows()[3].Checked);
  EXPECT_EQ(requests->Waiting(), 0u);

  // While a dialog is open the files wait; a minimised window comes back.
  form1->showMinimized();
  QDialog dialog(form1.get());
  dialog.setModal(true);
  dialog.show();
  requests->Open({file}, true);
  EXPECT_FALSE(form1->isMinimized());
  // Serves events for three retry periods with a condition that never holds, so the request keeps
  // retrying while the modal dialog blocks it.
  ServeEventsUntil([] { return false; }, 3 * TOpenRequests::RetryMs);
  EXPECT_EQ(form1->FileList().Rows().size(), 4u);
  EXPECT_EQ(requests->Waiting(), 1u);
  dialog.close();
  // Closing the dialog lets the waiting request through on a later retry, which brings the list to
  // five rows.
  ASSERT_TRUE(RowsBecome(5));
  EXPECT_EQ(Names().back(), file);
}

TEST_F(OpenRequestsTest, FilesHandedOverDuringABatchJoinTheListOnceItEnds) {
  StartWithRequests();
  StartBatch();
  const std::string handed = MakeClip("open-files-handed-64x48-1s.avi",
                                      "-f lavfi -i testsrc=size=64x48:rate=25 -t 1 -c:v mpeg4");
  bool addedDuringBatch = false;
  // Records whether any row was inserted while the batch was still busy.
  QObject::connect(&form1->FileList(), &QAbstractItemModel::rowsInserted, form1.get(),
                   [&] { addedDuringBatch = addedDuringBatch || form1->BatchBusy(); });
  requests->Open({handed}, true);
  ASSERT_TRUE(RowsBecome(2));
  EXPECT_FALSE(addedDuringBatch);
  EXPECT_TRUE(Informed("All Conversions Completed"));
  EXPECT_EQ(Names().back(), handed);
  // The handed file joins after the batch finishes, so it has no outcome of its own.
  EXPECT_EQ(form1->FileList().Rows()[1].Outcome, TRowOutcome::None);
}

}  // namespace
}  // namespace trovenix::test
