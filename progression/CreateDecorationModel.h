// The list panel of one decoration type: one DecorationModel entry per decoration of the type,
// stacked from the top of the visible area, moved one entry at a time by the scroll buttons.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Template.h"

namespace fw {

template <class T>
class Fields;
class Button;
class DecorationManager;
class Text;

class CreateDecorationModel : public Component {
public:
    static constexpr int kEntryHeight = 850;  // canvas units per entry

    int Type = 1;                            // decoration type listed, 1 to 4 (set by OpenSelect)
    Ref<DecorationManager> DM;               // on the object "DecorationManager"
    int RealTotal = 0;                       // entries in the list
    Prefab Modelpre;                         // entry template "Prefabs/DecorationModel"
    Ref<Text> Title;                         // panel title, shows TypeTitles[Type - 1]
    std::vector<std::string> TypeTitles;     // one title per type (set in the template)
    float ViewTop = 0;                       // top edge of the visible area, in the parent's units
    float ViewHeight = 0;                    // height of the visible area
    float Offset = 0;                        // how far the list is scrolled up

    Ref<Button> Previous, Next;  // the turn buttons, off at the list's ends (template)

    void Start() override;

    void Scroll(int entries);                // > 0 shows later entries, < 0 earlier ones

    static void Describe(Fields<CreateDecorationModel>& f);

private:
    void Place();
};

}  // namespace fw
