/*
 * Holds the open dialog's filter as one fixed text of description and pattern pairs separated by
 * "|", and turns such a text into name filters. NameFilters splits on "|", pairs each description
 * with the part after it, and rejoins that part's ";"-separated patterns with single blanks.
 */
#include "profiles/OpenDialogFilter.h"

#include <sstream>

#include "base/Text.h"

namespace trovenix {

const std::string& OpenDialogFilterText() {
  static const std::string text =
      "All Supported Files|*.avi;*.mpeg;*.mpg;*.mpa;*.m1v;*.mv2;*.wma;*.wmv;*.asf;*.asx;*.mov; "
      "*.qt;*.3gp;*.3g2;*.mp3;*.mp2;*.ogg;*.aac;*.mp4;*.m4a;*.rm;*.rmvb;*.ram;*.ra;*.vob; "
      "*.dat;*.cda;*.dv; *.dif;*.wav; *.au; *.aiff;*.mjpg; *.mjpeg;*.ac3; *.gif; *.swf; *.flv|"
      "3GPP Files (*.3gp)|*.3gp|"
      "3GPP2 Files (*.3g2)|*.3g2|"
      "AAC Files (*.aac)|*.aac|"
      "AC3 Files (*.ac3)|*.ac3|"
      "Audio CD Files (*.cda)|*.cda|"
      "AVI Files (*.avi)|*.avi|"
      "DV Video Files (*.dv, *.dif)|*.dv;*.dif|"
      "DVD VOB Files (*.vob)|*.vob|"
      "GIF Animated Files (*.gif)|*.gif|"
      "Macromedia Flash Files (*.flv, *.swf)|*.flv; *.swf|"
      "Monkey Audio Files (*.ape, *.cue)|*.ape;*.cue|"
      "MJpeg Video Files (*.mjpg, *.mjpeg)|*.mjpg; *.mjpeg|"
      "MP2 Files (*.mp2)|*.mp2|"
      "MP3 Files (*.mp3)|*.mp3|"
      "MPEG Files (*.mpeg, *.mpg, *.mpa, *.m1v, *.mv2)|*.mpeg;*.mpg;*.mpa;*.m1v;*.mv2|"
      "MPEG-4 Files (*.mp4)|*.mp4|"
      "MPEG-4 Audio Files (*.m4a, *.mp4)|*.m4a; *.mp4|"
      "Ogg Vorbis Files (*.ogg)|*.ogg|"
      "RealMedia Files (*.rm, *.rmvb, *.ram, *.ra)|*.rm; *.rmvb; *.ram; *.ra|"
      "QuickTime Files (*.mov, *.qt)|*.mov; *.qt|"
      "VCD DAT Files (*.dat)|*.dat|"
      "WAV Files (*.wav, *.au, *.aiff)|*.wav; *.au; *.aiff|"
      "Windows Media Files(*.wma, *.wmv, *.asf, *.asx)|*.wma;*.wmv;*.asf;*.asx|";
  return text;
}

std::vector<std::string> NameFilters(const std::string& filterText) {
  std::vector<std::string> parts;
  std::stringstream in(filterText);
  // The trailing "|" yields no empty last part, because getline stops at the end of input. A
  // description left without patterns is dropped by the loop's i + 1 bound.
  for (std::string part; std::getline(in, part, '|');) parts.push_back(part);
  std::vector<std::string> filters;
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::string patterns;
    std::stringstream list(parts[i + 1]);
    for (std::string pattern; std::getline(list, pattern, ';');) {
      pattern = Trim(pattern);
      if (pattern.empty()) continue;
      // "*.flv; *.swf" becomes "*.flv *.swf". Empty pieces, such as one from a doubled ";", are
      // skipped.
      patterns += (patterns.empty() ? "" : " ") + pattern;
    }
    // Qt reads the patterns from the last parentheses of the text.
    filters.push_back(parts[i] + " (" + patterns + ")");
  }
  return filters;
}

}  // namespace trovenix
