/*
 * Both button actions end in Open and differ just in the parent they hand it: the button's own
 * transform, or the one Awake looked up by name.
 */
#include "foundation/OpenPre.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace fw {
namespace {
const char* const kCanvasObject = "Canvas";
const char* const kTemplateFolder = "Prefabs/";
}  // namespace

// ---- Creation

void OpenPre::Awake() {
    if (GameObject* canvas = Find(kCanvasObject)) CanvasTrans = &canvas->transform();
}

// ---- Button actions

void OpenPre::DoOpen() {
    Open(&transform());
}

void OpenPre::DoOpenCanvas() {
    // Null when Awake found no such object; Open logs that case and creates nothing.
    Open(CanvasTrans.Get());
}

void OpenPre::Describe(Fields<OpenPre>& f) {
    f.Field("PreName", &OpenPre::PreName)
        .Field("Fix", &OpenPre::Fix)
        .Method("DoOpen", &OpenPre::DoOpen)
        .Method("DoOpenCanvas", &OpenPre::DoOpenCanvas);
}

// ---- Helpers

void OpenPre::Open(Transform* parent) {
    // Loaded again at each press, so a changed PreName takes effect the next time.
    Pre = Resources::LoadTemplate(kTemplateFolder + PreName);
    if (!Pre) {
        Log::Write("OpenPre on " + gameObject().name + ": no template " + kTemplateFolder + PreName);
        return;
    }
    if (!parent) {
        Log::Write("OpenPre on " + gameObject().name + ": no object " + kCanvasObject + " to open under");
        return;
    }
    // Added, not assigned: a local x of 10 with a Fix x of 5 ends at 15.
    if (GameObject* opened = Instantiate(Pre, *parent)) opened->transform().localPosition += Fix;
}

}  // namespace fw
