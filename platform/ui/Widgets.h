// The canvas and its widgets. The canvas is 1080 × 2400 reference units, origin at its centre,
// y up; a widget's position is its transform's local position relative to its parent's centre,
// its pivot is its centre, and its size comes from its RectTransform.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace fw {

template <class T>
class Fields;
struct MethodInfo;

class Canvas : public Component {
public:
    static constexpr float kWidth = 1080;
    static constexpr float kHeight = 2400;
    static void Describe(Fields<Canvas>&) {}
};

class RectTransform : public Component {
public:
    Vector2 size{100, 100};
    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(Vector2 p);
    // The widget's rectangle in canvas units (centre and full size, scales applied).
    Vector2 CanvasCentre() const;
    Vector2 CanvasSize() const;
    bool Contains(Vector2 canvasPoint) const;
    static void Describe(Fields<RectTransform>& f);
};

enum class TextAlign { Left, Center, Right };

class Text : public Component {
public:
    std::string text;
    float fontSize = 60;
    Color color = Color::White();
    TextAlign alignment = TextAlign::Center;
    static void Describe(Fields<Text>& f);
};

class Image : public Component {
public:
    std::string sprite;          // sprite resource path; "" draws a plain rectangle of the colour
    Color color = Color::White();
    bool raycastTarget = false;  // a panel that swallows taps meant for what lies beneath
    static void Describe(Fields<Image>& f);
};

// One click handler bound in a scene: a component's registered action, with its argument.
struct ButtonBinding {
    Ref<Component> target;
    const MethodInfo* method = nullptr;
    std::optional<std::string> argument;
    std::string text;  // as written, for the console and error messages
};

class Button : public Component {
public:
    bool interactable = true;
    std::vector<ButtonBinding> onClick;
    // What a tap says while the button cannot act ("" : nothing, and the tap passes through).
    std::string refusal;
    std::string sound = "Button";  // the effect a press plays; "" for none (the run's tap area)

    void AddListener(std::function<void()> handler) { listeners_.push_back(std::move(handler)); }
    void Click();  // runs every handler, in order; when not interactable, shows the refusal
    static void Describe(Fields<Button>& f);

private:
    std::vector<std::function<void()>> listeners_;
};

// "@Canvas/Game:GameControl.StopGame" or "@./Box:BoxModel.DoOpen(3)", several joined by ';'.
std::vector<ButtonBinding> ParseBindings(std::string_view text, const struct ResolveContext& ctx);

}  // namespace fw
