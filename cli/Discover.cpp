#include "Discover.h"

#include <QJsonArray>
#include <QJsonObject>

#include "CommandLine.h"
#include "Output.h"
#include "UnitFinder.h"

namespace cli {

namespace {

QString mode_name(int mode) {
  return mode == 0 ? QStringLiteral("static") : mode == 1 ? QStringLiteral("dhcp") : QString::number(mode);
}

}  // namespace

int run_discover(const QStringList& arguments) {
  const QString command = arguments.first();
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Sends the discovery query by broadcast and to the group on every IPv4 interface that is up, "
      "and lists every unit that answers, once."));
  parser.addPositionalArgument(command, QStringLiteral("List the units on the network."), command);
  const CommonOptions common;
  const QCommandLineOption seconds{"seconds", "Seconds to listen for replies (default 1).", "S", "1"};
  parser.addOptions({seconds, common.json});
  QStringList operands;
  if (const auto done = parse_command_line(parser, arguments, operands)) return *done;
  if (!operands.isEmpty()) return usage_error(command, QStringLiteral("unexpected argument \"%1\"").arg(operands.first()));
  QString error;
  const auto ms = milliseconds(parser, seconds, error);
  if (!ms) return usage_error(command, error);

  const FoundUnits units = find_units(command, *ms);

  QList<QStringList> rows = {{"MAC", "ADDRESS", "MASK", "GATEWAY", "MODE", "WEB", "TELNET", "PRODUCT",
                              "DESCRIPTION", "SERIAL", "FIRMWARE", "HARDWARE"}};
  QJsonArray list;
  for (const halvex::Discovery& unit : units) {
    const QStringList row = {text_of(unit.MACText),         plain_address(unit.IPAddress),
                             plain_address(unit.SubnetMask), plain_address(unit.Gateway),
                             mode_name(unit.IPMode),         QString::number(unit.WebPort),
                             QString::number(unit.TelnetPort), text_of(unit.ProductName),
                             text_of(unit.Description),      text_of(unit.SerialNo),
                             text_of(unit.FirmwareVersion),  text_of(unit.HardwareVersion)};
    rows.append(row);
    list.append(QJsonObject{{"mac", row[0]},
                            {"address", row[1]},
                            {"mask", row[2]},
                            {"gateway", row[3]},
                            {"mode", row[4]},
                            {"web_port", unit.WebPort},
                            {"telnet_port", unit.TelnetPort},
                            {"product", row[7]},
                            {"description", row[8]},
                            {"serial", row[9]},
                            {"firmware", row[10]},
                            {"hardware", row[11]}});
  }
  if (parser.isSet(common.json)) print_json(list);
  else print_table(rows);
  return kOk;
}

}  // namespace cli
