/*
 * Turns an Outcome into the text it shows, and has the View show a message box only for failures
 * that carry a message.
 */
#include "shell/outcome.hpp"

#include "shell/view.hpp"

namespace tarnwick {

std::string OutcomeMessage(const Outcome& outcome) {
  if (!outcome.message) return std::string();
  std::string text = FormatText(*outcome.message, outcome.args);
  return outcome.showsReason ? WithReason(std::move(text), outcome.cause.reason()) : text;
}

void View::ReportOutcome(const Outcome& outcome) {
  if (outcome.failed() && outcome.message) ShowMessage(OutcomeMessage(outcome));
}

}  // namespace tarnwick
