#pragma once
// The kinds of event the history holds, and the one table of their names. A name is what
// the file stores, what the API shows and filters by and what the stream carries, so a
// kind is added here, once: the store, the fleet, the controllers and the OpenAPI document
// all take it from this table. Qt Core only.
#include <QString>
#include <QStringView>
#include <array>
#include <optional>

namespace server {

enum class EventKind {
  Link,       // a unit's link came up or went down
  Address,    // a known unit answered at a new address
  Write,      // a client changed something: settings, units, walls, schedules
  Discovery,  // the discovery search found a new unit
  Access,     // a sign-in, a sign-out, or an address refused after failed tokens
  Alert,      // a webhook's delivery or failure
  Schedule,   // a schedule's run
  Mqtt,       // the MQTT broker connected, lost or refused, or a command from it refused
};

struct EventKindName {
  EventKind kind;
  QStringView name;
};

// Every kind, in the enum's order, with its name.
inline constexpr std::array<EventKindName, 8> kEventKinds = {{
    {EventKind::Link, u"link"},
    {EventKind::Address, u"address"},
    {EventKind::Write, u"write"},
    {EventKind::Discovery, u"discovery"},
    {EventKind::Access, u"access"},
    {EventKind::Alert, u"alert"},
    {EventKind::Schedule, u"schedule"},
    {EventKind::Mqtt, u"mqtt"},
}};

// "link" for EventKind::Link.
QString event_kind_name(EventKind kind);
// The kind of that name, exactly as the table spells it; nothing for any other text.
std::optional<EventKind> event_kind_named(QStringView name);

}  // namespace server
