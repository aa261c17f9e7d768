// The keyboard's pause for a run: a press stops a running run and the next press sets going
// again only the time it stopped itself. A start panel, a pause panel, the 3-2-1 count or a
// result panel holds the time on its own; a press under one of them is ignored, so the run
// never moves behind a panel that says it stands still.
#pragma once

namespace fw {

class PauseKey {
public:
    // A press of the key. runUnderWay: the run is on and none of its own panels is open.
    void Press(bool runUnderWay);
    // A panel has taken the pause over (the pause button, a statistics page): the key no
    // longer owns it, so it cannot resume under that panel or its count.
    void Forget() { paused_ = false; }

private:
    bool paused_ = false;
};

}  // namespace fw
