#include "Discover.h"

#include <QJsonArray>
#include <QJsonObject>

#include "CommandLine.h"
#include "Output.h"
#include "UnitFinder.h"
#include "links/PlainAddress.h"
#include "links/ValueJson.h"

namespace cli {

namespace {

QString mode_name(int mode) {
  return mode == 0   ? QStringLiteral("static")
         : mode == 1 ? QStringLiteral("dhcp")
                     : QString::number(mode);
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
  const QCommandLineOption seconds{"seconds", "Seconds to listen for replies (default 1).", "S",
                                   "1"};
  parser.addOptions({seconds, common.json});
  QStringList operands;
  if (const auto done = parse_command_line(parser, arguments, operands)) return *done;
  if (!operands.isEmpty())
    return usage_error(command, QStringLiteral("unexpected argument \"%1\"").arg(operands.first()));
  QString error;
  const auto ms = milliseconds(parser, seconds, error);
  if (!ms) return usage_error(command, error);

  const FoundUnits units = find_units(command, *ms);

  QList<QStringList> rows = {{"MAC", "ADDRESS", "MASK", "GATEWAY", "MODE", "WEB", "TELNET",
                              "PRODUCT", "DESCRIPTION", "SERIAL", "FIRMWARE", "HARDWARE"}};
  QJsonArray list;
  for (const halvex::Discovery& unit : units) {
    const QString address = links::plain_address(unit.IPAddress),
                  mask = links::plain_address(unit.SubnetMask),
                  gateway = links::plain_address(unit.Gateway);
    // The unit's texts as bytes: shown() escapes what is not printable UTF-8.
    rows.append({shown(unit.MACText), shown(address), shown(mask), shown(gateway),
                 mode_name(unit.IPMode), QString::number(unit.WebPort),
                 QString::number(unit.TelnetPort), shown(unit.ProductName), shown(unit.Description),
                 shown(unit.SerialNo), shown(unit.FirmwareVersion), shown(unit.HardwareVersion)});
    list.append(QJsonObject{{"mac", links::text_of(unit.MACText)},
                            {"address", address},
                            {"mask", mask},
                            {"gateway", gateway},
                            {"mode", mode_name(unit.IPMode)},
                            {"web_port", unit.WebPort},
                            {"telnet_port", unit.TelnetPort},
                            {"product", links::text_of(unit.ProductName)},
                            {"description", links::text_of(unit.Description)},
                            {"serial", links::text_of(unit.SerialNo)},
                            {"firmware", links::text_of(unit.FirmwareVersion)},
                            {"hardware", links::text_of(unit.HardwareVersion)}});
  }
  if (parser.isSet(common.json))
    print_json(list);
  else
    print_table(rows);
  return kOk;
}

}  // namespace cli
