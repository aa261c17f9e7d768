#include "progression/CreateDecorationModel.h"

#include <algorithm>

#include "platform/engine/ComponentRegistry.h"
#include "platform/ui/PageTurn.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Widgets.h"
#include "progression/DecorationManager.h"
#include "progression/DecorationModel.h"

namespace fw {
namespace {
const char* const kManagerObject = "DecorationManager";
const char* const kEntryTemplate = "Prefabs/DecorationModel";
}  // namespace

// ---- First frame

void CreateDecorationModel::Start() {
    DM = SceneLookup<DecorationManager>(kManagerObject);
    if (!DM) {
        Log::Write("CreateDecorationModel: no " + std::string(kManagerObject) + " in the scene; the list stays empty");
        return;
    }
    // Type comes from a scene or an opener; one outside the table would read past it.
    RealTotal = DecorationManager::ValidType(Type) ? DM->RealTotal[Type] : 0;
    if (!DecorationManager::ValidType(Type))
        Log::Write("CreateDecorationModel: type " + NumberText::Int(Type) + " does not exist");
    if (Title && Type >= 1 && Type <= static_cast<int>(TypeTitles.size())) Title->text = TypeTitles[Type - 1];

    Modelpre = Resources::LoadTemplate(kEntryTemplate);
    const float height = static_cast<float>(RealTotal * kEntryHeight);
    for (int i = 1; i <= RealTotal && Modelpre; ++i) {
        GameObject* entry = Instantiate(Modelpre, transform());
        if (!entry) break;
        entry->transform().localPosition.y = height * 0.5f - (static_cast<float>(i) - 0.5f) * kEntryHeight;
        if (auto* model = entry->GetComponent<DecorationModel>()) model->Ini(Type, i, DM.Get());
    }
    if (auto* rect = GetComponent<RectTransform>()) rect->size = {0, height};
    Place();
}

// ---- Button actions

void CreateDecorationModel::Scroll(int entries) {
    // In floats: a console may scroll by any int, and the product could overflow one.
    Offset += static_cast<float>(entries) * kEntryHeight;
    Place();
}

void CreateDecorationModel::Describe(Fields<CreateDecorationModel>& f) {
    f.Field("Previous", &CreateDecorationModel::Previous).Field("Next", &CreateDecorationModel::Next);
    f.Field("Type", &CreateDecorationModel::Type)
        .Field("Title", &CreateDecorationModel::Title)
        .Field("TypeTitles", &CreateDecorationModel::TypeTitles)
        .Field("ViewTop", &CreateDecorationModel::ViewTop)
        .Field("ViewHeight", &CreateDecorationModel::ViewHeight)
        .Derived("RealTotal", &CreateDecorationModel::RealTotal)
        .Method("Scroll", &CreateDecorationModel::Scroll);
}

// ---- Helpers

// The list's top edge sits at the top of the visible area, raised by the scroll offset; the
// offset never goes past the last entry's bottom edge.
void CreateDecorationModel::Place() {
    const float height = static_cast<float>(RealTotal * kEntryHeight);
    const float last = std::max(0.f, height - ViewHeight);
    Offset = std::clamp(Offset, 0.f, last);
    ShowTurnButtons(Previous.Get(), Next.Get(), Offset <= 0, Offset >= last);
    transform().localPosition.y = ViewTop - height * 0.5f + Offset;
    // The engine clips nothing: an entry only partly inside the visible area would show under
    // the header or the footer, so only whole entries show.
    if (ViewHeight <= 0) return;
    constexpr float kSlack = 0.5f;
    const float listY = transform().localPosition.y;
    for (Transform* child : transform().Children()) {
        const float centre = listY + child->localPosition.y;
        const float top = centre + kEntryHeight * 0.5f, bottom = centre - kEntryHeight * 0.5f;
        child->gameObject().SetActive(top <= ViewTop + kSlack && bottom >= ViewTop - ViewHeight - kSlack);
    }
}

}  // namespace fw
