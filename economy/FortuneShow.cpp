/*
 * Finds its manager and label once in Start, then rebuilds the text from FM->Fortune every frame,
 * so a changed count shows without any notification.
 */
#include "economy/FortuneShow.h"

#include "economy/FortuneManager.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Widgets.h"

namespace fw {

void FortuneShow::Start() {
    if (!FM) FM = SceneLookup<FortuneManager>("FortuneManager");
    if (!T) T = GetComponent<Text>();
    // Fills the label at once, before the first regular Update.
    Update();
}

void FortuneShow::Update() {
    if (T && FM) T->text = Prefix + NumberText::Int(FM->Fortune);
}

void FortuneShow::Describe(Fields<FortuneShow>& f) {
    f.Field("FM", &FortuneShow::FM).Field("T", &FortuneShow::T).Field("Prefix", &FortuneShow::Prefix);
}

}  // namespace fw
