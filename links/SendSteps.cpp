#include "links/SendSteps.h"

#include "links/UnitSession.h"
#include "links/ValueJson.h"
#include "protocol/settings/ReplyLimits.h"

namespace links {

Task<bool> send_steps(UnitSession& session, std::vector<cli::Step>& steps,
                      std::optional<int> timeout_ms) {
  for (cli::Step& step : steps) {
    const cli::SettingCommand& command = step.command;
    if (!session.send(command.text)) co_return false;
    if (!command.ack) {
      step.delivery = cli::Delivery::Unconfirmed;
      continue;
    }
    step.delivery = cli::Delivery::InFlight;
    const std::optional<std::string> ack =
        co_await session.await_reply(*command.ack, cli::reply_limit_ms(command.text, timeout_ms));
    if (!ack) {
      if (cli::is_long_operation(command.text))
        session.add_to_error(
            QStringLiteral("; \"%1\" may still take effect").arg(text_of(command.text)));
      co_return false;
    }
    cli::confirm_written(steps);
    step.delivery = cli::Delivery::Acknowledged;
  }
  co_return true;
}

}  // namespace links
