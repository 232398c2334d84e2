/*
 * Sends the paths to an already running window with a blocking D-Bus method call. It sorts the
 * answer into three outcomes: taken, no window to take them, or refused.
 */
#include "app/OpenFilesHandOver.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QMetaType>

#include "app/DBusOpenFiles.h"

namespace trovenix {

THandOver HandOverPaths(const QDBusConnection& connection, const std::vector<std::string>& paths,
                        int timeoutMs) {
  if (!connection.isConnected()) return THandOver::NoWindow;
  QDBusMessage call = QDBusMessage::createMethodCall(
      QString::fromLatin1(OpenFilesService), QString::fromLatin1(OpenFilesPath),
      QString::fromLatin1(OpenFilesInterface), QString::fromLatin1(OpenFilesMethod));
  // Nothing is started for the name: only a window that runs takes files.
  call.setAutoStartService(false);
  // Each path travels as a byte array rather than a string, so the bytes of the name pass
  // unchanged.
  QDBusArgument list;
  list.beginArray(QMetaType::fromType<QByteArray>());
  for (const std::string& path : paths)
    list << QByteArray(path.data(), static_cast<qsizetype>(path.size()));
  list.endArray();
  call << QVariant::fromValue(list);
  const QDBusMessage reply = connection.call(call, QDBus::BlockWithGui, timeoutMs);
  if (reply.type() == QDBusMessage::ReplyMessage) return THandOver::Taken;
  // Both error names mean nobody owns the name, so this start opens its own window; any other
  // error, a timeout included, counts as refused.
  if (QDBusError(reply).type() == QDBusError::ServiceUnknown ||
      reply.errorName() == QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner"))
    return THandOver::NoWindow;
  return THandOver::Refused;
}

}  // namespace trovenix
