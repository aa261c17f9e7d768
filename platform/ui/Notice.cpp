#include "platform/ui/Notice.h"

#include <cmath>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/World.h"
#include "platform/ui/ClearSpot.h"
#include "platform/ui/Widgets.h"

namespace fw {
namespace {

const char* const kNoticeName = "Notice";
constexpr float kNoticeY = -760;  // near the foot of the screen, where the eye goes after a tap
const Vector2 kNoticeSize{960, 150};
constexpr float kNoticeStep = 10;  // how finely a clear place is looked for
// A button this tall is a whole-screen tap area ("tap anywhere"), not a control to keep clear.
constexpr float kTapAreaHeight = Canvas::kHeight / 2;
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

// The controls a player sees on the canvas, in drawing order: a button is left out once a panel
// that takes taps is drawn over the whole of it, since it can be neither seen nor reached.
void VisibleControls(const GameObject& object, std::vector<CanvasRect>& controls) {
    if (!object.ActiveSelf()) return;
    if (const auto* rect = object.GetComponent<RectTransform>()) {
        const CanvasRect here{rect->CanvasCentre(), rect->CanvasSize()};
        if (const auto* image = object.GetComponent<Image>(); image && image->enabled && image->raycastTarget)
            std::erase_if(controls, [&](const CanvasRect& c) {
                return std::fabs(c.centre.x - here.centre.x) * 2 <= here.size.x - c.size.x &&
                       std::fabs(c.centre.y - here.centre.y) * 2 <= here.size.y - c.size.y;
            });
        if (const auto* button = object.GetComponent<Button>(); button && button->enabled && here.size.y < kTapAreaHeight)
            controls.push_back(here);
    }
    for (const Transform* child : object.transform().Children()) VisibleControls(child->gameObject(), controls);
}

// As near the foot as the screen allows without covering a control; the foot itself when every
// place would cover one.
float NoticeY(const GameObject& canvas) {
    std::vector<CanvasRect> controls;
    VisibleControls(canvas, controls);
    const CanvasRect centres{{0, 0}, {0, Canvas::kHeight - kNoticeSize.y}};
    const auto spot = ClearSpot({0, kNoticeY}, kNoticeSize, controls, centres, kNoticeStep);
    return spot ? spot->y : kNoticeY;
}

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
    if (Transform* old = canvas->transform().Find(kNoticeName)) Destroy(&old->gameObject());

    const float y = NoticeY(*canvas);
    GameObject* notice = scene.CreateObject(kNoticeName, &canvas->transform());
    auto* rect = notice->AddComponent<RectTransform>();
    rect->size = kNoticeSize;
    rect->SetAnchoredPosition({0, y});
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
