/*
 * Fills one list entry from a God handed to Ini, which keeps its own copy and then writes texts
 * and pictures by their position under the object. The enums below tie each position to a meaning,
 * so they must follow the hierarchy order of the scene. IsIni tells whether Ini has run since
 * Awake.
 */
#include "progression/GodModel.h"

#include <string>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Widgets.h"

namespace fw {
namespace {
const char* const kHealthLabel = "生命:";
const char* const kDamageLabel = "伤害:";
const char* const kRangeSeparator = "~";
const char* const kExpLabel = "经验:";
const char* const kPowerLabel = "战斗力:";

enum Line { kName, kIntro, kHealth, kDamage, kExp, kPower };
enum Picture { kPicture = 1, kNotDefeatedMark = 3 };

void SetLine(std::vector<Ref<Text>>& texts, int line, const std::string& text) {
    // An entry with fewer texts than lines just leaves out the missing ones.
    if (line < static_cast<int>(texts.size()) && texts[line]) texts[line]->text = text;
}
}  // namespace

// ---- Creation

void GodModel::Awake() {
    IsIni = false;
}

// ---- Operations

void GodModel::Ini(const God& _MyGod) {
    MyGod = _MyGod;
    // Emptied first, because a second Ini would otherwise append the same widgets again behind the
    // old ones.
    T.clear();
    I.clear();
    for (Text* text : gameObject().GetComponentsInChildren<Text>()) T.emplace_back(text);
    for (Image* image : gameObject().GetComponentsInChildren<Image>()) I.emplace_back(image);

    SetLine(T, kName, MyGod.Name);
    SetLine(T, kIntro, MyGod.Intro);
    // Full health is shown, not the current Health that a battle lowers.
    SetLine(T, kHealth, kHealthLabel + NumberText::General(MyGod.MaxHealth));
    SetLine(T, kDamage,
            kDamageLabel + NumberText::General(MyGod.MinDamage) + kRangeSeparator +
                NumberText::General(MyGod.MaxDamage));
    SetLine(T, kExp, kExpLabel + NumberText::General(MyGod.Exp));
    SetLine(T, kPower, kPowerLabel + NumberText::General(MyGod.Power()));
    if (kPicture < static_cast<int>(I.size()) && I[kPicture]) I[kPicture]->sprite = MyGod.Spr;
    IsIni = true;
    if (MyGod.Kill && kNotDefeatedMark < static_cast<int>(I.size()) && I[kNotDefeatedMark])
        I[kNotDefeatedMark]->gameObject().SetActive(false);
}

void GodModel::Describe(Fields<GodModel>& f) {
    f.Field("IsIni", &GodModel::IsIni);
}

}  // namespace fw
