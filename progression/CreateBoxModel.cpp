/*
 * Builds the strip once at the first frame, then only moves and hides what it built. Start finds
 * the managers and templates, creates an entry for each slot and passes it its slot number or
 * unlock text. Layout then works out positions, visibility and turn buttons from Shown, and DoTurn
 * changes Shown and runs it again. If Start gives up early, Entries stays empty and Layout has
 * nothing to place.
 */
#include "progression/CreateBoxModel.h"

#include <algorithm>
#include <string>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/World.h"
#include "platform/ui/PageTurn.h"
#include "platform/ui/Widgets.h"
#include "progression/BoxManager.h"
#include "progression/BoxModel.h"
#include "progression/ExpManager.h"
#include "progression/LockedBox.h"

namespace fw {
namespace {
const char* const kManagerObject = "BoxManager";
const char* const kExpObject = "ExpManager";
const char* const kEntryTemplate = "Prefabs/BoxModel";
const char* const kLockedTemplate = "Prefabs/LockedBoxModel";
}  // namespace

// ---- First frame

void CreateBoxModel::Start() {
    // References already set are kept. Only BM and the two templates are required; a missing EM is
    // passed on to the entries as null.
    if (!BM) BM = SceneLookup<BoxManager>(kManagerObject);
    if (!EM) EM = SceneLookup<ExpManager>(kExpObject);
    if (!Modelpre) Modelpre = Resources::LoadTemplate(kEntryTemplate);
    if (!LockedModelpre) LockedModelpre = Resources::LoadTemplate(kLockedTemplate);
    if (!BM) {
        Log::Write("CreateBoxModel: no BoxManager in the scene; no box slots");
        return;
    }
    if (!Modelpre || !LockedModelpre) {
        Log::Write(std::string("CreateBoxModel: the entry ") + kEntryTemplate + " or " + kLockedTemplate +
                   " is missing");
        return;
    }
    Entries.clear();
    for (int i = 1; i <= BM->TotalOB; ++i) {
        const bool unlocked = BM->OB[i].Unlock;
        GameObject* entry = Instantiate(unlocked ? Modelpre : LockedModelpre, transform());
        // Stored even when null, so that Entries[i - 1] still belongs to slot i.
        Entries.emplace_back(entry);
        if (!entry) continue;
        if (unlocked) {
            if (BoxModel* model = entry->GetComponent<BoxModel>()) model->Ini(i, BM.Get(), EM.Get());
        } else if (LockedBox* locked = entry->GetComponent<LockedBox>()) {
            locked->Ini(BoxManager::LockedText(i));
        }
    }
    // Nine slots give (9 - 1.3) * 750 = 5775; a single slot would come out negative and is held at
    // 0.
    if (RectTransform* strip = GetComponent<RectTransform>())
        strip->size = {std::max((static_cast<float>(BM->TotalOB) - kStripShortening) * kStripPitch, 0.f), 0};
    Layout();
}

// ---- Button handlers

void CreateBoxModel::DoTurn(int step) {
    // The result may overshoot the list, since Layout clamps it.
    Shown = Turned(Shown, step);
    Layout();
}

// ---- Helpers

void CreateBoxModel::Layout() {
    const int count = static_cast<int>(Entries.size());
    // Visible is raised to 1 before it limits Shown. With 9 entries and 3 visible, Shown runs from
    // 0 to 6; the inner max keeps the upper limit from falling below 0 on short lists.
    Visible = std::max(Visible, 1);
    Shown = std::clamp(Shown, 0, std::max(count - Visible, 0));
    ShowTurnButtons(Previous.Get(), Next.Get(), Shown <= 0, Shown + Visible >= count);
    // Centres the shown group: three entries at pitch 340 sit at -340, 0 and 340, two at -170 and
    // 170.
    const float centre = static_cast<float>(std::min(Visible, count) - 1) * 0.5f;
    for (int k = 0; k < count; ++k) {
        GameObject* entry = Entries[k].Get();
        if (!entry) continue;
        entry->transform().localPosition.x = (static_cast<float>(k - Shown) - centre) * Pitch;
        entry->SetActive(k >= Shown && k < Shown + Visible);
    }
}

void CreateBoxModel::Describe(Fields<CreateBoxModel>& f) {
    f.Field("Previous", &CreateBoxModel::Previous).Field("Next", &CreateBoxModel::Next);
    f.Field("BM", &CreateBoxModel::BM)
        .Field("EM", &CreateBoxModel::EM)
        .Field("Modelpre", &CreateBoxModel::Modelpre)
        .Field("LockedModelpre", &CreateBoxModel::LockedModelpre)
        .Field("Pitch", &CreateBoxModel::Pitch)
        .Field("Visible", &CreateBoxModel::Visible)
        .Field("Shown", &CreateBoxModel::Shown);
    f.Method("DoTurn", &CreateBoxModel::DoTurn);
}

}  // namespace fw
