/*
 * Binds the names of renderer, camera and audio settings to their members, and finds the scene's
 * active camera. Plain members are bound directly, while those needing a lookup or conversion
 * carry a parser and a formatter.
 */
#include "platform/engine/Rendering.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace fw {

void MeshRenderer::Describe(Fields<MeshRenderer>& f) {
    f.Custom(
         "mesh",
         [](MeshRenderer& r, std::string_view t) {
             // Names match exactly, case included; anything else throws and leaves the mesh as it
             // was.
             if (t == "Cube") r.mesh = Mesh::Cube;
             else if (t == "Quad") r.mesh = Mesh::Quad;
             else throw FieldError("mesh must be Cube or Quad, not \"" + std::string(t) + "\"");
         },
         [](const MeshRenderer& r) { return std::string(r.mesh == Mesh::Cube ? "Cube" : "Quad"); })
        .Custom(
            "material",
            [](MeshRenderer& r, std::string_view t) {
                // This replaces the whole material, colour and sprite included, so a color or
                // sprite override lasts only if it is applied afterwards.
                if (auto m = Resources::LoadMaterial(t)) r.material = *m;
                else throw FieldError("no material \"" + std::string(t) + "\"");
            },
            [](const MeshRenderer& r) { return r.material.path; })
        .Custom(
            "color", [](MeshRenderer& r, std::string_view t) { r.material.color = FieldCodec<Color>::Parse(t, {}); },
            [](const MeshRenderer& r) { return FieldCodec<Color>::Format(r.material.color); })
        .Custom(
            "sprite", [](MeshRenderer& r, std::string_view t) { r.material.sprite = std::string(t); },
            [](const MeshRenderer& r) { return r.material.sprite; })
        .Field("visible", &MeshRenderer::visible);
}

Camera* Camera::Main() {
    // The downcast holds because the predicate accepts nothing but cameras, and a null result
    // stays null. A disabled camera or one on an inactive object is passed over.
    return static_cast<Camera*>(Engine::Current().ActiveScene().FirstComponent([](Component& c) {
        auto* cam = dynamic_cast<Camera*>(&c);
        return cam && cam->enabled && cam->gameObject().ActiveInHierarchy();
    }));
}

void Camera::Describe(Fields<Camera>& f) {
    f.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClip", &Camera::nearClip)
        .Field("farClip", &Camera::farClip)
        .Field("background", &Camera::background);
}

void AudioSource::Describe(Fields<AudioSource>& f) {
    f.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake);
}

}  // namespace fw
