/*
 * Reports a classic run's tally when the run ends. Update watches GameStatus on the GameControl of
 * the same object, and the first frame that finds it false after a running one calls
 * UploadBasicGame; HasUploaded then ends the watching.
 */
#include "online/GameUpload.h"

#include "classic_run/GameControl.h"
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
    GWM = SceneLookup<GodWeaponManager>("GodWeaponManager");
}

void GameUpload::Update() {
    if (HasUploaded) return;
    GameControl* gc = GC.Get();
    if (!gc) return;
    if (gc->GameStatus) {
        SawRunning = true;
        return;
    }
    // A false status means the end only once a true one has been seen, so a run that has not begun
    // sends nothing.
    if (SawRunning) UploadBasicGame();
}

void GameUpload::UploadBasicGame() {
    // Set before the checks, so a missing tally is logged once and Update does not come back to it
    // each frame.
    HasUploaded = true;
    GameControl* gc = GC.Get();
    if (!gc || !gc->GR) {
        Log::Write("GameUpload: no classic run tally to report");
        return;
    }
    Telemetry::SendBasicGame(*gc->GR);
}

void GameUpload::Describe(Fields<GameUpload>& f) {
    f.Field("GC", &GameUpload::GC)
        .Field("GWM", &GameUpload::GWM)
        .Derived("HasUploaded", &GameUpload::HasUploaded)
        .Derived("SawRunning", &GameUpload::SawRunning)
        .Method("UploadBasicGame", &GameUpload::UploadBasicGame);
}

}  // namespace fw
