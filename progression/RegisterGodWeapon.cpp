/*
 * Puts eight component types into the ComponentRegistry the caller passes in, each under a string
 * key spelled exactly like its class.
 */
#include "platform/engine/ComponentRegistry.h"
#include "progression/CreateGodModel.h"
#include "progression/CreateGodWeaponModel.h"
#include "progression/GodModel.h"
#include "progression/GodWeaponBagManager.h"
#include "progression/GodWeaponLottery.h"
#include "progression/GodWeaponManager.h"
#include "progression/GodWeaponModel.h"
#include "progression/GodWeaponScene.h"

namespace fw {

// The god weapon, the gods, the weapon bag and the lottery.
void RegisterGodWeapon(ComponentRegistry& registry) {
    // The compiler does not compare a key with its type, so a renamed class needs its string
    // looked at by hand here.
    registry.Register<GodWeaponManager>("GodWeaponManager");
    registry.Register<GodWeaponScene>("GodWeaponScene");
    registry.Register<CreateGodModel>("CreateGodModel");
    registry.Register<GodModel>("GodModel");
    registry.Register<GodWeaponBagManager>("GodWeaponBagManager");
    registry.Register<CreateGodWeaponModel>("CreateGodWeaponModel");
    registry.Register<GodWeaponModel>("GodWeaponModel");
    registry.Register<GodWeaponLottery>("GodWeaponLottery");
}

}  // namespace fw
