// One entry of a decoration list: name in its quality colour, description, the four bonuses,
// the icon, and a button that chooses it (or says it is chosen or not owned).
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "progression/Decoration.h"

namespace fw {

template <class T>
class Fields;
class Button;
class DecorationManager;
class Image;
class Text;

class DecorationModel : public Component {
public:
    int Id = 0;                              // position within its type, from 1
    int Type = 0;                            // decoration type
    Ref<DecorationManager> DM;               // the manager that holds it
    Decoration MyDecoration;                 // copy taken by Ini, for the texts
    std::vector<Ref<Text>> T;                // every text under the entry, hierarchy order
    Ref<Text> BT;                            // the button's caption
    std::vector<Ref<Image>> I;               // every image under the entry; I[1] is the icon
    Ref<Button> B;                           // the choose button
    std::string ChooseText;                  // caption of an owned, unchosen entry (template)
    std::string ChosenText;                  // caption of the chosen entry (template)
    std::string LockedText;                  // caption of an entry not owned (template)
    std::string ChosenRefusal;               // said when the chosen entry is tapped (template)
    std::string LockedRefusal;               // said when an entry not owned is tapped (template)

    void Awake() override;
    void Update() override;

    void Ini(int _Type, int _Id, DecorationManager* _DM);
    void DoChange();

    static void Describe(Fields<DecorationModel>& f);

private:
    void SetText(std::size_t index, const std::string& text);
    void SetCaption(const std::string& text, Color color);
};

}  // namespace fw
