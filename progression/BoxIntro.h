// The detail panel of one box: its picture, what an opening can grant, the countdown, and the
// buttons to open it once it is ready, to watch an advertisement for it, and to close.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "economy/AdState.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/time/DateTime.h"
#include "progression/BasicBox.h"
#include "progression/OpenBox.h"

namespace fw {

template <class T>
class Fields;
class BoxManager;
class BoxModel;
class Button;
class ExpManager;
class GameObject;
class Image;
class RectTransform;
class Text;

class BoxIntro : public Component {
  public:
    Ref<GameObject> Stat;  // holds the seven stat texts (template)
    Ref<ExpManager> EM;
    Ref<BoxManager> BM;
    BasicBox BB;                      // the box type
    fw::OpenBox OB;                   // the slot as the entry had it
    Ref<BoxModel> BModel;             // the entry that opened the panel
    std::vector<Ref<Text>> T;         // every text under the panel: [0] name
    std::vector<Ref<Text>> StatText;  // the texts under Stat
    Ref<Text> Process;                // the countdown (template)
    std::vector<Ref<Image>> I;        // every image under the panel: [1] the box
    Ref<Button> B;                    // the open button (template)
    float CurLength = 0;              // the bar's length, 0 to the track's width
    Ref<RectTransform> ChangeTrans;   // the progress bar (template)
    TimeSpan LeftTime;                // copied from the entry every frame
    std::shared_ptr<AdState> AS;      // this panel's advertisement request
    std::string EmptyName;            // name line of an empty slot (template)
    std::string ReadyText;            // the countdown of a box that can be opened (template)
    // The open button's colour while it can be pressed and while it cannot (template); the
    // engine's buttons look the same either way.
    Color OpenColor = Color::White();
    Color ShutColor = Color::White();

    void Awake() override;
    void Update() override;

    void Ini(BoxModel* _BModel);
    void MyShowAd();  // button: an advertisement that takes time off every box
    void OpenBox();   // button: open the box
    void DoClose();   // button

    // "2:5:0": hours, minutes and seconds without the days.
    static std::string Countdown(TimeSpan left);

    static void Describe(Fields<BoxIntro>& f);

  private:
    bool holdsBox_ = false;  // the slot had a box when the panel was filled

    void ShowOpenButton(bool canOpen);
};

}  // namespace fw
