/*
 * Keeps the camera at a fixed offset from the player and steps its field of view. Start measures
 * the offset, finds the camera and applies the saved angle; Update then repeats the follow and
 * refreshes the display. Add and Minus change the camera first and hand the result to ChangeFOV,
 * which touches just the document. The camera's fieldOfView is the live value, and no second copy
 * is kept here.
 */
#include "foundation/CameraControl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/World.h"
#include "platform/text/NumberText.h"
#include "platform/ui/PageTurn.h"
#include "platform/ui/Widgets.h"

namespace fw {
namespace {
const char* const kDocument = "CameraSetting";
const char* const kRoot = "CameraSetting";
const char* const kElement = "FOV";
const char* const kValue = "Value";
const char* const kPlayerTag = "Player";
const char* const kDegrees = "°";
// A saved value need not sit on whole degrees (older versions stepped by quarters).
constexpr float kTolerance = 1e-4f;
}  // namespace

// ---- First frame

void CameraControl::Start() {
    Player = FindWithTag(kPlayerTag);
    // Measured once, so the distance set up in the scene is what Update keeps. It is a world
    // offset: the player turning does not swing the camera round.
    if (Player) fix = transform().Position() - Player->transform().Position();
    C = GetComponent<Camera>();

    xml = SaveStore::Current().Open(kDocument);
    xmlNodeList = xml.Children(kRoot);
    try {
        for (const pugi::xml_node& node : xmlNodeList) {
            // Without a matching element the camera keeps the field of view it already has.
            if (std::strcmp(node.name(), kElement) != 0 || !C) continue;
            const float saved = ReadFloat(xml, node, kValue);
            // A field of view of 0 or beyond 180 degrees cannot be drawn; keep it within the limits.
            C->fieldOfView = std::clamp(saved, Min, Max);
            if (C->fieldOfView != saved)
                Log::Write("CameraSetting.xml: FOV " + NumberText::General(saved) + " brought within " +
                           NumberText::General(Min) + " to " + NumberText::General(Max));
        }
    } catch (const SaveFormatError& e) {
        SaveStore::Current().Refuse(xml, kElement, e.what());
    }
    Display();
}

// ---- Each frame

void CameraControl::Update() {
    if (Player) transform().SetPosition(Player->transform().Position() + fix);
    Display();
}

// ---- Button actions

void CameraControl::Add() {
    if (!C) return;
    // Rounding down before the step lands on whole degrees: 60.25 goes to 61. The tolerance makes
    // 59.99999 count as 60, so it also goes to 61 instead of spending a press on reaching 60.
    const float next = std::floor(C->fieldOfView + kTolerance) + kStep;
    if (next > Max + kTolerance) return;
    C->fieldOfView = std::min(next, Max);
    ChangeFOV(C->fieldOfView);
    Display();
}

void CameraControl::Minus() {
    if (!C) return;
    // The mirror of Add: rounding up first takes 60.25 to 61 and then to 60. At a Min of 40, 40.5
    // still steps to 40, while 40 itself would give 39 and is refused.
    const float next = std::ceil(C->fieldOfView - kTolerance) - kStep;
    if (next < Min - kTolerance) return;
    C->fieldOfView = std::max(next, Min);
    ChangeFOV(C->fieldOfView);
    Display();
}

void CameraControl::Confirm() {
    if (!C) {
        Log::Write("CameraControl on " + gameObject().name + ": no camera; nothing to save");
        return;
    }
    ChangeFOV(C->fieldOfView);
}

// The camera is not changed here, so a caller that wants the angle seen has to set fieldOfView
// itself.
void CameraControl::ChangeFOV(float FOV) {
    for (pugi::xml_node& node : xmlNodeList)
        if (std::strcmp(node.name(), kElement) == 0) WriteFloat(node, kValue, FOV);
    SaveStore::Current().Save(xml);
}

void CameraControl::Describe(Fields<CameraControl>& f) {
    f.Field("Max", &CameraControl::Max)
        .Field("Min", &CameraControl::Min)
        .Field("fix", &CameraControl::fix)
        .Field("Show", &CameraControl::Show)
        .Field("MinusButton", &CameraControl::MinusButton)
        .Field("AddButton", &CameraControl::AddButton)
        .Method("Add", &CameraControl::Add)
        .Method("Minus", &CameraControl::Minus)
        .Method("Confirm", &CameraControl::Confirm)
        .Method("ChangeFOV", &CameraControl::ChangeFOV);
}

// ---- Helpers

void CameraControl::Display() {
    if (!C) return;
    if (Show) Show->text = NumberText::General(C->fieldOfView) + kDegrees;
    // The same tests as Add and Minus: a step that would do nothing is a button that says why.
    const float fov = C->fieldOfView;
    ShowTurnButtons(MinusButton.Get(), AddButton.Get(), std::ceil(fov - kTolerance) - kStep < Min - kTolerance,
                    std::floor(fov + kTolerance) + kStep > Max + kTolerance);
}

}  // namespace fw
