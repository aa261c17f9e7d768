/*
 * Ties the names of the treasure-box components to their classes in the registry it is given.
 */
#include "platform/engine/ComponentRegistry.h"
#include "progression/BoxControl.h"
#include "progression/BoxIntro.h"
#include "progression/BoxManager.h"
#include "progression/BoxModel.h"
#include "progression/BoxResult.h"
#include "progression/CreateBoxModel.h"
#include "progression/LockedBox.h"

namespace fw {

void RegisterBoxes(ComponentRegistry& registry);

// The treasure boxes: the manager, the slot strip and its panels.
void RegisterBoxes(ComponentRegistry& registry) {
    // The string is independent of the class name: renaming the class leaves it alone, while
    // editing it changes the name under which the registry knows the component.
    registry.Register<BoxManager>("BoxManager");
    registry.Register<CreateBoxModel>("CreateBoxModel");
    registry.Register<BoxModel>("BoxModel");
    registry.Register<LockedBox>("LockedBox");
    registry.Register<BoxIntro>("BoxIntro");
    registry.Register<BoxResult>("BoxResult");
    registry.Register<BoxControl>("BoxControl");
}

}  // namespace fw
