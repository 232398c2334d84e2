/*
 * Tests the preview window that a conversion task drives. A worker thread plays the task: it
 * builds a TPreviewer on the shared TEventLoop and calls ShowFrame. Meanwhile the test thread
 * serves that loop and pumps Qt events, so the window's work runs on the user-interface thread.
 * Look snapshots the window's flags, caption, size and a corner pixel through ui_.Invoke, so each
 * check sees the window as it stood right after one frame. The tests cover captions built from
 * timestamps, a window closed by the user, dragging by the picture and installation as the
 * engine's preview factory, and the window is expected to be gone once the previewer is destroyed.
 */
#include "player/Previewer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <atomic>
#include <limits>
#include <thread>

#include "app/QtTestApp.h"
#include "base/EventLoop.h"
#include "media/Bitmap.h"

namespace trovenix {
namespace {

using test::TestApp;

// Timestamp meaning "no time known"; the first test expects it captioned "N/A".
constexpr std::int64_t NoTime = std::numeric_limits<std::int64_t>::min();

// The previewer's window, if one exists (user-interface thread only).
QWidget* PreviewerWindow() {
  // Finds the window by object name among the top-level widgets, so a nullptr result is how the
  // tests see that the previewer removed its window.
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->objectName() == QStringLiteral("Previewer")) return widget;
  return nullptr;
}

// A picture of one colour, three pixels wide so that its rows are padded.
TBitmap Picture(int width, int height, std::uint8_t blue, std::uint8_t green, std::uint8_t red) {
  // Bytes are stored blue, green, red per pixel, 3 * x being the pixel's first byte; writing
  // through Row(y) keeps each row's start right whatever follows its 3 * width bytes.
  TBitmap bitmap(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      bitmap.Row(y)[3 * x] = blue;
      bitmap.Row(y)[3 * x + 1] = green;
      bitmap.Row(y)[3 * x + 2] = red;
    }
  return bitmap;
}

// Runs the task's side on a thread of its own while this (the user-interface)
// thread serves it, as a conversion does.
class Previewer : public ::testing::Test {
 protected:
  // The Qt test application must exist before any previewer creates a widget.
  void SetUp() override { TestApp(); }

  // Keeps this thread serving ui_ until the task finishes or 20 seconds pass; processEvents in the
  // predicate lets queued Qt events run between the loop's wake-ups.
  void RunTask(const std::function<void()>& task) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
      task();
      // Set before Wake, so that the predicate checked after waking reads true.
      done = true;
      ui_.Wake();
    });
    const bool finished = ui_.RunUntil(
        [&] {
          QCoreApplication::processEvents();
          return done.load();
        },
        std::chrono::seconds(20));
    // Joined before asserting, because ASSERT_TRUE returns on failure and destroying a joinable
    // std::thread calls std::terminate.
    worker.join();
    ASSERT_TRUE(finished);
  }

  // What the window looks like, read on the user-interface thread.
  struct TLook {
    // Defaults describe a missing window, so a Look taken after the window is gone reports Exists
    // and Visible as false.
    bool Exists = false, Visible = false, OnTop = false, Tool = false;
    QString Caption;
    QSize Size;
    QColor Pixel;
  };
  // Called from the task on the worker while the test thread serves ui_; look is returned only
  // after Invoke has run the lambda.
  TLook Look() {
    TLook look;
    ui_.Invoke([&look] {
      QWidget* window = PreviewerWindow();
      if (!window) return;
      look.Exists = true;
      look.Visible = window->isVisible();
      look.OnTop = window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
      // Compares the masked window type as a whole; testFlag(Qt::Tool) would also pass for other
      // types whose bits contain Tool's.
      look.Tool = (window->windowFlags() & Qt::WindowType_Mask) == Qt::Tool;
      look.Caption = window->windowTitle();
      look.Size = window->size();
      // The window is sized to the picture, so its bottom-right pixel is the picture's last pixel;
      // for 3x2 that is (2, 1).
      look.Pixel =
          window->grab().toImage().pixelColor(look.Size.width() - 1, look.Size.height() - 1);
    });
    return look;
  }

  TEventLoop ui_;
};

