/*
 * Works out widget rectangles on the canvas, registers the widgets' fields under text names, and
 * runs button clicks. A button's handlers come from two places: setting its onClick field sends
 * the text through ParseBindings, and code adds listeners directly. Click runs the bindings first,
 * then the listeners. A malformed handler is refused with a FieldError when the text is parsed,
 * while a target that has gone or an action that throws is only logged at the click.
 */
#include "platform/ui/Widgets.h"

#include <cmath>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/SoundEffects.h"
#include "platform/ui/Notice.h"

namespace fw {

Vector2 RectTransform::AnchoredPosition() const {
    const Vector3 p = transform().localPosition;
    return {p.x, p.y};
}

void RectTransform::SetAnchoredPosition(Vector2 p) {
    // Written through a reference to the transform's own position, so z keeps its value.
    Vector3& local = transform().localPosition;
    local.x = p.x;
    local.y = p.y;
}

Vector2 RectTransform::CanvasCentre() const {
    const Vector3 p = transform().Position();
    return {p.x, p.y};
}

Vector2 RectTransform::CanvasSize() const {
    const Vector3 s = transform().LossyScale();
    // A mirrored widget has a negative scale; without fabs its size would be negative and Contains
    // would reject every point. Width 100 at scale -2 gives 200.
    return {std::fabs(size.x * s.x), std::fabs(size.y * s.y)};
}

bool RectTransform::Contains(Vector2 point) const {
    const Vector2 c = CanvasCentre(), s = CanvasSize();
    // Points exactly on an edge count as inside: a widget of width 100 centred at 0 takes x from
    // -50 to 50.
    return std::fabs(point.x - c.x) <= s.x * 0.5f && std::fabs(point.y - c.y) <= s.y * 0.5f;
}

void RectTransform::Describe(Fields<RectTransform>& f) {
    f.Field("size", &RectTransform::size);
}

void Text::Describe(Fields<Text>& f) {
    f.Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("color", &Text::color)
        .Custom(
            "alignment",
            [](Text& t, std::string_view v) {
                // Names are matched exactly, case included; an unknown one throws before anything
                // is assigned, so the old alignment stays.
                if (v == "Left") t.alignment = TextAlign::Left;
                else if (v == "Center") t.alignment = TextAlign::Center;
                else if (v == "Right") t.alignment = TextAlign::Right;
                else throw FieldError("alignment must be Left, Center or Right, not \"" + std::string(v) + "\"");
            },
            [](const Text& t) {
                return std::string(t.alignment == TextAlign::Left ? "Left" : t.alignment == TextAlign::Right ? "Right" : "Center");
            });
}

void Image::Describe(Fields<Image>& f) {
    f.Field("sprite", &Image::sprite).Field("color", &Image::color).Field("raycastTarget", &Image::raycastTarget);
}

void Button::Click() {
    if (!enabled) return;
    if (!interactable) {
        if (!refusal.empty()) {
            SoundEffects::Play("Refuse");
            ShowNotice(refusal);
        }
        return;
    }
    SoundEffects::Play(sound);
    // Copies: a handler may destroy this button or rebind it.
    const std::vector<ButtonBinding> bindings = onClick;
    // Bindings and listeners are both copied before the first handler runs, as either list may
    // change or vanish during the loop.
    const auto listeners = listeners_;
    for (const ButtonBinding& b : bindings) {
        // Looked up at each click, since the target may have been destroyed since binding, even by
        // an earlier handler of this click. The remaining handlers still run.
        Component* target = b.target.Get();
        if (!target || !b.method) {
            Log::Write("button " + gameObject().name + ": handler " + b.text + " has no target any more");
            continue;
        }
        try {
            b.method->invoke(*target, b.argument);
        } catch (const std::exception& e) {
            // A failing action is the game's fault, not the player's: say so and keep running.
            Log::Write("button " + gameObject().name + ": handler " + b.text + ": " + e.what());
        }
    }
    for (const auto& l : listeners) l();
}

std::vector<ButtonBinding> ParseBindings(std::string_view text, const ResolveContext& ctx) {
    std::vector<ButtonBinding> out;
    size_t start = 0;
    while (start < text.size()) {
        // The split comes before any other parsing, so an argument cannot contain ';'. Empty
        // pieces, such as after a trailing ';', are skipped.
        size_t end = text.find(';', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view one = text.substr(start, end - start);
        start = end + 1;
        while (!one.empty() && one.front() == ' ') one.remove_prefix(1);
        while (!one.empty() && one.back() == ' ') one.remove_suffix(1);
        if (one.empty()) continue;

        ButtonBinding b;
        b.text = std::string(one);
        const size_t colon = one.find(':');
        // The search starts at the colon because the object path may hold dots itself: in
        // "@./Box:BoxModel.DoOpen(3)" the colon is at 6, so the dot found is the one at 15, not
        // the one at 1.
        const size_t dot = one.find('.', colon == std::string_view::npos ? 0 : colon);
        if (colon == std::string_view::npos || dot == std::string_view::npos)
            throw FieldError("handler \"" + b.text + "\" must read @object:Class.Action");
        GameObject* object = ResolveReference(one.substr(0, colon), ctx);
        const std::string className(one.substr(colon + 1, dot - colon - 1));
        std::string_view method = one.substr(dot + 1);
        if (const size_t paren = method.find('('); paren != std::string_view::npos) {
            if (method.back() != ')') throw FieldError("handler \"" + b.text + "\" has an unclosed argument");
            // For "DoOpen(3)" the parenthesis is at 6 and the length 9, so one character, "3", is
            // taken. Empty parentheses give an empty argument, which still counts as one in the
            // check below.
            b.argument = std::string(method.substr(paren + 1, method.size() - paren - 2));
            method = method.substr(0, paren);
        }
        const ClassInfo* info = ComponentRegistry::Global().Find(className);
        if (!info) throw FieldError("handler \"" + b.text + "\": unknown class " + className);
        b.method = info->FindMethod(method);
        if (!b.method) throw FieldError("handler \"" + b.text + "\": class " + className + " has no action " + std::string(method));
        if (b.method->takesArgument != b.argument.has_value())
            throw FieldError("handler \"" + b.text + "\": action " + std::string(method) +
                             (b.method->takesArgument ? " needs an argument" : " takes no argument"));
        Component* target = object ? ComponentRegistry::FirstOf(*object, *info) : nullptr;
        if (!target) throw FieldError("handler \"" + b.text + "\": the object has no " + className);
        b.target = target;
        out.push_back(std::move(b));
    }
    return out;
}

void Button::Describe(Fields<Button>& f) {
    f.Field("interactable", &Button::interactable).Field("refusal", &Button::refusal).Field("sound", &Button::sound);
    // The list is assigned only after the whole text has parsed, so a bad handler leaves the
    // earlier bindings in place. Reading back joins the trimmed texts with ';' and leaves out
    // listeners added by code.
    f.Reference(
        "onClick", [](Button& b, std::string_view t, const ResolveContext& ctx) { b.onClick = ParseBindings(t, ctx); },
        [](const Button& b) {
            std::string out;
            for (const auto& x : b.onClick) {
                if (!out.empty()) out += ';';
                out += x.text;
            }
            return out;
        });
    f.Method("Click", &Button::Click);
}

}  // namespace fw
