/*
 * Picks the preset and the wall size out of the settings that a write actually sent, for the
 * units' last_sent. Steps marked NotSent are skipped. When the same key was sent twice, the later
 * step replaces the earlier one.
 */
#include "server/fleet/SentValues.h"

#include <QString>

#include "protocol/control/ValueNames.h"

namespace server {

namespace {

// "4x2" for "4x2" and for its number "3"; the value as it is for anything else.
QString preset_caption(const QString& value) {
  bool number = false;
  const int n = value.toInt(&number);
  // A value that is not a number, or a number outside the caption table, passes through unchanged;
  // "4x2" fails toInt and stays "4x2".
  if (!number || n < 0 || n >= int(mosaic::kPresetCaptions.size())) return value;
  const std::string_view caption = mosaic::kPresetCaptions[std::size_t(n)];
  return QString::fromLatin1(caption.data(), qsizetype(caption.size()));
}

}  // namespace

SentValues sent_values(const WriteResult& result, const QDateTime& at) {
  SentValues sent;
  for (const settings::Step& step : result.settings) {
    if (step.delivery == settings::Delivery::NotSent) continue;
    const QString setting = QString::fromStdString(step.command.setting);
    const qsizetype eq = setting.indexOf('=');
    // A setting without '=' carries no value to record.
    if (eq < 0) continue;
    const QString key = setting.first(eq), value = setting.sliced(eq + 1);
    if (key == u"preset") sent.preset = SentValue{preset_caption(value), at};
    // The wall size is lowercased, so "4X2" is recorded as "4x2".
    if (key == u"size") sent.wall_size = SentValue{value.toLower(), at};
  }
  return sent;
}

}  // namespace server
