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

#include <algorithm>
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
    const QDBusReply<QString> address =
        QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
            QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
            QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")));
    if (address.isValid())
      bus_.emplace(
          QDBusConnection::connectToBus(address.value(), QStringLiteral("a11y-bus-reader")));
  }
  ~AccessibilityBus() { QDBusConnection::disconnectFromBus(QStringLiteral("a11y-bus-reader")); }

  bool connected() const { return bus_ && bus_->isConnected(); }

  std::optional<QVariant> call(const BusObject& object, const QString& interface,
                               const QString& method, const QVariantList& arguments = {}) {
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
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
      return std::nullopt;
    return reply.arguments().first();
  }

  // This program's entry in the registry. The window's bridge registers the program
  // shortly after start; the registry then announces a new child.
  std::optional<BusObject> find_application() {
    RegistryWatch watch;
    bus_->connect(kRegistry.service, kRegistry.path.path(),
                  QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("ChildrenChanged"),
                  &watch, SLOT(on_children_changed()));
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
    const auto reply = call(object, QStringLiteral("org.freedesktop.DBus.Properties"),
                            QStringLiteral("Get"), {kAccessible, QStringLiteral("Name")});
    return reply ? qvariant_cast<QDBusVariant>(*reply).variant().toString() : QString();
  }

  QString role_name(const BusObject& object) {
    const auto reply = call(object, kAccessible, QStringLiteral("GetRoleName"));
    return reply ? reply->toString() : QString();
  }

  bool selected(const BusObject& object) {
    const auto reply = call(object, kAccessible, QStringLiteral("GetState"));
    if (!reply) return false;
    const auto states = qdbus_cast<QList<uint>>(qvariant_cast<QDBusArgument>(*reply));
    return states.size() > 0 && (states[0] & (1u << kStateSelected)) != 0;
  }

 private:
  static constexpr int kStateSelected = 23;  // ATSPI_STATE_SELECTED

  std::optional<QDBusConnection> bus_;
};

// An object of the window's tree as the bus gives it.
struct Seen {
  QString role;
  QString name;
  BusObject object;
};

// Every object under `root`, without the entries of lists.
std::vector<Seen> accessible_tree(AccessibilityBus& bus, const BusObject& root) {
  std::vector<Seen> seen;
  std::vector<BusObject> pending{root};
  while (!pending.empty()) {
    const BusObject object = pending.back();
    pending.pop_back();
    seen.push_back({bus.role_name(object), bus.name(object), object});
    if (seen.back().role == QLatin1String("list")) continue;
    for (const BusObject& child : bus.children(object)) pending.push_back(child);
  }
  return seen;
}

// A drop-down list's entries as its first child, the list, holds them.
struct Entries {
  QString role;  // of the first child
  QStringList names;
  QList<int> selected;
};

Entries entries(AccessibilityBus& bus, const BusObject& list) {
  Entries found;
  const std::vector<BusObject> parts = bus.children(list);
  if (parts.empty()) return found;
  found.role = bus.role_name(parts.front());
  const std::vector<BusObject> items = bus.children(parts.front());
  for (std::size_t k = 0; k < items.size(); ++k) {
    found.names << bus.name(items[k]);
    if (bus.selected(items[k])) found.selected << static_cast<int>(k);
  }
  return found;
}

class AccessibilityBusTest : public ConsoleTest {
 protected:
  // The window shown and its tree read over the bus.
  std::vector<Seen> read_window() {
    EXPECT_TRUE(bus.connected()) << "no accessibility bus on the session bus";
    if (!bus.connected()) return {};
    window->show();
    std::optional<BusObject> application = bus.find_application();
    EXPECT_TRUE(application) << "the window's application never appeared on the bus";
    return application ? accessible_tree(bus, *application) : std::vector<Seen>{};
  }

  AccessibilityBus bus;
};

TEST_F(AccessibilityBusTest, ScreenReaderGetsTheNames) {
  control<QPushButton>("opt_image")->click();
  control<QComboBox>("cbo_ip_type")->setCurrentIndex(0);  // shows "STATIC"

  QSet<QString> seen;
  for (const Seen& object : read_window())
    seen.insert(object.role + QStringLiteral(": ") + object.name);
  const char* expected[] = {
      "combo box: Address Type",
      "combo box: MAC :",
      "combo box: Brightness OUT A",
      "combo box: Hue OUT D",
      "text: Hue OUT D",
      "text: IP Address",
      "check box: ALL IP (Brightness)",
      "push button: Reset (Contrast)",
      "push button: Search MAC",
      "text: Last reply chunk",
      "label: Selected unit: not connected",
  };
  for (const char* entry : expected) EXPECT_TRUE(seen.contains(QLatin1String(entry))) << entry;
}

// The device list, "Address Type" and a picture list give their entries, the current
// one selected, while their popups are closed.
TEST_F(AccessibilityBusTest, ScreenReaderReadsTheListEntries) {
  set_units(
      {QStringLiteral("10.77.0.11"), QStringLiteral("10.77.0.12"), QStringLiteral("10.77.0.13")},
      1);
  control<QComboBox>("cbo_ip_type")->setCurrentIndex(1);
  control<QComboBox>("cbo_image_bri(1)")->setCurrentIndex(37);

  const std::vector<Seen> tree = read_window();
  for (const char* object_name : {"cbo_ipaddr", "cbo_ip_type", "cbo_image_bri(1)"}) {
    SCOPED_TRACE(object_name);
    const auto* list = control<QComboBox>(object_name);
    const auto found = std::find_if(tree.begin(), tree.end(), [list](const Seen& object) {
      return object.role == QLatin1String("combo box") && object.name == list->accessibleName();
    });
    ASSERT_NE(found, tree.end());
    const Entries read = entries(bus, found->object);
    EXPECT_EQ(read.role, QStringLiteral("list"));
    QStringList texts;
    for (int k = 0; k < list->count(); ++k) texts << list->itemText(k);
    EXPECT_EQ(read.names, texts);
    EXPECT_EQ(read.selected, QList<int>{list->currentIndex()});
  }
}

}  // namespace

#include "test_accessibility_bus.moc"
