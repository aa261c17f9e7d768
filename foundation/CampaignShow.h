// The campaign list: opens "Prefabs/CampaignShow" over the menu and hides the menu until it closes.
#pragma once

#include "foundation/PanelOpener.h"
#include "platform/engine/ComponentRegistry.h"

namespace fw {

class CampaignShow : public PanelOpener {
public:
    CampaignShow() : PanelOpener("Prefabs/CampaignShow") {}
    static void Describe(Fields<CampaignShow>& f) { DescribeOpener(f); }
};

}  // namespace fw
