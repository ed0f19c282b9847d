/*
 * Turns each step's delivery into its state name and builds one JSON entry per step, with the read
 * value added only for a differing step that has one. It also joins the differing steps into one
 * message for an operator.
 */
#include "links/StepReport.h"

#include <QJsonObject>
#include <QStringList>

#include "links/ValueJson.h"

namespace links {

namespace {

// The value as read; an unreadable one as the unit sent it, which says more than null.
QJsonValue read_json(const settings::Value& value) {
  return value.readable ? json_of(value) : QJsonValue(text_of(value.text));
}

}  // namespace

QString state_of(const settings::Step& step) {
  const std::string_view name = settings::delivery_name(step.delivery);
  // delivery_name gives a view of 8-bit text, copied into the QString one character per byte.
  return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

QJsonArray json_of(const std::vector<settings::Step>& steps) {
  QJsonArray list;
  for (const settings::Step& step : steps) {
    QJsonObject entry{{"setting", text_of(step.command.setting)},
                      {"command", text_of(step.command.text)},
                      {"state", state_of(step)}};
    if (step.delivery == settings::Delivery::Differs && step.read)
      entry.insert("read", read_json(*step.read));
    list.append(entry);
  }
  return list;
}

QString differing_text(const std::vector<settings::Step>& steps) {
  QStringList parts;
  for (const settings::Step& step : steps) {
    // A differing step with no read value is skipped, so the message can be empty even when some
    // step differs.
    if (step.delivery != settings::Delivery::Differs || !step.read) continue;
    parts << QStringLiteral("%1 reads back \"%2\"")
                 .arg(text_of(step.command.setting), text_of(step.read->text));
  }
  return parts.join(QStringLiteral("; "));
}

}  // namespace links
