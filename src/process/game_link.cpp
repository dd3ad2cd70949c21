/*
 * Holds the App's single link to the game: LinkGame replaces it at each attach, and GameLink
 * builds it from gameTarget when none exists yet.
 */
#include "process/game_link.hpp"

namespace tarnwick {

void LinkGame(App& app, const ProcessIdentity& game) {
  app.gameTarget.processId = game.id;
  app.gameTarget.processStartTime = game.startTime;
  app.gameLink = app.memory.Link(game);
}

ProcessLink& GameLink(App& app) {
  if (!app.gameLink) {
    app.gameLink = app.memory.Link({app.gameTarget.processId, app.gameTarget.processStartTime});
  }
  return *app.gameLink;
}

}  // namespace tarnwick
