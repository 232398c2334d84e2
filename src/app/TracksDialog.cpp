/*
 * Builds a fixed-layout dialog with two checkable track lists and a burn-in list, fills them from
 * a source's tracks, and turns the checks back into a track choice. ShowTracks rebuilds the rows
 * with signals blocked and hands the given choice to Check, which sets the boxes and the burn
 * index. Every later user change runs FollowChecks, which keeps the burned subtitle unchecked and
 * disabled and decides whether OK is enabled. OK passes Choice() to the stored callback, and
 * Choice writes a field only where the checks differ from the format's own pick. Track numbers
 * throughout are 1-based list positions, not the tracks' own numbers.
 */
#include "app/TracksDialog.h"

#include <QFileInfo>
#include <QSignalBlocker>
#include <set>
#include <vector>

#include "app/Form1Ui.h"
#include "engine/TrackNumbers.h"

namespace trovenix {
namespace {

constexpr int DialogWidth = 600;
constexpr int DialogHeight = 490;
constexpr int SoundHeight = 130;
constexpr int SubtitleHeight = 150;

// Sets the accessible name and hands the same widget back, so a widget can be created, named and
// stored in one expression.
template <typename T>
T* Named(T* widget, const QString& name) {
  widget->setAccessibleName(name);
  return widget;
}

// A column of a track list; one of no width takes what is left.
struct TColumn {
  QString Caption;
  int Width = 0;
};

// A list of tracks with check boxes under its caption, from top down.
QTreeWidget* TrackList(QWidget& parent, const QString& caption, const QString& name,
                       const std::vector<TColumn>& columns, int top, int height) {
  // The caption is 20 pixels high at top and the list starts 22 pixels below it; both span the
  // dialog less an 8-pixel margin on each side, and the label is the list's buddy.
  auto* label = Named(new QLabel(caption, &parent), caption);
  label->setGeometry(8, top, DialogWidth - 16, 20);
  auto* list = Named(new QTreeWidget(&parent), name);
  QStringList captions;
  for (const TColumn& column : columns) captions << column.Caption;
  // The column count comes from the captions, so the header, the widths below and the cells filled
  // in ShowTracks all use the same column indexes.
  list->setColumnCount(static_cast<int>(captions.size()));
  list->setHeaderLabels(captions);
  list->setRootIsDecorated(false);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setGeometry(8, top + 22, DialogWidth - 16, height);
  // Only positive widths are applied here; a column given no width is skipped.
  for (int c = 0; c < static_cast<int>(columns.size()); ++c)
    if (columns[static_cast<std::size_t>(c)].Width > 0)
      list->setColumnWidth(c, columns[static_cast<std::size_t>(c)].Width);
  label->setBuddy(list);
  return list;
}

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

// Returns the 1-based positions of rows whose box in column 0 is checked, leaving out position
// except. The default 0 matches no row, since positions start at 1. Example: rows 0 and 2 checked
// with except 3 give {1}.
std::set<int> Checked(const QTreeWidget& list, int except = 0) {
  std::set<int> numbers;
  for (int i = 0; i < list.topLevelItemCount(); ++i)
    if (list.topLevelItem(i)->checkState(0) == Qt::Checked && i + 1 != except)
      numbers.insert(i + 1);
  return numbers;
}

// The set is already sorted, so the numbers reach TrackNumbersText in ascending order.
std::string NumbersText(const std::set<int>& numbers) {
  TTrackNumbers list;
  list.Numbers.assign(numbers.begin(), numbers.end());
  return TrackNumbersText(list);
}

}  // namespace

TTracksDialog::TTracksDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
  setWindowTitle(QStringLiteral("Audio and Subtitle Tracks"));
  // The font comes from the parent when there is one, and its size is forced to
  // DesignFontPointSize, because all geometry below is in fixed pixels.
  QFont shown = parent ? parent->font() : font();
  shown.setPointSize(DesignFontPointSize);
  setFont(shown);
  setModal(true);
  setFixedSize(DialogWidth, DialogHeight);

