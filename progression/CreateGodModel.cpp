/*
 * Builds a vertical list of entries from the manager's G records and shows it a page at a time.
 * Start finds the manager and the template, creates and initialises the entries, sizes the panel
 * and shows the page at First. Start and DoScroll both store what ShowListPage returns in First
 * and then call ShowTurns, which must come second because it reads First.
 */
#include "progression/CreateGodModel.h"

#include <algorithm>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/ui/PageTurn.h"
#include "platform/ui/Widgets.h"
#include "progression/GodModel.h"
#include "progression/GodWeaponManager.h"
#include "progression/ModelList.h"

namespace fw {
namespace {
const char* const kEntryTemplate = "Prefabs/GodModel";
const char* const kManagerObject = "GodWeaponManager";
}  // namespace

// ---- First frame

void CreateGodModel::Start() {
    GWM = SceneLookup<GodWeaponManager>(kManagerObject);
    if (!Modelpre) Modelpre = Resources::LoadTemplate(kEntryTemplate);
    if (!GWM || !Modelpre) {
        Log::Write("CreateGodModel: no GodWeaponManager in the scene or no template " +
                   std::string(kEntryTemplate));
        return;
    }
    Total = GWM->GodTotal;
    // G is read from 1 to GodTotal; slot 0 is not used here.
    for (int k = 1; k <= Total; ++k) {
        GameObject* entry = Instantiate(Modelpre, transform());
        GodModel* model = entry ? entry->GetComponent<GodModel>() : nullptr;
        // An entry without the model stays out of entries_, so the paging end is measured on
        // entries_.size() and not on Total.
        if (!model) continue;
        model->Ini(GWM->G[k]);
        entries_.emplace_back(entry);
    }
    // Our rectangles have absolute sizes, so the width stays and the height spans the list.
    if (auto* rect = GetComponent<RectTransform>()) rect->size.y = static_cast<float>(Total) * kEntryHeight;
    Visible = std::max(Visible, 1);
    // Half a page above the panel's own position: with Visible 2 the edge lies 850 above
    // localPosition.y.
    windowTop_ = transform().localPosition.y + static_cast<float>(Visible) * kEntryHeight * 0.5f;
    First = ShowListPage(transform(), entries_, First, Visible, kEntryHeight, windowTop_);
    ShowTurns();
}

// ---- Button handlers

void CreateGodModel::DoScroll(int Pages) {
    First =
        ShowListPage(transform(), entries_, Turned(First, Pages, Visible), Visible, kEntryHeight, windowTop_);
    ShowTurns();
}

void CreateGodModel::ShowTurns() {
    // With 5 entries and Visible 2, the end is reached at First 3, since 3 + 2 >= 5.
    ShowTurnButtons(Previous.Get(), Next.Get(), First <= 0, First + Visible >= static_cast<int>(entries_.size()));
}

void CreateGodModel::Describe(Fields<CreateGodModel>& f) {
    f.Field("Previous", &CreateGodModel::Previous).Field("Next", &CreateGodModel::Next);
    f.Derived("Total", &CreateGodModel::Total)
        .Field("Modelpre", &CreateGodModel::Modelpre)
        .Field("Visible", &CreateGodModel::Visible)
        .Field("First", &CreateGodModel::First);
    f.Method("DoScroll", &CreateGodModel::DoScroll);
}

}  // namespace fw
