#include "links/StepReport.h"

#include <QJsonObject>
#include <QStringList>

#include "links/ValueJson.h"

namespace links {

namespace {

// The value as read; an unreadable one as the unit sent it, which says more than null.
QJsonValue read_json(const cli::Value& value) {
  return value.readable ? json_of(value) : QJsonValue(text_of(value.text));
}

}  // namespace

QString state_of(const cli::Step& step) {
  const std::string_view name = cli::delivery_name(step.delivery);
  return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

QJsonArray json_of(const std::vector<cli::Step>& steps) {
  QJsonArray list;
  for (const cli::Step& step : steps) {
    QJsonObject entry{{"setting", text_of(step.command.setting)},
                      {"command", text_of(step.command.text)},
                      {"state", state_of(step)}};
    if (step.delivery == cli::Delivery::Differs && step.read)
      entry.insert("read", read_json(*step.read));
    list.append(entry);
  }
  return list;
}

QString differing_text(const std::vector<cli::Step>& steps) {
  QStringList parts;
  for (const cli::Step& step : steps) {
    if (step.delivery != cli::Delivery::Differs || !step.read) continue;
    parts << QStringLiteral("%1 reads back \"%2\"")
                 .arg(text_of(step.command.setting), text_of(step.read->text));
  }
  return parts.join(QStringLiteral("; "));
}

}  // namespace links