  labelSource_ = Named(new QLabel(this), QStringLiteral("Source"));
  labelSource_->setGeometry(8, 8, DialogWidth - 16, 20);

  // The layout runs top down: each list takes 22 pixels for its caption, then its height, then a
  // 10-pixel gap. So the sound caption is at 34, the subtitle caption at 34 + 22 + 130 + 10 = 196,
  // and the burn-in row at 378.
  int top = 34;
  listSound_ =
      TrackList(*this, QStringLiteral("Sound tracks to convert:"), QStringLiteral("Sound tracks"),
                {{QStringLiteral("Track"), 70},
                 {QStringLiteral("Language"), 90},
                 {QStringLiteral("Codec"), 110},
                 {QStringLiteral("Channels"), 80},
                 {QStringLiteral("Title")}},
                top, SoundHeight);

  top += 22 + SoundHeight + 10;
  listSubtitles_ = TrackList(*this, QStringLiteral("Subtitle tracks to keep:"),
                             QStringLiteral("Subtitle tracks"),
                             {{QStringLiteral("Track"), 70},
                              {QStringLiteral("Language"), 90},
                              {QStringLiteral("Kind"), 110},
                              {QStringLiteral("Title"), 120},
                              {QStringLiteral("Forced"), 60},
                              {QStringLiteral("File")}},
                             top, SubtitleHeight);

  top += 22 + SubtitleHeight + 10;
  const QString burnCaption = QStringLiteral("Burn in:");
  auto* burnLabel = Named(new QLabel(burnCaption, this), burnCaption);
  burnLabel->setGeometry(8, top, 70, 24);
  comboBurn_ = Named(new QComboBox(this), QStringLiteral("Burn in"));
  comboBurn_->setGeometry(80, top, DialogWidth - 88, 24);
  comboBurn_->setToolTip(
      QStringLiteral("Draw one subtitle track into the pictures, so that every player shows it"));
  burnLabel->setBuddy(comboBurn_);

  labelNote_ = Named(new QLabel(this), QStringLiteral("Note"));
  labelNote_->setWordWrap(true);
  labelNote_->setGeometry(8, top + 30, DialogWidth - 16, 40);
  labelNote_->setText(QStringLiteral(
      "Checked tracks are converted in this order. A container that holds one sound track (AVI, "
      "MP3) takes the first checked one; subtitles it cannot hold are left out."));

  // The buttons sit 8 pixels above the bottom edge, at 490 - 8 - 26 = 456. OK and Cancel are
  // right-aligned 90-pixel buttons with 8-pixel gaps.
  const int buttonTop = DialogHeight - 8 - 26;
  buttonUsual_ = Named(new QPushButton(QStringLiteral("Format's Choice"), this),
                       QStringLiteral("Format's Choice"));
  buttonUsual_->setToolTip(QStringLiteral("Check the tracks the output format takes by itself"));
  buttonUsual_->setGeometry(8, buttonTop, 130, 26);
  buttonOk_ = Named(new QPushButton(QStringLiteral("OK"), this), QStringLiteral("OK"));
  buttonOk_->setGeometry(DialogWidth - 8 - 90 - 8 - 90, buttonTop, 90, 26);
  buttonOk_->setDefault(true);
  buttonCancel_ = Named(new QPushButton(QStringLiteral("Cancel"), this), QStringLiteral("Cancel"));
  buttonCancel_->setGeometry(DialogWidth - 8 - 90, buttonTop, 90, 26);

  // An empty choice makes Check fall back to the format's own pick for both lists.
  connect(buttonUsual_, &QPushButton::clicked, this, [this] { Check({}); });
  // The callback receives the choice before the dialog closes. With no callback, OK only accepts.
  connect(buttonOk_, &QPushButton::clicked, this, [this] {
    if (chosen_) chosen_(Choice());
    accept();
  });
  connect(buttonCancel_, &QPushButton::clicked, this, &QDialog::reject);
  // itemChanged fires for check-box clicks as well as text changes, so every check re-runs
  // FollowChecks. ShowTracks and Check block these signals while they set rows.
  connect(listSound_, &QTreeWidget::itemChanged, this, [this] { FollowChecks(); });
  connect(listSubtitles_, &QTreeWidget::itemChanged, this, [this] { FollowChecks(); });
  connect(comboBurn_, &QComboBox::currentIndexChanged, this, [this] { FollowChecks(); });
}

