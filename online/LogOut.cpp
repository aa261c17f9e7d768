/*
 * Runs one log-out as a coroutine. Only a success from the store goes on to remove the saved
 * document, log the compliance kit out and load the sign-in scene. The task is static and holds a
 * Ref, so it can finish after the control has gone.
 */
#include "online/LogOut.h"

#include "foundation/FileOps.h"
#include "foundation/SaveStore.h"
#include "online/ComplianceGate.h"
#include "online/OnlineSetup.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/ui/Widgets.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/services/Services.h"
#include "platform/ui/Widgets.h"

namespace fw {

void LogOut::DoLogOut() {
    if (pending_) return;  // one log-out at a time
    pending_ = true;
    InitStoreSdk();
    Spawn(Run(Ref<LogOut>(this)));
}

Task<void> LogOut::Run(Ref<LogOut> self) {
    const ServiceResult<Done> out = co_await Services::Account().LogOut();
    if (!out.Ok()) {
        Log::Write("LogOut: the store did not sign the player out: " + out.Error().message);
        if (LogOut* s = self.Get()) {
            // Gives the control back for another press. On success the flag stays set, as the
            // scene is about to be left.
            s->pending_ = false;
            if (Text* t = s->label.Get()) t->text = "退出登录失败:" + out.Error().message;
        }
        co_return;
    }
    // Signed out: the next player starts from the achievements document's default.
    PosixFileOps files;
    const std::string path = SaveStore::Current().PathOf(kAchievementDocument);
    // A failed removal is only logged, since the player is already signed out of the store and
    // must still leave the game.
    if (files.Exists(path))
        if (const FileStatus removed = files.Remove(path); !removed)
            Log::Write("LogOut: " + removed.error);
    Services::Compliance().LogOut();
    ComplianceGate::Current().LeftGame();
    SceneManager::LoadScene(ComplianceGate::kLoginScene);
}

void LogOut::Describe(Fields<LogOut>& f) {
    f.Field("label", &LogOut::label).Derived("Pending", &LogOut::pending_).Method("DoLogOut", &LogOut::DoLogOut);
}

}  // namespace fw