// Timestamps are in microseconds: 3723004005 is 1 h 2 min 3 s 4005 us, shown as 01:02:03.004 with
// the last 5 us dropped; 90000000000 is 90000 s, shown as 25:00:00.000, so hours run past 24;
// -1500000 is shown as -00:00:01.500.
TEST_F(Previewer, ShowsEachPictureCaptionedWithItsTime) {
  std::vector<TLook> looks;
  bool allShown = true;
  RunTask([&] {
    // Created on the worker thread, as a conversion creates it; leaving the lambda destroys it,
    // and the last check expects the window gone by then.
    TPreviewer previewer(ui_);
    struct TCase {
      std::int64_t PtsUs;
      std::uint8_t Red;
    };
    for (const TCase& c : {TCase{3723004005, 0x30}, TCase{90000000000, 0x60}, TCase{NoTime, 0x90},
                           TCase{-1500000, 0xc0}}) {
      const TBitmap picture = Picture(3, 2, 0x10, 0x20, c.Red);
      // && keeps any false that ShowFrame returned for an earlier frame.
      allShown = previewer.ShowFrame(picture, 7, c.PtsUs) && allShown;
      looks.push_back(Look());
    }
    // A larger picture resizes the window.
    const TBitmap big = Picture(64, 48, 0xff, 0, 0);
    allShown = previewer.ShowFrame(big, 8, 0) && allShown;
    looks.push_back(Look());
  });
  EXPECT_TRUE(allShown);
  ASSERT_EQ(looks.size(), 5u);
  const char* captions[] = {"01:02:03.004", "25:00:00.000", "N/A", "-00:00:01.500", "00:00:00.000"};
  const int reds[] = {0x30, 0x60, 0x90, 0xc0};
  for (std::size_t i = 0; i < looks.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(looks[i].Visible);
    EXPECT_TRUE(looks[i].OnTop);
    EXPECT_TRUE(looks[i].Tool);
    EXPECT_EQ(looks[i].Caption, QString::fromLatin1(captions[i]));
    // Only the first four frames are 3x2; the fifth is the 64x48 picture checked below.
    if (i < 4) {
      EXPECT_EQ(looks[i].Size, QSize(3, 2));
      // QColor takes red, green, blue: each case's red with Picture's green 0x20 and blue 0x10.
      EXPECT_EQ(looks[i].Pixel, QColor(reds[i], 0x20, 0x10));
    }
  }
  EXPECT_EQ(looks[4].Size, QSize(64, 48));
  EXPECT_EQ(looks[4].Pixel, QColor(0, 0, 0xff));
  // The task released its previewer: the window went with it.
  EXPECT_EQ(PreviewerWindow(), nullptr);
}

// Once the user has closed the window, every later ShowFrame returns false, does not reopen it and
// does not update it, and Closed() reports true.
TEST_F(Previewer, ClosedByTheUserItStaysClosedForTheTask) {
  std::vector<bool> answers;
  TLook afterClose, afterRefusal;
  bool closedFlag = false;
  RunTask([&] {
    TPreviewer previewer(ui_);
    const TBitmap picture = Picture(16, 8, 1, 2, 3);
    answers.push_back(previewer.ShowFrame(picture, 1, 0));
    // Runs on the user-interface thread, as a real click on the close button would.
    ui_.Invoke([] { PreviewerWindow()->close(); });  // the user's click on its close button
    afterClose = Look();
    answers.push_back(previewer.ShowFrame(picture, 2, 40000));
    answers.push_back(previewer.ShowFrame(picture, 3, 80000));
    afterRefusal = Look();
    closedFlag = previewer.Closed();
  });
  EXPECT_EQ(answers, (std::vector<bool>{true, false, false}));
  EXPECT_TRUE(closedFlag);
  EXPECT_FALSE(afterClose.Visible);
  EXPECT_FALSE(afterRefusal.Visible);                               // no window came back
  // Still the caption of the first frame at 0 us, not 00:00:00.040 or 00:00:00.080 from the two
  // refused frames.
  EXPECT_EQ(afterRefusal.Caption, QStringLiteral("00:00:00.000"));  // nor was it updated
  EXPECT_EQ(PreviewerWindow(), nullptr);
}

// A left press, a move by (30, 20) and a release at a point inside the picture are expected to
// move the window by exactly (30, 20).
TEST_F(Previewer, APressAnywhereDragsTheWindow) {
  QPoint moved;
  RunTask([&] {
    TPreviewer previewer(ui_);
    previewer.ShowFrame(Picture(40, 30, 0, 0, 0), 1, 0);
    ui_.Invoke([&moved] {
      QWidget* window = PreviewerWindow();
      const QPoint before = window->pos();
      const QPoint inside(25, 12);  // not the caption: the picture itself
      // Move and release add the same offset to both the local and the global position, so the
      // press point and the drag stay consistent.
      const QPoint pressedAt = window->mapToGlobal(inside);
      QMouseEvent press(QEvent::MouseButtonPress, inside, pressedAt, Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
      QApplication::sendEvent(window, &press);
      QMouseEvent move(QEvent::MouseMove, inside + QPoint(30, 20), pressedAt + QPoint(30, 20),
                       Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(window, &move);
      QMouseEvent release(QEvent::MouseButtonRelease, inside + QPoint(30, 20),
                          pressedAt + QPoint(30, 20), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(window, &release);
      // sendEvent delivers each event synchronously, so the window's position can be read right
      // after the release.
      moved = window->pos() - before;
    });
  });
  // Where the window manager cannot move it (as here), the window follows.
  EXPECT_EQ(moved, QPoint(30, 20));
}

TEST_F(Previewer, InstalledAsTheEnginesPreviewWindowFactory) {
  // Returns the factory it replaced; it is restored after the run so that later tests see the
  // engine's factory as it was.
  const TPreviewWindowFactory previous = InstallPreviewer(ui_);
  bool made = false, shown = false;
  RunTask([&] {
    std::unique_ptr<IPreviewWindow> window = NewPreviewWindow();
    // Checks that the engine's factory now makes TPreviewer objects, not merely some
    // IPreviewWindow.
    made = dynamic_cast<TPreviewer*>(window.get()) != nullptr;
    if (window) shown = window->ShowFrame(Picture(4, 4, 0, 0, 0), 1, 0);
  });
  // Restored only after RunTask has joined the worker, which was the thread using the factory.
  SetPreviewWindowFactory(previous);
  EXPECT_TRUE(made);
  EXPECT_TRUE(shown);
  EXPECT_EQ(PreviewerWindow(), nullptr);
  // A previewer that never showed anything needs no user-interface thread.
  { TPreviewer unused(ui_); }
}

}  // namespace
}  // namespace trovenix
