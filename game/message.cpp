// The held message: the run stands still while it is shown; input waits for the next events.
#include "game/message.h"

#include <string>

#include "game/events.h"

namespace sorvane {

void ShowMessage(Game& g, TextId firstLine, TextId secondLine) {
  Label& msg = g.form.LMsg;
  msg.caption = std::string(Text(g, firstLine)) + g.state.CrLf + std::string(Text(g, secondLine));
  msg.visible = true;
  DoEvents(g);
  Sleep(g, kMessageMs);
  msg.visible = false;
}

}  // namespace sorvane
