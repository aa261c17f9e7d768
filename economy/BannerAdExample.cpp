#include "economy/BannerAdExample.h"

#include "platform/engine/Application.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/services/Services.h"
#include "platform/ui/Widgets.h"

namespace fw {

// ---- First frame

void BannerAdExample::Start() {
    // The iOS unit on iOS, like the interstitial player: the Android unit is unknown there.
    _adUnitId = Application::Platform() == RuntimePlatform::IPhone ? _iOSAdUnitId : _androidAdUnitId;
    if (_hideBannerButton) _hideBannerButton->interactable = false;
    Services::Ads().SetBannerPosition(_bannerPosition);
    LoadBanner();
    ShowBannerAd();
}

void BannerAdExample::OnDestroy() {
    // The hide button may outlive this object; its handler checks that this object is still
    // here, which stands in for taking the handler off the button.
    StopListening();
}

// ---- Operations

void BannerAdExample::LoadBanner() {
    Services::Ads().LoadBanner(_adUnitId, this);
}

void BannerAdExample::ShowBannerAd() {
    Services::Ads().ShowBanner(_adUnitId, this);
    if (_hideBannerButton) _hideBannerButton->gameObject().SetActive(true);
}

// The hide button goes with the banner: left on screen it would hide nothing.
void BannerAdExample::HideBannerAd() {
    Services::Ads().HideBanner();
    if (_hideBannerButton) _hideBannerButton->gameObject().SetActive(false);
}

// ---- Service callbacks

void BannerAdExample::OnBannerLoaded() {
    Log::Write("Banner loaded");
    Button* hide = _hideBannerButton.Get();
    if (!hide) return;
    if (!hideBound_) {
        Ref<BannerAdExample> self = this;
        hide->AddListener([self] {
            if (self) self->HideBannerAd();
        });
        hideBound_ = true;
    }
    hide->interactable = true;
}

void BannerAdExample::OnBannerError(const std::string& message) {
    Log::Write("Banner Error: " + message);
}

void BannerAdExample::Describe(Fields<BannerAdExample>& f) {
    f.Field("_hideBannerButton", &BannerAdExample::_hideBannerButton)
        .Custom(
            "_bannerPosition",
            [](BannerAdExample& b, std::string_view text) {
                const auto position = ParseBannerPosition(text);
                if (!position) throw FieldError("not a banner position: " + std::string(text));
                b._bannerPosition = *position;
            },
            [](const BannerAdExample& b) { return std::string(BannerPositionName(b._bannerPosition)); })
        .Field("_androidAdUnitId", &BannerAdExample::_androidAdUnitId)
        .Field("_iOSAdUnitId", &BannerAdExample::_iOSAdUnitId)
        .Field("T", &BannerAdExample::T)
        .Field("_adUnitId", &BannerAdExample::_adUnitId)
        .Method("HideBannerAd", &BannerAdExample::HideBannerAd);
}

}  // namespace fw
