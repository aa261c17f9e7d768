// One box slot: the box it holds, if any, and when that box was put in.
#pragma once

#include "platform/time/DateTime.h"

namespace fw {

struct OpenBox {
    int Id = 0;           // box type in the slot; 0 = empty
    int Ads = 0;          // advertisements watched since the box was put in
    bool Unlock = false;  // the slot can hold boxes
    DateTime StartTime;   // when the box was put in (local time)
};

}  // namespace fw
