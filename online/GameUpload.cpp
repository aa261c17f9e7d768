#include "online/GameUpload.h"

#include "classic_run/GameControl.h"
#include "god_run/GodGameControl.h"
#include "online/Telemetry.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "progression/GodWeaponManager.h"

namespace fw {

void GameUpload::Start() {
    HasUploaded = false;
    SawRunning = false;
    GC = GetComponent<GameControl>();
    GGC = GetComponent<GodGameControl>();
    GWM = SceneLookup<GodWeaponManager>("GodWeaponManager");
}

void GameUpload::Update() {
    if (HasUploaded) return;
    bool running = false;
    if (GameControl* gc = GC.Get())
        running = gc->GameStatus;
    else if (GodGameControl* ggc = GGC.Get())
        running = ggc->GameStatus;
    else
        return;
    if (running) {
        SawRunning = true;
        return;
    }
    if (!SawRunning) return;
    if (GC)
        UploadBasicGame();
    else
        UploadGodGame();
}

void GameUpload::UploadBasicGame() {
    HasUploaded = true;
    GameControl* gc = GC.Get();
    if (!gc || !gc->GR) {
        Log::Write("GameUpload: no classic run tally to report");
        return;
    }
    Telemetry::SendBasicGame(*gc->GR);
}

void GameUpload::UploadGodGame() {
    HasUploaded = true;
    GodGameControl* ggc = GGC.Get();
    if (!ggc || !ggc->GR) {
        Log::Write("GameUpload: no god-slaying run tally to report");
        return;
    }
    // The manager's weapon: the battle's own copy has lost its health by the end.
    GodWeaponManager* gwm = GWM.Get();
    if (!gwm) Log::Write("GameUpload: no GodWeaponManager; the run is reported with power 0");
    const GodResult& r = *ggc->GR;
    Telemetry::SendGodGame(gwm ? gwm->Campaign : r.Campaign, r.Kill, r.LiveTime, r.Click, gwm ? gwm->Power() : 0);
}

void GameUpload::Describe(Fields<GameUpload>& f) {
    f.Field("GC", &GameUpload::GC)
        .Field("GGC", &GameUpload::GGC)
        .Field("GWM", &GameUpload::GWM)
        .Derived("HasUploaded", &GameUpload::HasUploaded)
        .Derived("SawRunning", &GameUpload::SawRunning)
        .Method("UploadBasicGame", &GameUpload::UploadBasicGame)
        .Method("UploadGodGame", &GameUpload::UploadGodGame);
}

}  // namespace fw
