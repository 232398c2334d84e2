// The running window's door on the session bus: a later "trovenix FILE..."
// hands its files over through it instead of opening a window of its own.
// The window owns the well-known name OpenFilesService and serves
// OpenFilesMethod on OpenFilesPath; the method takes the absolute paths as
// byte arrays ("aay"), so that names that are not UTF-8 arrive as they are on
// the disk. A second window queues for the name, and takes it over when the
// first one ends.
#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <functional>
#include <string>
#include <vector>

namespace trovenix {

inline constexpr const char* OpenFilesService = "org.trovenix.Trovenix";
inline constexpr const char* OpenFilesPath = "/org/trovenix/Trovenix";
inline constexpr const char* OpenFilesInterface = "org.trovenix.Trovenix";
inline constexpr const char* OpenFilesMethod = "OpenFiles";
// The error a window that cannot take files now answers with.
inline constexpr const char* OpenFilesRefusedError = "org.trovenix.Trovenix.Error.Refused";

class TDBusOpenFiles final : public QDBusVirtualObject {
 public:
  // receive is given each call's paths, on the UI thread; it answers whether
  // the window took them.
  using TReceive = std::function<bool(std::vector<std::string> paths)>;
  TDBusOpenFiles(const QDBusConnection& connection, TReceive receive);
  // Lets go of the name and the object.
  ~TDBusOpenFiles() override;

  // Serves the object and asks for the name, queueing behind a window that
  // has it. False without a bus, or when the bus refuses both.
  bool Register();
  // This program owns the name now.
  bool OwnsName() const;

  QString introspect(const QString& path) const override;
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

 private:
  QDBusConnection connection_;
  TReceive receive_;
  bool objectRegistered_ = false;
  bool nameAsked_ = false;
};

}  // namespace trovenix
