/*
 * Sets each present turn button afresh on every call, so leaving an end re-enables its button.
 */
#include "platform/ui/PageTurn.h"

#include "platform/ui/Widgets.h"

namespace fw {

void ShowTurnButtons(Button* previous, Button* next, bool atFirst, bool atLast) {
    if (previous) previous->interactable = !atFirst;
    if (next) next->interactable = !atLast;
}

}  // namespace fw
