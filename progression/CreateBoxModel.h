// Fills the box strip: one entry per slot, a box entry for an unlocked slot and a locked entry
// showing its unlock rule otherwise. The engine draws no scrolling views, so the strip shows
// `Visible` entries side by side and turns an entry at a time.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Template.h"

namespace fw {

template <class T>
class Fields;
class Button;
class BoxManager;
class ExpManager;
class GameObject;

class CreateBoxModel : public Component {
  public:
    static constexpr float kStripPitch = 750;        // content length per slot of the scrolling strip
    static constexpr float kStripShortening = 1.3f;  // slots' worth the strip is shorter than its slots

    Ref<BoxManager> BM;                    // set in the scene, else the one on "BoxManager"
    Ref<ExpManager> EM;                    // set in the scene, else the one on "ExpManager"; may be absent
    Prefab Modelpre;                       // "Prefabs/BoxModel"
    Prefab LockedModelpre;                 // "Prefabs/LockedBoxModel"
    float Pitch = 340;                     // distance between shown entries (scene)
    int Visible = 3;                       // entries shown at once (scene)
    int Shown = 0;                         // the first shown entry, from 0
    std::vector<Ref<GameObject>> Entries;  // slot i is Entries[i - 1]

    Ref<Button> Previous, Next;  // the turn buttons, off at the list's ends (template)

    void Start() override;

    void DoTurn(int step);  // button: moves the strip by step entries, kept on the list

    static void Describe(Fields<CreateBoxModel>& f);

  private:
    void Layout();
};

}  // namespace fw
