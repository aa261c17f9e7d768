// The mode choice: opens "Prefabs/ChooseGameMode" over the menu and hides the menu until it closes.
#pragma once

#include "foundation/PanelOpener.h"
#include "platform/engine/ComponentRegistry.h"

namespace fw {

class ChooseGameMode : public PanelOpener {
public:
    ChooseGameMode() : PanelOpener("Prefabs/ChooseGameMode") {}
    static void Describe(Fields<ChooseGameMode>& f) { DescribeOpener(f); }
};

}  // namespace fw
