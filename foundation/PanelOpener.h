// A menu button that opens one panel template over the menu and hides the menu until the
// panel's UIController closes it. CampaignShow and ChooseGameMode are this with their templates.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Template.h"

namespace fw {

template <class T>
class Fields;

class PanelOpener : public Component {
public:
    Ref<Transform> CanvasTrans;              // the UI root the panel goes under
    Ref<GameObject> UI;                      // the menu group hidden behind the panel
    Prefab Pre;                              // the panel template, loaded at the first frame

    void Start() override;

    void DoOpen();

protected:
    explicit PanelOpener(const char* panelTemplate) : panelTemplate_(panelTemplate) {}

    // The fields and the action, registered under the opener's own class.
    template <class T>
    static void DescribeOpener(Fields<T>& f) {
        f.Field("CanvasTrans", static_cast<Ref<Transform> T::*>(&PanelOpener::CanvasTrans))
            .Field("UI", static_cast<Ref<GameObject> T::*>(&PanelOpener::UI))
            .Method("DoOpen", static_cast<void (T::*)()>(&PanelOpener::DoOpen));
    }

private:
    const char* panelTemplate_;
};

}  // namespace fw
