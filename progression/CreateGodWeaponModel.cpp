/*
 * Builds a paged list of entries from the bag manager's GWB records. Start makes the manager load,
 * creates the entries, sizes the panel, fixes the page's top edge and shows the page at First.
 * DoScroll later moves by whole pages through the same pair of steps: ShowListPage, whose result
 * replaces First, then ShowTurns, which sets the buttons from it.
 */
#include "progression/CreateGodWeaponModel.h"

#include <algorithm>
#include <string>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/ui/PageTurn.h"
#include "platform/ui/Widgets.h"
#include "progression/GodWeaponBagManager.h"
#include "progression/GodWeaponModel.h"
#include "progression/ModelList.h"

namespace fw {
namespace {
const char* const kEntryTemplate = "Prefabs/GodWeaponModel";
const char* const kManagerObject = "GodWeaponBagManager";
}  // namespace

// ---- First frame

void CreateGodWeaponModel::Start() {
    GWBM = SceneLookup<GodWeaponBagManager>(kManagerObject);
    if (!Modelpre) Modelpre = Resources::LoadTemplate(kEntryTemplate);
    if (!GWBM || !Modelpre) {
        Log::Write("CreateGodWeaponModel: no GodWeaponBagManager in the scene or no template " +
                   std::string(kEntryTemplate));
        return;
    }
    // The panel may start before the bag manager's own first frame.
    GWBM->Load();
    // Read after Load, because the loop below indexes GWB up to this count.
    Total = GWBM->GWBTotal;
    for (int k = 1; k <= Total; ++k) {
        GameObject* entry = Instantiate(Modelpre, transform());
        GodWeaponModel* model = entry ? entry->GetComponent<GodWeaponModel>() : nullptr;
        if (!model) continue;
        model->Ini(k, GWBM->GWB[k], GWBM.Get());
        entries_.emplace_back(entry);
    }
    // Our rectangles have absolute sizes, so the width stays and the height spans the list.
    if (auto* rect = GetComponent<RectTransform>()) rect->size.y = static_cast<float>(Total) * kEntryHeight;
    // A scene value of 0 would give a window of no height.
    Visible = std::max(Visible, 1);
    // With Visible 3 the edge lies 1275 above localPosition.y (3 * 850 / 2).
    windowTop_ = transform().localPosition.y + static_cast<float>(Visible) * kEntryHeight * 0.5f;
    First = ShowListPage(transform(), entries_, First, Visible, kEntryHeight, windowTop_);
    ShowTurns();
}

// ---- Button handlers

void CreateGodWeaponModel::DoScroll(int Pages) {
    First =
        ShowListPage(transform(), entries_, Turned(First, Pages, Visible), Visible, kEntryHeight, windowTop_);
    ShowTurns();
}

void CreateGodWeaponModel::ShowTurns() {
    // First counts from 0, so First + Visible is the index just past the page: with 4 entries and
    // Visible 2 the end is reached at First 2.
    ShowTurnButtons(Previous.Get(), Next.Get(), First <= 0, First + Visible >= static_cast<int>(entries_.size()));
}

void CreateGodWeaponModel::Describe(Fields<CreateGodWeaponModel>& f) {
    f.Field("Previous", &CreateGodWeaponModel::Previous).Field("Next", &CreateGodWeaponModel::Next);
    f.Derived("Total", &CreateGodWeaponModel::Total)
        .Field("Modelpre", &CreateGodWeaponModel::Modelpre)
        .Field("Visible", &CreateGodWeaponModel::Visible)
        .Field("First", &CreateGodWeaponModel::First);
    f.Method("DoScroll", &CreateGodWeaponModel::DoScroll);
}

}  // namespace fw
