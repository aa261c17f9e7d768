// Reports the classic run of its object once the run has ended: one "#BasicGame" per run,
// however long the result screen stays. The run must have been seen under way first: a
// controller that never started (its first frame failed) reads "not in progress" too.
#pragma once

#include "platform/engine/Component.h"

namespace fw {

template <class T>
class Fields;
class GameControl;
class GodWeaponManager;

class GameUpload : public Component {
public:
    Ref<GameControl> GC;         // on the same object, or none
    Ref<GodWeaponManager> GWM;   // the scene object "GodWeaponManager", or none
    bool HasUploaded = false;
    bool SawRunning = false;     // the run was seen in progress

    void Start() override;
    void Update() override;
    void UploadBasicGame();

    static void Describe(Fields<GameUpload>& f);
};

}  // namespace fw
