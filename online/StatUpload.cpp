/*
 * Gathers player figures from the scene's managers and hands them to analytics as one JSON text.
 * Start fills the references and then calls UploadData, which logs absent managers and sends what
 * PropertiesText builds. The references are looked up only in Start, so a later UploadData call
 * reads current values through the same ones.
 */
#include "online/StatUpload.h"

#include "economy/VIPManager.h"
#include "online/Telemetry.h"
#include <cstdint>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/services/Services.h"
#include "platform/text/NumberText.h"
#include "progression/BoxManager.h"
#include "progression/DecorationManager.h"
#include "progression/ExpManager.h"
#include "progression/GodWeaponBagManager.h"
#include "progression/GodWeaponManager.h"

namespace fw {
namespace {

const char* const kFortuneManager = "FortuneManager";
const char* const kFortuneTotal = "Total";

// The first component of the object named `name` whose class is registered under that name.
Component* NamedManager(const char* name) {
    // Matching the class name as text means no C++ type for the manager is needed here; the caller
    // gets a plain Component, or null when the object or the class is absent.
    GameObject* object = Find(name);
    if (!object) return nullptr;
    for (const auto& c : object->Components())
        if (c->ClassName() == name) return c.get();
    return nullptr;
}

}  // namespace

void StatUpload::Start() {
    BM = SceneLookup<BoxManager>("BoxManager");
    DM = SceneLookup<DecorationManager>("DecorationManager");
    EM = SceneLookup<ExpManager>("ExpManager");
    GWM = SceneLookup<GodWeaponManager>("GodWeaponManager");
    GWBM = SceneLookup<GodWeaponBagManager>("GodWeaponBagManager");
    VIPM = SceneLookup<VIPManager>("VIPManager");
    FM = Ref<Component>(NamedManager(kFortuneManager));
    // Must come last: the upload reads the references set above.
    UploadData();
}

std::string StatUpload::PropertiesText() const {
    Telemetry::Properties p;
    if (const ExpManager* em = EM.Get()) p.emplace_back("#Level", NumberText::Int(em->Level));
    if (const BoxManager* bm = BM.Get()) {
        p.emplace_back("#PlayTimes", NumberText::Int(bm->GameTimes));
        p.emplace_back("#HighestScore", NumberText::General(bm->HighestScore));
        p.emplace_back("#TotalOpenTimes", NumberText::Int(bm->TotalOpenTimes));
    }
    if (const GodWeaponManager* gwm = GWM.Get()) p.emplace_back("#Power", NumberText::General(gwm->Power()));
    if (const GodWeaponBagManager* bag = GWBM.Get()) p.emplace_back("#TotalLotteryTimes", NumberText::Int(bag->TotalLotteryTimes));
    if (const VIPManager* vip = VIPM.Get()) p.emplace_back("#TotalAds", NumberText::Int(vip->TotalAds()));
    // This manager is known only as a Component, so Total is found by name and its getter returns
    // finished text, which needs no NumberText call. Without a registered class or such a field,
    // the property is left out.
    if (const Component* fm = FM.Get())
        if (const FieldInfo* total = fm->Class() ? fm->Class()->FindField(kFortuneTotal) : nullptr)
            p.emplace_back("#TotalFortune", total->get(*fm));
    return Telemetry::PropertiesText(p);
}

void StatUpload::UploadData() {
    std::string missing;
    if (!EM) missing += " ExpManager";
    if (!BM) missing += " BoxManager";
    if (!GWM) missing += " GodWeaponManager";
    if (!GWBM) missing += " GodWeaponBagManager";
    if (!VIPM) missing += " VIPManager";
    if (!FM) missing += std::string(" ") + kFortuneManager;
    // Said once per session: the scene lacks them every time it loads.
    static std::uint64_t saidFor = 0;
    // Engine ids start at 1, so the initial 0 matches none. With engine 1, the first load that
    // lacks a manager logs and stores 1, and later loads stay silent; engine 2 would log again.
    if (!missing.empty() && saidFor != Engine::Current().Id()) {
        Log::Write("StatUpload: not in this scene, left out of the report:" + missing);
        saidFor = Engine::Current().Id();
    }
    // Sent even when managers are missing; with none present the text is "{}".
    Services::Analytics().SetUserProperties(PropertiesText());
}

void StatUpload::Describe(Fields<StatUpload>& f) {
    f.Field("BM", &StatUpload::BM)
        .Field("DM", &StatUpload::DM)
        .Field("EM", &StatUpload::EM)
        .Field("GWM", &StatUpload::GWM)
        .Field("GWBM", &StatUpload::GWBM)
        .Field("VIPM", &StatUpload::VIPM)
        .Method("UploadData", &StatUpload::UploadData);
}

}  // namespace fw
