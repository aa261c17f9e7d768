/*
 * Moves the camera with the player each frame and holds the field of view in the camera component.
 * Start measures the offset to the player, then loads the saved angle; Add and Minus step the live
 * angle, and Confirm hands it to ChangeFOV to be saved. Without a player the camera stays where it
 * is, while the field of view can still be set.
 */
#include "foundation/CameraControl.h"

#include <algorithm>
#include <cstring>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/World.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Widgets.h"

namespace fw {
namespace {
const char* const kDocument = "CameraSetting";
const char* const kRoot = "CameraSetting";
const char* const kElement = "FOV";
const char* const kValue = "Value";
const char* const kPlayerTag = "Player";
constexpr int kShownDecimals = 2;
// Steps of a quarter degree add up exactly, but a saved value need not sit on that grid.
constexpr float kTolerance = 1e-4f;
}  // namespace

// ---- First frame

void CameraControl::Start() {
    Player = FindWithTag(kPlayerTag);
    // Measured once, before any Update uses it, so the camera's placement in the scene decides the
    // view that is kept.
    if (Player) fix = transform().Position() - Player->transform().Position();
    C = GetComponent<Camera>();

    xml = SaveStore::Current().Open(kDocument);
    xmlNodeList = xml.Children(kRoot);
    try {
        for (const pugi::xml_node& node : xmlNodeList) {
            if (std::strcmp(node.name(), kElement) != 0 || !C) continue;
            const float saved = ReadFloat(xml, node, kValue);
            // A field of view of 0 or beyond 180 degrees cannot be drawn; keep it within the limits.
            C->fieldOfView = std::clamp(saved, Min, Max);
            if (C->fieldOfView != saved)
                Log::Write("CameraSetting.xml: FOV " + NumberText::General(saved) + " brought within " +
                           NumberText::General(Min) + " to " + NumberText::General(Max));
        }
    } catch (const SaveFormatError& e) {
        // An unreadable value leaves the camera with the field of view it had when the exception
        // came.
        SaveStore::Current().Refuse(xml, kElement, e.what());
    }
    Display();
}

// ---- Each frame

void CameraControl::Update() {
    // Only the position follows; the camera does not turn with the player.
    if (Player) transform().SetPosition(Player->transform().Position() + fix);
    Display();
}

// ---- Button actions

void CameraControl::Add() {
    if (C && C->fieldOfView + kStep <= Max + kTolerance) C->fieldOfView = std::min(C->fieldOfView + kStep, Max);
    Display();
}

void CameraControl::Minus() {
    // With Min 40, 40.25 steps to exactly 40, but 40.1 - 0.25 = 39.85 lies below the tolerance, so
    // the press changes nothing and 40.1 stays.
    if (C && C->fieldOfView - kStep >= Min - kTolerance) C->fieldOfView = std::max(C->fieldOfView - kStep, Min);
    Display();
}

void CameraControl::Confirm() {
    if (!C) {
        Log::Write("CameraControl on " + gameObject().name + ": no camera; nothing to save");
        return;
    }
    ChangeFOV(C->fieldOfView);
}

// Stores FOV as given, without a range check and without touching the live camera; Start clamps it
// when it is next loaded. Elements that are missing are not created.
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
        .Method("Add", &CameraControl::Add)
        .Method("Minus", &CameraControl::Minus)
        .Method("Confirm", &CameraControl::Confirm)
        .Method("ChangeFOV", &CameraControl::ChangeFOV);
}

// ---- Helpers

void CameraControl::Display() {
    if (Show && C) Show->text = NumberText::Fixed(C->fieldOfView, kShownDecimals);
}

}  // namespace fw
