// The window's names as a screen reader gets them: over the accessibility bus (AT-SPI
// on D-Bus), from the registry down through the window's accessible tree. Runs with a
// private session bus, the bus launcher and registry it starts, and an X server of its
// own (see CMakeLists.txt).
#include <QComboBox>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QDBusVariant>
#include <QEventLoop>
#include <QPushButton>
#include <QSet>
#include <QTimer>

#include <optional>

#include "ConsoleFixture.h"

namespace {

// An accessible object on the bus: its owner's bus name and its object path.
struct BusObject {
  QString service;
  QDBusObjectPath path;
};

const QDBusArgument& operator>>(const QDBusArgument& in, BusObject& object) {
  in.beginStructure();
  in >> object.service >> object.path;
  in.endStructure();
  return in;
}

const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const BusObject kRegistry{QStringLiteral("org.a11y.atspi.Registry"),
                          QDBusObjectPath(QStringLiteral("/org/a11y/atspi/accessible/root"))};
constexpr int kHangGuardMs = 10000;

// Counts the registry's announcements of a changed list of applications.
class RegistryWatch : public QObject {
  Q_OBJECT
 public:
  int changes = 0;
 signals:
  void changed();
 public slots:
  void on_children_changed() {
    ++changes;
    emit changed();
  }
};

// The accessibility bus and calls on it. The window answers on this same thread, so a
// call lets events run until its reply is in (the hang guard stops a lost one).
class AccessibilityBus {
 public:
  AccessibilityBus() {
    const QDBusReply<QString> address = QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"),
        QStringLiteral("GetAddress")));
    if (address.isValid())
      bus_.emplace(QDBusConnection::connectToBus(address.value(), QStringLiteral("a11y-bus-reader")));
  }
  ~AccessibilityBus() { QDBusConnection::disconnectFromBus(QStringLiteral("a11y-bus-reader")); }

  bool connected() const { return bus_ && bus_->isConnected(); }

  std::optional<QVariant> call(const BusObject& object, const QString& interface, const QString& method,
                               const QVariantList& arguments = {}) {
    QDBusMessage message =
        QDBusMessage::createMethodCall(object.service, object.path.path(), interface, method);
    message.setArguments(arguments);
    QDBusPendingCallWatcher watcher(bus_->asyncCall(message, kHangGuardMs));
    if (!watcher.isFinished()) {
      QEventLoop loop;
      QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
      loop.exec();
    }
    const QDBusMessage reply = watcher.reply();
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    return reply.arguments().first();
  }

  // This program's entry in the registry. The window's bridge registers the program
  // shortly after start; the registry then announces a new child.
  std::optional<BusObject> find_application() {
    RegistryWatch watch;
    bus_->connect(kRegistry.service, kRegistry.path.path(), QStringLiteral("org.a11y.atspi.Event.Object"),
                  QStringLiteral("ChildrenChanged"), &watch, SLOT(on_children_changed()));
    QEventLoop announced;
    QObject::connect(&watch, &RegistryWatch::changed, &announced, &QEventLoop::quit);
    QTimer::singleShot(kHangGuardMs, &announced, [&announced] { announced.exit(1); });
    for (;;) {
      const int changes_before = watch.changes;
      for (const BusObject& candidate : children(kRegistry))
        if (name(candidate) == QCoreApplication::applicationName()) return candidate;
      if (watch.changes == changes_before && announced.exec() != 0) return std::nullopt;
    }
  }

  std::vector<BusObject> children(const BusObject& object) {
    std::vector<BusObject> found;
    const auto reply = call(object, kAccessible, QStringLiteral("GetChildren"));
    if (!reply) return found;
    const QDBusArgument array = qvariant_cast<QDBusArgument>(*reply);
    array.beginArray();
    while (!array.atEnd()) {
      BusObject child;
      array >> child;
      found.push_back(child);
    }
    array.endArray();
    return found;
  }

  QString name(const BusObject& object) {
    const auto reply = call(object, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                            {kAccessible, QStringLiteral("Name")});
    return reply ? qvariant_cast<QDBusVariant>(*reply).variant().toString() : QString();
  }

  QString role_name(const BusObject& object) {
    const auto reply = call(object, kAccessible, QStringLiteral("GetRoleName"));
    return reply ? reply->toString() : QString();
  }

 private:
  std::optional<QDBusConnection> bus_;
};

using AccessibilityBusTest = ConsoleTest;

TEST_F(AccessibilityBusTest, ScreenReaderGetsTheNames) {
  AccessibilityBus bus;
  ASSERT_TRUE(bus.connected()) << "no accessibility bus on the session bus";
  window->show();
  control<QPushButton>("opt_image")->click();
  control<QComboBox>("cbo_ip_type")->setCurrentIndex(0);  // shows "STATIC"

  std::optional<BusObject> application = bus.find_application();
  ASSERT_TRUE(application) << "the window's application never appeared on the bus";

  // Every (role, name) under the application.
  QSet<QString> seen;
  std::vector<BusObject> pending{*application};
  while (!pending.empty()) {
    const BusObject object = pending.back();
    pending.pop_back();
    seen.insert(bus.role_name(object) + QStringLiteral(": ") + bus.name(object));
    for (const BusObject& child : bus.children(object)) pending.push_back(child);
  }
  const char* expected[] = {
      "combo box: Address Type",        "combo box: MAC :",
      "combo box: Brightness OUT A",    "combo box: Hue OUT D",
      "text: Hue OUT D",                "text: IP Address",
      "check box: ALL IP (Brightness)", "push button: Reset (Contrast)",
      "push button: Search MAC",
  };
  for (const char* entry : expected) EXPECT_TRUE(seen.contains(QLatin1String(entry))) << entry;
}

}  // namespace

#include "test_accessibility_bus.moc"
