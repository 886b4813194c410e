/*
 * Prints the game's host calls to stderr through a callback handed to the in-process host;
 * BackButtonClicked also sets close_requested_, the flag the header's accessor lets the player
 * poll to know when to close.
 */
#include "player/desktop_host.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace player {

DesktopHost::DesktopHost()
    : host_(FakeHost::Options{true, false}, [this](std::string_view method) {
          if (method == "BackButtonClicked") {
              std::fprintf(stderr, "surgery: the back key on the title screen closes the player\n");
              close_requested_ = true;
          } else {
              std::fprintf(stderr, "surgery: host asked to %.*s (nothing to show on the desktop)\n",
                           static_cast<int>(method.size()), method.data());
          }
      }) {}

}  // namespace player
