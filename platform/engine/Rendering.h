// What the window draws: meshes with materials through a camera, and the music source.
// Headless runs keep these as plain data.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Resources.h"

namespace fw {

template <class T>
class Fields;

enum class Mesh { Cube, Quad };

class MeshRenderer : public Component {
public:
    Mesh mesh = Mesh::Cube;
    Material material;          // colour and optional sprite
    bool visible = true;
    void SetMaterial(const Material& m) { material = m; }
    static void Describe(Fields<MeshRenderer>& f);
};

class Camera : public Component {
public:
    float fieldOfView = 60;     // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 200;
    Color background{0.53f, 0.75f, 0.93f, 1};
    static Camera* Main();      // the first active camera of the scene
    static void Describe(Fields<Camera>& f);
};

class AudioSource : public Component {
public:
    std::string clip;           // sound resource path, "" for none
    float volume = 1;           // 0 to 1
    bool loop = true;
    bool playOnAwake = true;
    static void Describe(Fields<AudioSource>& f);
};

}  // namespace fw
