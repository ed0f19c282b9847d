/*
 * Maps each event kind to the name the store, the API and the stream use, and back, through the
 * one table kEventKinds.
 */
#include "server/store/EventKind.h"

#include <cstddef>

namespace server {

namespace {

constexpr bool in_enum_order() {
  for (std::size_t i = 0; i < kEventKinds.size(); ++i)
    if (kEventKinds[i].kind != EventKind(i)) return false;
  return true;
}
// This check fails the build if a kind is added or moved out of step with its enum value, which
// the lookup below depends on.
static_assert(in_enum_order(), "kEventKinds lists each kind at its enum value");

}  // namespace

// Indexes the table by the enum's value, so EventKind::Mqtt (7) gives "mqtt".
QString event_kind_name(EventKind kind) { return kEventKinds[std::size_t(kind)].name.toString(); }

std::optional<EventKind> event_kind_named(QStringView name) {
  // A plain scan of the eight entries; the comparison is exact, so "Link" finds nothing.
  for (const EventKindName& known : kEventKinds)
    if (known.name == name) return known.kind;
  return std::nullopt;
}

}  // namespace server
