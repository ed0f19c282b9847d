// The event kinds' one table of names: each name is the text that files written before the
// kinds had a type hold and that API clients filter by, so it must not change; a name
// reads back as its kind, and any other text as none.
#include <QString>
#include <set>

#include <gtest/gtest.h>

#include "server/store/EventKind.h"

namespace server {
namespace {

TEST(EventKinds, EachNameIsTheStoredTextAndReadsBackAsItsKind) {
  const struct {
    EventKind kind;
    const char* name;
  } cases[] = {
      {EventKind::Link, "link"},         {EventKind::Address, "address"},
      {EventKind::Write, "write"},       {EventKind::Discovery, "discovery"},
      {EventKind::Access, "access"},     {EventKind::Alert, "alert"},
      {EventKind::Schedule, "schedule"}, {EventKind::Mqtt, "mqtt"},
  };
  ASSERT_EQ(std::size(cases), kEventKinds.size());
  std::set<QString> names;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(event_kind_name(c.kind), QString::fromLatin1(c.name));
    EXPECT_EQ(event_kind_named(QString::fromLatin1(c.name)), c.kind);
    names.insert(event_kind_name(c.kind));
  }
  EXPECT_EQ(names.size(), kEventKinds.size());
}

TEST(EventKinds, AnyOtherTextNamesNoKind) {
  for (const char* text :
       {"", "reboot", "Link", "WRITE", " link", "link ", "links", "lin", "alert\n"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(event_kind_named(QString::fromLatin1(text)), std::nullopt);
  }
  EXPECT_EQ(event_kind_named(QStringView(u"link\0", 5)), std::nullopt);
}

}  // namespace
}  // namespace server
