/*
 * Serves one bus method on a virtual object. Register first serves the object, then queues for the
 * well-known name. handleMessage checks each incoming call's interface, member and signature,
 * decodes the byte-array paths and hands them to the receive callback. It answers with an empty
 * reply when the callback takes the paths, and with an error otherwise. The destructor gives back
 * only what Register obtained, as the two flags record. OwnsName compares the name's current owner
 * with this connection's unique name, so a queued window can tell whether it has become the first
 * in line.
 */
#include "app/DBusOpenFiles.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <optional>

namespace trovenix {
namespace {

// The paths of an "aay" argument; nothing when the argument is another type.
std::optional<std::vector<std::string>> PathsOf(const QDBusMessage& message) {
  // Only a single argument with the signature aay is accepted; anything else makes handleMessage
  // answer with InvalidArgs.
  if (message.signature() != QStringLiteral("aay") || message.arguments().size() != 1)
    return std::nullopt;
  const QVariant value = message.arguments().front();
  std::vector<std::string> paths;
  // A marshalled argument arrives unparsed as a QDBusArgument and is read element by element; each
  // path keeps its raw bytes, including bytes that are not UTF-8.
  if (value.canConvert<QDBusArgument>()) {
    const QDBusArgument argument = value.value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
      QByteArray path;
      argument >> path;
      paths.emplace_back(path.constData(), static_cast<std::size_t>(path.size()));
    }
    argument.endArray();
  } else {
    // Qt hands a list it knows as such.
    for (const QByteArray& path : value.value<QList<QByteArray>>())
      paths.emplace_back(path.constData(), static_cast<std::size_t>(path.size()));
  }
  return paths;
}

}  // namespace

TDBusOpenFiles::TDBusOpenFiles(const QDBusConnection& connection, TReceive receive)
    : connection_(connection), receive_(std::move(receive)) {}

TDBusOpenFiles::~TDBusOpenFiles() {
  if (!connection_.isConnected()) return;
  // Unregistering the service gives up the name, or drops the place in the queue, so the next
  // queued window can take over.
  if (nameAsked_) connection_.unregisterService(QString::fromLatin1(OpenFilesService));
  if (objectRegistered_) connection_.unregisterObject(QString::fromLatin1(OpenFilesPath));
}

bool TDBusOpenFiles::Register() {
  if (!connection_.isConnected()) return false;
  // The object first: whoever sees the name finds it served.
  if (!objectRegistered_)
    objectRegistered_ = connection_.registerVirtualObject(QString::fromLatin1(OpenFilesPath), this);
  if (!objectRegistered_) return false;
  QDBusConnectionInterface* bus = connection_.interface();
  if (!bus) return false;
  const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus->registerService(
      QString::fromLatin1(OpenFilesService), QDBusConnectionInterface::QueueService,
      QDBusConnectionInterface::DontAllowReplacement);
  // A request that was only queued counts as asked too, so the destructor withdraws it; the flag
  // stays false only when the call fails or the answer is ServiceNotRegistered.
  nameAsked_ = reply.isValid() && reply.value() != QDBusConnectionInterface::ServiceNotRegistered;
  return nameAsked_;
}

bool TDBusOpenFiles::OwnsName() const {
  if (!connection_.isConnected() || !connection_.interface()) return false;
  const QDBusReply<QString> owner =
      connection_.interface()->serviceOwner(QString::fromLatin1(OpenFilesService));
  // baseService is this connection's unique bus name, so the comparison holds only while the bus
  // lists this connection as the owner of the name.
  return owner.isValid() && owner.value() == connection_.baseService();
}

QString TDBusOpenFiles::introspect(const QString&) const {
  return QStringLiteral(
             "  <interface name=\"%1\">\n"
             "    <method name=\"%2\">\n"
             "      <arg name=\"paths\" type=\"aay\" direction=\"in\"/>\n"
             "    </method>\n"
             "  </interface>\n")
      .arg(QString::fromLatin1(OpenFilesInterface), QString::fromLatin1(OpenFilesMethod));
}

bool TDBusOpenFiles::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
  if (message.type() != QDBusMessage::MethodCallMessage) return false;
  // A call that gives no interface is accepted as well, because D-Bus lets a caller leave the
  // interface out.
  if (message.interface() != QString::fromLatin1(OpenFilesInterface) &&
      !message.interface().isEmpty())
    return false;
  if (message.member() != QString::fromLatin1(OpenFilesMethod)) return false;
  std::optional<std::vector<std::string>> paths = PathsOf(message);
  if (!paths) {
    connection.send(message.createErrorReply(
        QDBusError::InvalidArgs, QStringLiteral("%1 takes one array of byte arrays (aay)")
                                     .arg(QString::fromLatin1(OpenFilesMethod))));
    return true;
  }
  // When there is no callback, or the callback answers false, the sender gets the Refused error
  // and can tell that the window did not take the files.
  const bool taken = receive_ && receive_(std::move(*paths));
  if (taken)
    connection.send(message.createReply());
  else
    connection.send(message.createErrorReply(QString::fromLatin1(OpenFilesRefusedError),
                                             QStringLiteral("The window is closing")));
  // The answer is true for every call to this member, refused or malformed ones included, because
  // a reply has already been sent for it.
  return true;
}

}  // namespace trovenix