void TTracksDialog::ShowTracks(const std::string& source, const TSourceTracks& tracks,
                               const TTrackChoice& choice, bool everyTrackUsual,
                               std::function<void(const TTrackChoice&)> chosen) {
  everyTrackUsual_ = everyTrackUsual;
  chosen_ = std::move(chosen);
  // The label shows only the file name; the tooltip keeps the full path.
  labelSource_->setText(QFileInfo(Text(source)).fileName());
  labelSource_->setToolTip(Text(source));
  {
    const QSignalBlocker quietSound(listSound_);
    const QSignalBlocker quietSubtitles(listSubtitles_);
    const QSignalBlocker quietBurn(comboBurn_);
    listSound_->clear();
    listSubtitles_->clear();
    comboBurn_->clear();
    // Index 0 is "None", so subtitle row i lands at combo index i + 1. The burn index therefore
    // equals the subtitle's 1-based position, which is how Check, FollowChecks and Choice all read
    // it.
    comboBurn_->addItem(QStringLiteral("None"));
    for (const TSourceTrack& track : tracks.Sound) {
      auto* item = new QTreeWidgetItem(listSound_);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setText(0, QString::number(track.Number));
      item->setText(1, Text(track.Language));
      item->setText(2, Text(track.Codec));
      item->setText(3, QString::number(track.Channels));
      item->setText(4, Text(track.Title));
    }
    for (const TSourceTrack& track : tracks.Subtitles) {
      auto* item = new QTreeWidgetItem(listSubtitles_);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setText(0, QString::number(track.Number));
      item->setText(1, Text(track.Language));
      item->setText(2, track.Picture ? QStringLiteral("picture") : QStringLiteral("text"));
      item->setToolTip(2, Text(track.Codec));
      item->setText(3, Text(track.Title));
      item->setText(4, track.Forced ? QStringLiteral("forced") : QString());
      item->setText(5, QFileInfo(Text(track.File)).fileName());
      item->setToolTip(5, Text(track.File));
      // Example: track 3, language "eng", a text track titled "Commentary" with no file gives "3 -
      // eng (text) Commentary".
      QString entry = QString::number(track.Number);
      if (!track.Language.empty()) entry += QStringLiteral(" - ") + Text(track.Language);
      entry += track.Picture ? QStringLiteral(" (picture)") : QStringLiteral(" (text)");
      if (!track.Title.empty()) entry += QStringLiteral(" ") + Text(track.Title);
      if (!track.File.empty())
        entry += QStringLiteral(", ") + QFileInfo(Text(track.File)).fileName();
      comboBurn_->addItem(entry);
    }
  }
  Check(choice);
  // The dialog is centred on the parent's frame. With no parent it keeps the position Qt gives it.
  if (parentWidget()) {
    const QRect frame = parentWidget()->frameGeometry();
    move(frame.center() - QPoint(width() / 2, height() / 2));
  }
  // open() returns at once. The choice arrives later through chosen_ when OK is clicked, not as a
  // return value.
  open();
  raise();
  activateWindow();
}

