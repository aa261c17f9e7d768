// The banner advertisement of a scene that carries it: placed, loaded and shown when the object
// first runs; a hide button wakes once the banner has loaded and hides it without destroying it.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/services/AdService.h"

namespace fw {

template <class T>
class Fields;
class Button;
class Text;

class BannerAdExample : public Component, public AdBannerListener {
public:
    Ref<Button> _hideBannerButton;                               // hides the banner; pressable once it loaded
    BannerPosition _bannerPosition = BannerPosition::BottomCenter;
    std::string _androidAdUnitId = "Banner_Android";
    std::string _iOSAdUnitId = "Banner_iOS";
    Ref<Text> T;                                                 // a text of the scene; no operation uses it
    std::string _adUnitId;                                       // the unit in use

    void Start() override;
    void OnDestroy() override;            // stops listening; the hide button's handler goes quiet

    void LoadBanner();
    void ShowBannerAd();
    void HideBannerAd();                  // hides without destroying

    void OnBannerLoaded() override;
    void OnBannerError(const std::string& message) override;

    static void Describe(Fields<BannerAdExample>& f);

private:
    bool hideBound_ = false;              // HideBannerAd is on the hide button already
};

}  // namespace fw
