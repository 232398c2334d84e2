#include "app/SkinManager.h"

#include <QApplication>
#include <QFile>

#include "app/SkinPalette.h"

namespace trovenix {
namespace {

std::optional<QString> ReadFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return QString::fromUtf8(file.readAll());
}

}  // namespace

QString TSkinManager::BuiltInTemplate() {
  return ReadFile(QStringLiteral(":/trovenix/skins/template.qss")).value_or(QString());
}

QString TSkinManager::BuiltInPalette(const std::string& source) {
  return ReadFile(QStringLiteral(":/trovenix/skins/%1.palette").arg(QString::fromStdString(source)))
      .value_or(QString());
}

std::optional<QString> TSkinManager::BuiltInSheet(const std::string& source) {
  const QString values = BuiltInPalette(source);
  if (values.isEmpty()) return std::nullopt;
  const std::optional<TSkinPalette> palette = TSkinPalette::Parse(values.toStdString());
  if (!palette) return std::nullopt;
  const TSkinSheet sheet = palette->Expand(BuiltInTemplate().toStdString());
  // A token left standing would make Qt drop the rule that holds it.
  if (!sheet.Unfilled.empty()) return std::nullopt;
  return QString::fromStdString(sheet.Text);
}

std::optional<QString> TSkinManager::ReadSheet(const TSkinEntry& entry) {
  if (entry.Internal) return BuiltInSheet(entry.Source);
  // Files in the skins folder are plain sheets, applied as they are.
  return ReadFile(QString::fromStdString(entry.Source));
}

QString TSkinManager::StyleSheet(const std::string& name) const {
  const std::optional<TSkinEntry> entry = catalogue_.Find(name);
  return entry ? ReadSheet(*entry).value_or(QString()) : QString();
}

void TSkinManager::Apply(const TSkinEntry& entry, const QString& sheet) {
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
    app->setStyleSheet(sheet);
  current_ = entry.Name;
}

bool TSkinManager::SetSkin(const std::string& name) {
  if (const std::optional<TSkinEntry> entry = catalogue_.Find(name)) {
    // An empty file is a valid skin (the plain look); a failed read is not.
    if (const std::optional<QString> sheet = ReadSheet(*entry)) {
      Apply(*entry, *sheet);
      return true;
    }
  }
  const std::optional<TSkinEntry> fallback = catalogue_.Find(TSkinCatalogue::DefaultSkin);
  if (fallback) Apply(*fallback, ReadSheet(*fallback).value_or(QString()));
  return false;
}

}  // namespace trovenix