void TTracksDialog::Check(const TTrackChoice& choice) {
  const QSignalBlocker quietSound(listSound_);
  const QSignalBlocker quietSubtitles(listSubtitles_);
  const QSignalBlocker quietBurn(comboBurn_);
  // An empty Audio field means the format's pick: every row when everyTrackUsual_, else only the
  // first. Otherwise the parsed list decides, and text that fails to parse leaves every box
  // unchecked.
  const auto audio = ParseTrackNumbers(choice.Audio, false);
  for (int i = 0; i < listSound_->topLevelItemCount(); ++i) {
    const bool taken =
        choice.Audio.empty() ? everyTrackUsual_ || i == 0 : audio && audio->Takes(i + 1);
    listSound_->topLevelItem(i)->setCheckState(0, taken ? Qt::Checked : Qt::Unchecked);
  }
  const auto subtitles = ParseTrackNumbers(choice.Subtitles, true);
  for (int i = 0; i < listSubtitles_->topLevelItemCount(); ++i) {
    // An empty Subtitles field checks every row only when the format takes every track and nothing
    // is burned; otherwise it checks none.
    const bool taken = choice.Subtitles.empty() ? everyTrackUsual_ && choice.Burn == 0
                                                : subtitles && subtitles->Takes(i + 1);
    listSubtitles_->topLevelItem(i)->setCheckState(0, taken ? Qt::Checked : Qt::Unchecked);
  }
  // A burn index outside 1..count-1 falls back to 0, which is "None". Example: Burn 5 with three
  // subtitles (combo count 4) shows None.
  comboBurn_->setCurrentIndex(choice.Burn > 0 && choice.Burn < comboBurn_->count() ? choice.Burn
                                                                                   : 0);
  // The signals were blocked above, so FollowChecks is called directly to apply the burn rule and
  // set OK's state.
  FollowChecks();
}

void TTracksDialog::FollowChecks() {
  // Blocking the subtitle list stops setCheckState and setDisabled from re-entering this method
  // through itemChanged.
  const QSignalBlocker quiet(listSubtitles_);
  const int burned = comboBurn_->currentIndex();
  for (int i = 0; i < listSubtitles_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = listSubtitles_->topLevelItem(i);
    // Only the row at the burned position is unchecked and disabled. Every other row is enabled
    // again, which undoes an earlier burn pick.
    const bool drawn = i + 1 == burned;
    if (drawn) item->setCheckState(0, Qt::Unchecked);
    item->setDisabled(drawn);
  }
  // OK needs at least one checked sound track, unless the source has no sound tracks.
  buttonOk_->setEnabled(listSound_->topLevelItemCount() == 0 || !Checked(*listSound_).empty());
}

TTrackChoice TTracksDialog::Choice() const {
  TTrackChoice choice;
  // The format's own sound pick is every track when everyTrackUsual_, else track 1 alone, and
  // nothing when there are no tracks. Checks that match it leave Audio empty.
  const int soundCount = listSound_->topLevelItemCount();
  const std::set<int> sound = Checked(*listSound_);
  std::set<int> usualSound;
  for (int i = 1; i <= (everyTrackUsual_ ? soundCount : std::min(soundCount, 1)); ++i)
    usualSound.insert(i);
  // Example with three tracks and everyTrackUsual_ false: {1} leaves Audio empty, {1,3} gives
  // NumbersText's text, and {1,2,3} gives "all". An empty set also leaves Audio empty; OK is
  // disabled in that case unless the list is empty.
  if (sound != usualSound && !sound.empty())
    choice.Audio = static_cast<int>(sound.size()) == soundCount ? "all" : NumbersText(sound);

  const int subtitleCount = listSubtitles_->topLevelItemCount();
  // currentIndex is -1 only for an empty combo. Either way, any value below 1 becomes 0, meaning
  // no burn.
  choice.Burn = comboBurn_->currentIndex() > 0 ? comboBurn_->currentIndex() : 0;
  // The burned position is left out of the kept subtitles. With a burn, the kept count is
  // therefore always below subtitleCount, and "all" cannot be written.
  const std::set<int> subtitles = Checked(*listSubtitles_, choice.Burn);
  std::set<int> usualSubtitles;
  if (everyTrackUsual_ && choice.Burn == 0)
    for (int i = 1; i <= subtitleCount; ++i) usualSubtitles.insert(i);
  // With a burn, the field is always written, as "none" when nothing else is kept. Without a burn,
  // it is written only when the checks differ from the format's pick: all rows when
  // everyTrackUsual_, else none.
  if (choice.Burn > 0 || subtitles != usualSubtitles) {
    if (subtitles.empty())
      choice.Subtitles = "none";
    else if (static_cast<int>(subtitles.size()) == subtitleCount)
      choice.Subtitles = "all";
    else
      choice.Subtitles = NumbersText(subtitles);
  }
  return choice;
}

}  // namespace trovenix
