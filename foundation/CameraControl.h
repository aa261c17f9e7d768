// The camera: follows the object tagged "Player" at its starting offset, and lets the player
// widen or narrow the field of view in whole degrees, saved in CameraSetting.xml at each step
// (the camera itself is the live view of the change).
#pragma once

#include <vector>

#include <pugixml.hpp>

#include "foundation/SaveStore.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace fw {

template <class T>
class Fields;
class Button;
class Camera;
class Text;

class CameraControl : public Component {
public:
    static constexpr float kStep = 1;        // degrees per Add or Minus, onto whole degrees

    float Max = 80;                          // widest field of view, degrees
    float Min = 40;                          // narrowest
    Ref<GameObject> Player;                  // the object tagged "Player"; none in menus
    Vector3 fix;                             // camera position - player position at the start
    Ref<Camera> C;                           // this object's camera
    Ref<Text> Show;                          // shows the field of view, when set
    Ref<Button> MinusButton, AddButton;      // the settings' - and +, off at Min and Max, when set
    SaveDocument xml;                        // CameraSetting.xml
    std::vector<pugi::xml_node> xmlNodeList; // its root's children

    void Start() override;
    void Update() override;

    void Add();                              // up to the next whole degree within Max; saved
    void Minus();                            // down to the next whole degree within Min; saved
    void Confirm();                          // saves the live field of view
    void ChangeFOV(float FOV);               // writes FOV to the document and saves

    static void Describe(Fields<CameraControl>& f);

private:
    void Display();
};

}  // namespace fw
