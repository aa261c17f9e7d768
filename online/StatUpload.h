// Reports the player's properties to the analytics service when its scene loads: level, runs,
// best score, boxes opened, weapon power, lottery fragments, VIP points and clovers gained, from
// the managers of the scene. A manager the scene does not hold is left out of the report (its
// property keeps its last value at the service) instead of reported as 0 or crashing.
#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace fw {

template <class T>
class Fields;
class BoxManager;
class DecorationManager;
class ExpManager;
class GodWeaponManager;
class GodWeaponBagManager;
class VIPManager;

class StatUpload : public Component {
public:
    Ref<BoxManager> BM;
    Ref<DecorationManager> DM;  // looked up, not reported
    Ref<ExpManager> EM;
    Ref<GodWeaponManager> GWM;
    Ref<GodWeaponBagManager> GWBM;
    Ref<VIPManager> VIPM;
    Ref<Component> FM;          // "FortuneManager": its field Total, read through the field registry

    void Start() override;
    void UploadData();
    std::string PropertiesText() const;  // what UploadData sends

    static void Describe(Fields<StatUpload>& f);
};

}  // namespace fw
