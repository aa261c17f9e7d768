/*
 * Hands the registry one name and class pair for each component listed below, so that code holding
 * only the name can reach the class. OpenSelect does this with the list class it looks up through
 * ComponentRegistry::Global().
 */
#include "foundation/RegisterFoundation.h"

#include "foundation/Achievement.h"
#include "foundation/AudioPlayer.h"
#include "foundation/Burst.h"
#include "foundation/CameraControl.h"
#include "foundation/CampaignShow.h"
#include "foundation/ChooseGameMode.h"
#include "foundation/GotoScene.h"
#include "foundation/Jolt.h"
#include "foundation/OpenPre.h"
#include "foundation/OpenSelect.h"
#include "foundation/OpenType.h"
#include "foundation/ResumeCountdown.h"
#include "foundation/SaveNotice.h"
#include "foundation/Scenery.h"
#include "foundation/SettingsPanel.h"
#include "foundation/StartGame.h"
#include "foundation/TextReader.h"
#include "foundation/TurnDust.h"
#include "foundation/UIController.h"
#include "foundation/VersionReader.h"
#include "platform/engine/ComponentRegistry.h"

namespace fw {

void RegisterFoundation(ComponentRegistry& registry) {
    // The name is a string apart from the C++ type, so renaming the class leaves it unchanged, and
    // changing the string breaks lookups by the old name.
    registry.Register<GotoScene>("GotoScene");
    registry.Register<StartGame>("StartGame");
    registry.Register<UIController>("UIController");
    registry.Register<ResumeCountdown>("ResumeCountdown");
    registry.Register<Burst>("Burst");
    registry.Register<Jolt>("Jolt");
    registry.Register<TurnDust>("TurnDust");
    registry.Register<Scenery>("Scenery");
    // This class and ChooseGameMode are registered themselves; their shared base PanelOpener is
    // not, as its constructor is protected and needs a template path.
    registry.Register<CampaignShow>("CampaignShow");
    registry.Register<ChooseGameMode>("ChooseGameMode");
    registry.Register<OpenSelect>("OpenSelect");
    registry.Register<OpenPre>("OpenPre");
    registry.Register<OpenType>("OpenType");
    registry.Register<TextReader>("TextReader");
    registry.Register<CameraControl>("CameraControl");
    registry.Register<AudioPlayer>("AudioPlayer");
    registry.Register<SettingsPanel>("SettingsPanel");
    registry.Register<Achievement>("Achievement");
    registry.Register<VersionReader>("VersionReader");
    registry.Register<SaveNotice>("SaveNotice");
}

}  // namespace fw
