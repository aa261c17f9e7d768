// One advertisement request, owned by the screen that offers the bonus. The advertisement player
// raises IsShow when an advertisement shown for it has finished; the screen grants its bonus and
// lowers the flag. Held through std::shared_ptr: the player keeps only a weak_ptr, so a screen
// destroyed while its advertisement plays is simply no longer there to be raised.
#pragma once

namespace fw {

struct AdState {
    bool IsShow = false;      // raised by the player when the advertisement finished
    bool IsComplete = false;  // declared beside IsShow; not used by the game
};

}  // namespace fw
