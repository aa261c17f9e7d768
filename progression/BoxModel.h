// One entry of the box strip: a slot's box with its name, picture, countdown and progress bar.
// The waiting time takes the experience and VIP levels of when the strip was built; the
// countdown follows the clock and the advertisements watched every frame. Tapping the entry
// opens the box's detail panel.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/IndexCheck.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Template.h"
#include "platform/time/DateTime.h"
#include "progression/BasicBox.h"
#include "progression/OpenBox.h"

namespace fw {

template <class T>
class Fields;
class BoxManager;
class Button;
class ExpManager;
class Image;
class RectTransform;
class Text;
class Transform;

class BoxModel : public Component {
  public:
    static constexpr float kBarLength = 1000;  // the progress track's width
    static constexpr float kBarHeight = 150;

    TimeSpan LeftTime;       // time until the box opens; negative once it is ready
    TimeSpan OpenTime;       // TotalOpenTime less the advertisements
    TimeSpan TotalOpenTime;  // the box type's wait at the current levels
    TimeSpan AdTime;         // what one advertisement takes off
    DateTime NowTime;        // the clock when last shown
    Ref<ExpManager> EM;
    Ref<BoxManager> BM;
    BasicBox BB;                     // the slot's box type
    OpenBox OB;                      // the slot, refreshed every frame
    std::vector<Ref<Text>> T;        // every text under the entry: [0] name, [1] line below it
    Ref<Text> Process;               // the countdown (template)
    float CurLength = 0;             // the bar's length, 0 to kBarLength
    Ref<RectTransform> ChangeTrans;  // the progress bar (template)
    std::vector<Ref<Image>> I;       // every image under the entry: [1] the box
    Ref<Button> B;                   // the first button under the entry: opens the detail panel
    Prefab Modelpre;                 // the detail panel, "Prefabs/BoxIntro"
    Ref<Transform> CanvasTransform;  // the UI root
    int OBId = 0;                    // the slot, from 1
    // Texts of the entry's states (template).
    std::string LockedText;  // a locked slot
    std::string EmptyName;   // an empty slot's name line
    std::string EmptyIntro;  // and the line below it
    std::string BoxText;     // the line below a box's name
    std::string ReadyText;   // the countdown of a box that can be opened

    void Awake() override;
    void Update() override;

    void Ini(int _OBId, BoxManager* _BM, ExpManager* _EM);
    void OpenIntro();  // button: the detail panel of this entry's box

    // The bar of `left` out of `total`: full when total is not positive.
    static float BarLength(TimeSpan left, TimeSpan total);
    // "1天2时5分" from a day on, else "2时5分0秒".
    static std::string Countdown(TimeSpan left);

    static void Describe(Fields<BoxModel>& f);

  private:
    bool holdsBox_ = false;  // Ini found a box in the slot
    IndexCheck slotCheck_{"BoxModel: OBId"};
};

// The progress bar of a 1000-unit track at `length`, growing from the track's left edge.
void ShowBar(RectTransform* bar, float length);

}  // namespace fw
