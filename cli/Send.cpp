/*
 * Sends one raw command text to one unit and prints its reply lines. Checks come in order: the
 * text, then --quiet-ms, then the unit operand, then an address (found by discovery for a MAC).
 * The send runs as a coroutine through run_task in its own event loop. Failures to reach the unit
 * exit with kUnitFailed, bad operands with kUsage.
 */
#include "Send.h"

#include <QJsonArray>
#include <QJsonObject>

#include "CommandLine.h"
#include "Output.h"
#include "RunTasks.h"
#include "Targets.h"
#include "links/CommandText.h"
#include "links/UnitSession.h"
#include "links/ValueJson.h"

namespace cli {

namespace {

// Sends the text and gathers every reply line until the unit is quiet; nothing, with
// `error` set, when the text cannot be sent.
links::Task<std::optional<std::vector<std::string>>> send_text(QString address, int timeout_ms,
                                                               std::string text, int quiet_ms,
                                                               QString& error) {
  // `error` is written through a reference across suspensions, so the caller's QString must
  // outlive the task; run_task runs it to its end before returning.
  links::UnitSession session(address, timeout_ms);
  const bool opened = co_await session.open();
  // send is tried only on an opened session. Either failure leaves the reason in the session's
  // error.
  if (!opened || !session.send(text)) {
    error = session.error();
    co_return std::nullopt;
  }
  // collect gathers reply lines until the unit has been silent for quiet_ms, and the session is
  // closed before the lines are handed back.
  std::vector<std::string> replies = co_await session.collect(quiet_ms);
  co_await session.close();
  co_return replies;
}

}  // namespace

int run_send(const QStringList& arguments) {
  const QString command = arguments.first();
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Sends one command line (CR LF is added) and prints every reply line that comes back until "
      "the unit has been quiet for a moment."));
  parser.addPositionalArgument(
      command, QStringLiteral("UNIT: an IPv4 address or a MAC. TEXT: the command, e.g. RPOW."),
      command + QStringLiteral(" UNIT TEXT"));
  const CommonOptions common;
  const QCommandLineOption quiet{
      "quiet-ms", "Milliseconds of silence that end the replies (default 500).", "MS", "500"};
  parser.addOptions({quiet, common.timeout, common.seconds, common.json});
  QStringList operands;
  if (const auto done = parse_command_line(parser, arguments, operands)) return *done;
  // Exactly two operands: the unit, then the command text as one argument.
  if (operands.size() != 2)
    return usage_error(command, QStringLiteral("name one unit and one command text"));
  const QString text = operands[1];
  if (!links::is_command_text(text))
    return usage_error(command,
                       QStringLiteral("the command text must be 1 to %1 printable ASCII characters")
                           .arg(links::kMaxCommand));
  bool quiet_ok = false;
  // A non-number or a value outside 1..60000 is refused; for example "0" or "abc" both stop here.
  const int quiet_ms = parser.value(quiet).toInt(&quiet_ok);
  if (!quiet_ok || quiet_ms < 1 || quiet_ms > 60000)
    return usage_error(command, QStringLiteral("--quiet-ms takes 1 to 60000 milliseconds"));
  UnitOptions units;
  // Only the one unit operand is parsed; send takes no --parallel.
  if (!read_unit_options(command, parser, common, {operands[0]}, units)) return kUsage;
  complete_targets(command, units.targets, units.search_ms, false);
  const Target& target = units.targets.front();
  // A MAC the search did not find, or an address it refused, is reported and ends the call before
  // any connection.
  if (!has_address(command, target)) return kUnitFailed;

  QString error;
  const auto sent =
      run_task(send_text(target.address, units.reply_ms(), text.toStdString(), quiet_ms, error));
  if (!sent) {
    report(command, target.given + QStringLiteral(": ") + error);
    return kUnitFailed;
  }
  const std::vector<std::string>& replies = *sent;

  if (parser.isSet(common.json)) {
    QJsonArray lines;
    // JSON holds each line as text_of gives it. The plain output below passes each line through
    // shown() so control characters reach the terminal escaped.
    for (const std::string& line : replies) lines.append(links::text_of(line));
    print_json(QJsonObject{{"unit", target.given}, {"sent", text}, {"replies", lines}});
  } else {
    for (const std::string& line : replies) print_line(shown(line));
  }
  return kOk;
}

}  // namespace cli
