/*
 * Drives the preview player from the panel's buttons and the list selection, and reports the
 * player's state back through the view. The player's file-open, state and position events arrive
 * through callbacks set in the constructor. The end of a playback comes on the player thread and
 * is moved to the UI thread, and a generation counter drops an end that a later Play or Stop has
 * overtaken. The pause and stop marks record what the user asked for, so Play knows whether to
 * resume or reopen. Range marks act only while the selected file is the one playing.
 */
#include "app/PlaybackControls.h"

#include <filesystem>
#include <system_error>

#include "media/BmpFile.h"

namespace trovenix {
namespace {

// Strips spaces and tabs at both ends, and an all-blank text gives an empty string; for example, "
// /tmp/a\t" becomes "/tmp/a".
std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

TPlaybackControls::TPlaybackControls(TPlaybackServices services) : s_(std::move(services)) {
  // The three callbacks capture this, so the destructor clears them again.
  s_.Player.SetEvents({[this](std::int64_t d, int& w, int& h) { FileOpen(d, w, h); },
                       [this](TPlayState state) { State(state); },
                       [this](std::int64_t positionUs) {
                         positionUs_ = positionUs;
                         s_.View.ShowPosition(positionUs, durationUs_);
                       }});
}

TPlaybackControls::~TPlaybackControls() {
  // The player is closed first; only then are the events that point at this controller cleared.
  s_.Player.Close(true);
  s_.Player.SetEvents({});
}

bool TPlaybackControls::Exists(const std::string& path) const {
  // A supplied FileExists takes precedence, which lets tests fake the file system; otherwise a
  // file system error counts as not existing.
  if (s_.FileExists) return s_.FileExists(path);
  std::error_code error;
  return std::filesystem::exists(path, error);
}

void TPlaybackControls::SelectRow(int row, const std::string& fileName) {
  selectedRow_ = row;
  selectedFile_ = fileName;
  hasSelection_ = true;
  RangeChanged();
}

void TPlaybackControls::ClearSelection() {
  hasSelection_ = false;
  RangeChanged();
}

void TPlaybackControls::ButtonPlayClick() {
  if (s_.View.Converting() || !hasSelection_) return;
  // Without a display the message is shown once per controller, and later clicks return silently.
  if (s_.DisplayAvailable && !s_.DisplayAvailable()) {
    if (!noDisplayTold_) s_.Messages.Information(NoX11DisplayText);
    noDisplayTold_ = true;
    return;
  }
  // The libraries load on the first Play; when loading fails, nothing opens.
  if (!s_.Player.LibrariesLoaded() && !s_.Player.LoadLibraries(s_.LibraryFolder)) return;
  stoppedMark_ = false;
  // A Pause before anything played leaves only the mark: Play then opens
  // the file rather than toggling a player that has nothing open.
  if (pausedMark_ && playing_) {
    s_.Player.TogglePause();
    pausedMark_ = false;
    return;
  }
  pausedMark_ = false;
  OpenSelected();
}

void TPlaybackControls::OpenSelected() {
  s_.Player.Close(true);
  playing_ = false;
  // Raising the generation makes Ended ignore an end already posted for the previous playback.
  ++generation_;
  s_.View.ShowStill(false);
  // The duration stays unknown (-1) until FileOpen reports it.
  durationUs_ = -1;
  positionUs_ = 0;
  s_.View.ShowPosition(0, durationUs_);
  playingFile_ = selectedFile_;
  // On failure the still picture comes back and playing_ stays false, so Pause then only sets its
  // mark.
  if (s_.Player.Open(selectedFile_, s_.View.PlayWindow())) {
    playing_ = true;
  } else {
    s_.View.ShowStill(true);
  }
  RangeChanged();
}

void TPlaybackControls::PlaySelectedVideo1Click() {
  if (s_.View.Converting()) return;
  ButtonPlayClick();
}

void TPlaybackControls::ButtonPauseClick() {
  // After Stop, Pause does nothing until Play clears the stopped mark.
  if (s_.View.Converting() || stoppedMark_) return;
  if (!playing_) {
    pausedMark_ = true;
    return;
  }
  // The mark follows the player: a second click resumes and clears it, so
  // that the next Play does not pause again.
  pausedMark_ = !pausedMark_;
  s_.Player.TogglePause();
}

void TPlaybackControls::TogglePauseKey() {
  if (!playing_ || s_.View.Converting()) return;
  pausedMark_ = !pausedMark_;
  s_.Player.TogglePause();
}

void TPlaybackControls::ButtonStopPlayClick() {
  pausedMark_ = false;
  stoppedMark_ = true;
  s_.Player.Close(true);
  playing_ = false;
  ++generation_;
  s_.View.ShowStill(true);
  s_.View.ShowPosition(0, durationUs_);
  RangeChanged();
}

// The player's file-open event records the duration and hands the panel's size back through the
// out parameters.
void TPlaybackControls::FileOpen(std::int64_t durationUs, int& screenWidth, int& screenHeight) {
  durationUs_ = durationUs;
  screenWidth = s_.View.PlayWidth();
  screenHeight = s_.View.PlayHeight();
  s_.View.ShowPosition(0, durationUs_);
  RangeChanged();
}

void TPlaybackControls::State(TPlayState state) {
  // Only psEnd is acted on; every other state is ignored.
  if (state != TPlayState::psEnd) return;
  // On the player thread: only the quit request is made here; the window's
  // part waits for the UI thread.
  s_.Player.Close(false);
  // The generation is read here, on the player thread, so Ended can tell whether a Play or Stop
  // came after this end.
  const unsigned generation = generation_.load();
  s_.View.PostToUi([this, generation] { Ended(generation); });
}

void TPlaybackControls::Ended(unsigned generation) {
  // A later Play or Stop has already dealt with this playback.
  if (generation != generation_.load() || !playing_) return;
  playing_ = false;
  pausedMark_ = false;
  s_.View.ShowStill(true);
  // With a known duration the slider jumps to the end; with an unknown one it keeps the last
  // position shown.
  if (durationUs_ > 0) s_.View.ShowPosition(durationUs_, durationUs_);
  RangeChanged();
}

bool TPlaybackControls::SelectedPlays() const {
  // The comparison is by file name, so a row holding the same file as the one playing also counts.
  return playing_ && hasSelection_ && selectedFile_ == playingFile_;
}

void TPlaybackControls::ButtonSetStartClick() {
  MarkRange(true);
}

void TPlaybackControls::ButtonSetEndClick() {
  MarkRange(false);
}

void TPlaybackControls::MarkRange(bool start) {
  if (s_.View.Converting() || !SelectedPlays()) return;
  // Microseconds become milliseconds, and an unknown duration is passed as -1; for example, a
  // position of 12345678 us marks 12345 ms.
  const std::int64_t positionMs = positionUs_ / 1000;
  const std::int64_t durationMs = durationUs_ > 0 ? durationUs_ / 1000 : -1;
  const TCutRange old = s_.View.RowRange(selectedRow_);
  const TCutRange marked =
      start ? WithStartAt(old, positionMs, durationMs) : WithEndAt(old, positionMs, durationMs);
  // A start alone of a file of unknown length is no range yet.
  if (marked.Set()) s_.View.SetRowRange(selectedRow_, marked);
  RangeChanged();
}

void TPlaybackControls::RangeChanged() {
  // When the selected row is not the file playing, the slider shows no range.
  s_.View.ShowRange(SelectedPlays() ? s_.View.RowRange(selectedRow_) : TCutRange{}, durationUs_);
}

// Tag 10 sets volume 128, tag 9 sets 64 and tag 8 sets 0; any other tag changes nothing.
void TPlaybackControls::VolumeItemClick(int tag) {
  switch (tag) {
    case 10:
      s_.Player.SetAudioVolume(128);
      s_.View.SetVolumeGlyph("spkfull");
      break;
    case 9:
      s_.Player.SetAudioVolume(64);
      s_.View.SetVolumeGlyph("spkhalf");
      break;
    case 8:
      s_.Player.SetAudioVolume(0);
      s_.View.SetVolumeGlyph("spkmute");
      break;
    default:
      break;
  }
}

void TPlaybackControls::SeekTo(std::int64_t positionUs) {
  // Seeks only while a file is open, and a negative position is sent as 0.
  if (!playing_) return;
  s_.Player.Seek(positionUs < 0 ? 0 : positionUs);
}

std::string TPlaybackControls::SnapshotFileName(
    const std::string& folder, const std::string& sourceFile,
    const std::function<bool(const std::string&)>& exists) {
  // Example: folder /out and source /v/movie.mp4 give /out/movie.bmp, then /out/movie-1.bmp,
  // movie-2.bmp and so on until exists is false. A folder ending in / gets no second slash, and an
  // empty stem becomes "snapshot".
  const std::string stem = std::filesystem::path(sourceFile).stem().string();
  const std::string base = folder + (folder.empty() || folder.back() == '/' ? "" : "/") +
                           (stem.empty() ? "snapshot" : stem);
  std::string name = base + ".bmp";
  for (int n = 1; exists(name); ++n) name = base + "-" + std::to_string(n) + ".bmp";
  return name;
}

void TPlaybackControls::ButtonSnapshotClick() {
  if (s_.View.Converting() || !hasSelection_) return;
  const std::string folderText = s_.View.OutputFolderText();
  // An empty box asks for a folder and opens the browser instead of saving.
  if (folderText.empty()) {
    s_.Messages.Information(SelectOutputFolderText);
    s_.View.OpenFolderBrowser();
    return;
  }
  // The check uses the trimmed text, while the message quotes the text as it was typed.
  const std::string folder = Trimmed(folderText);
  std::error_code error;
  if (folder.empty() || !std::filesystem::is_directory(folder, error)) {
    s_.Messages.Information(MissingFolderText(folderText));
    s_.View.OpenFolderBrowser();
    return;
  }
  const std::string fileName =
      SnapshotFileName(folder, selectedFile_, [this](const std::string& p) { return Exists(p); });
  const TBitmap frame = s_.Player.CurrentFrame();
  // The player is paused around the sound only when a frame was taken and playback is running, and
  // it resumes afterwards.
  const bool pausedHere = frame.Width() > 0 && !pausedMark_ && playing_;
  if (pausedHere) s_.Player.TogglePause();
  s_.Sound.PlayAndWait();
  if (!SaveBitmapToBmp(frame, fileName))
    s_.Messages.Information("The snapshot could not be saved as \"" + fileName + "\".");
  if (pausedHere) s_.Player.TogglePause();
}

}  // namespace trovenix
