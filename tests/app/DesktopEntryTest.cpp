// The desktop entry offers the program for every kind of file the open
// dialog's "All Supported Files" takes, and hands the files on its command line.
#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QMimeDatabase>
#include <QStringList>

#include "profiles/MediaFolder.h"

namespace trovenix {
namespace {

// The values of the [Desktop Entry] group by key.
QMap<QString, QString> DesktopEntry() {
  QFile file(QStringLiteral(TROVENIX_DESKTOP_ENTRY));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
  QMap<QString, QString> values;
  bool inGroup = false;
  for (const QByteArray& raw : file.readAll().split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    if (line.startsWith(QLatin1Char('['))) inGroup = line == QStringLiteral("[Desktop Entry]");
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (inGroup && equals > 0) values[line.left(equals).trimmed()] = line.mid(equals + 1).trimmed();
  }
  return values;
}

TEST(DesktopEntry, StartsWithTheChosenFiles) {
  const QStringList exec = DesktopEntry().value(QStringLiteral("Exec")).split(QLatin1Char(' '));
  EXPECT_EQ(exec, (QStringList{QStringLiteral("trovenix"), QStringLiteral("%F")}));
}

// Each type the system's MIME database gives a supported extension is listed,
// or is a kind of one listed (file managers offer a program for the types
// its types include, as audio/ogg includes audio/x-vorbis+ogg).
TEST(DesktopEntry, ListsTheMediaTypesOfEverySupportedExtension) {
  const QStringList listed =
      DesktopEntry().value(QStringLiteral("MimeType")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
  ASSERT_FALSE(listed.isEmpty());
  const QMimeDatabase types;
  int known = 0;
  for (const std::string& extension : SupportedExtensions()) {
    const QString name = QStringLiteral("clip") + QString::fromStdString(extension);
    for (const QMimeType& type : types.mimeTypesForFileName(name)) {
      ++known;
      bool offered = false;
      for (const QString& entry : listed) offered = offered || type.inherits(entry);
      EXPECT_TRUE(offered) << name.toStdString() << " is " << type.name().toStdString()
                           << ", which the desktop entry does not list";
    }
  }
  // The database knows most of them (a system without one would pass unseen).
  EXPECT_GT(known, 20);
}

}  // namespace
}  // namespace trovenix
