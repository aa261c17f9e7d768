/*
 * Builds a notice as a small object tree under the canvas and lets a timer component on it handle
 * its lifetime. ShowNotice removes the old notice, creates the new one and hands the duration to
 * NoticeTimer, which runs from then on by itself.
 */
#include "platform/ui/Notice.h"

#include "platform/engine/Engine.h"
#include "platform/engine/World.h"
#include "platform/ui/Widgets.h"

namespace fw {
namespace {

const char* const kNoticeName = "Notice";
constexpr float kNoticeY = -760;  // over the lower buttons, clear of the headings
const Color kBackground{0.04f, 0.05f, 0.1f, 0.92f};

// Counts real time down and takes its notice off; keeps it the canvas's last child, on top.
class NoticeTimer final : public Component {
public:
    double left = kNoticeSeconds;
    void Update() override {
        // Unscaled time, so a paused game does not hold the notice on screen.
        left -= Time::UnscaledDeltaTime();
        if (left <= 0) {
            Destroy(&gameObject());
            return;
        }
        Transform& me = transform();
        Transform* parent = me.Parent();
        // Drawing order follows child order, so the notice is detached and attached again, but
        // only when another child has come after it.
        if (parent && parent->GetChild(parent->ChildCount() - 1) != &me) {
            me.SetParent(nullptr);
            me.SetParent(parent);
        }
    }
};

}  // namespace

GameObject* ShowNotice(const std::string& text, double seconds) {
    Scene& scene = Engine::Current().ActiveScene();
    GameObject* canvas = nullptr;
    for (GameObject* root : scene.Roots())
        if (root->GetComponent<Canvas>() && root->ActiveSelf()) {
            canvas = root;
            break;
        }
    if (!canvas) return nullptr;
    // Must run before the new object is created, since both carry the same name and Find goes by
    // name.
    if (Transform* old = canvas->transform().Find(kNoticeName)) Destroy(&old->gameObject());

    GameObject* notice = scene.CreateObject(kNoticeName, &canvas->transform());
    auto* rect = notice->AddComponent<RectTransform>();
    rect->size = {960, 150};
    rect->SetAnchoredPosition({0, kNoticeY});
    // raycastTarget keeps its default of false, so HitTest ignores the notice and taps reach the
    // buttons beneath.
    auto* image = notice->AddComponent<Image>();
    image->sprite = "Pic/UI/Button";
    image->color = kBackground;
    GameObject* label = scene.CreateObject("Label", &notice->transform());
    label->AddComponent<RectTransform>()->size = {900, 130};
    auto* caption = label->AddComponent<Text>();
    caption->text = text;
    caption->fontSize = 52;
    caption->color = Color::White();
    notice->AddComponent<NoticeTimer>()->left = seconds;
    return notice;
}

}  // namespace fw
