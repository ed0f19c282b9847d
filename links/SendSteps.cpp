#include "links/SendSteps.h"

#include "links/UnitSession.h"
#include "links/ValueJson.h"
#include "protocol/settings/ReplyLimits.h"

namespace links {

namespace {

// The command's own answer, where it has one.
Task<bool> await_answer(UnitSession& session, const settings::SettingCommand& command,
                        std::optional<int> timeout_ms) {
  if (!command.ack) co_return true;
  const std::optional<std::string> ack = co_await session.await_reply(
      *command.ack, settings::reply_limit_ms(command.text, timeout_ms));
  if (!ack && settings::is_long_operation(command.text))
    session.add_to_error(
        QStringLiteral("; \"%1\" may still take effect").arg(text_of(command.text)));
  co_return ack.has_value();
}

// The setting's value read back, where the protocol has a read for it; as long as its
// command's answer is awaited (a unit at work on a power switch is slow to answer both).
Task<bool> await_read_back(UnitSession& session, settings::Step& step,
                           std::optional<int> timeout_ms) {
  const settings::StatusRead* read = settings::confirming_read(step.command);
  if (!read) {
    if (step.command.ack) step.delivery = settings::Delivery::Acknowledged;
    co_return true;
  }
  if (!session.send(read->query)) co_return false;
  const std::optional<std::string> line = co_await session.await_reply(
      *read->reply, settings::reply_limit_ms(step.command.text, timeout_ms));
  if (line) settings::take_read_back(step, *read, *line);
  co_return line.has_value();
}

}  // namespace

Task<bool> send_steps(UnitSession& session, std::vector<settings::Step>& steps,
                      std::optional<int> timeout_ms) {
  for (settings::Step& step : steps) {
    if (!session.send(step.command.text)) co_return false;
    step.delivery = settings::Delivery::Unconfirmed;
    const bool answered = co_await await_answer(session, step.command, timeout_ms);
    if (!answered) co_return false;
    const bool read = co_await await_read_back(session, step, timeout_ms);
    if (!read) co_return false;
  }
  co_return true;
}

}  // namespace links
