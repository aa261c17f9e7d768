// The god list panel: one GodModel entry per god of the scene's campaign, shown a page at a time.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Template.h"

namespace fw {

template <class T>
class Fields;
class Button;
class GodWeaponManager;

class CreateGodModel : public Component {
  public:
    static constexpr float kEntryHeight = 850;  // each entry's slot in the list

    int Total = 0;              // entries, = the manager's GodTotal
    Ref<GodWeaponManager> GWM;  // found by name at the first frame
    Prefab Modelpre;            // the entry, "Prefabs/GodModel"
    int Visible = 2;            // entries on one page (scene)
    int First = 0;              // first entry shown, from 0

    Ref<Button> Previous, Next;  // the turn buttons, off at the list's ends (template)

    void Start() override;

    void DoScroll(int Pages);  // button: a page down (> 0) or up (< 0)

    static void Describe(Fields<CreateGodModel>& f);

  private:
    void ShowTurns();
    std::vector<Ref<GameObject>> entries_;
    float windowTop_ = 0;  // the page's top edge: the panel's place is the page's centre
};

}  // namespace fw
