// One timed gift card: its gift by RewardId (gifts 1 and 8 by the VIP level), a countdown until
// ready, a claim button and an advertisement button for a multiple. The claim is saved before
// the gift is granted; a card waiting for its advertisement takes no other claim.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "economy/AdState.h"
#include "platform/engine/Component.h"
#include "platform/time/DateTime.h"

namespace fw {

template <class T>
class Fields;
class Button;
class DailyReward;
class Image;
class InterstitialAdExample;
class RewardManager;
class Text;
class VIPManager;

class RewardModel : public Component {
public:
    Ref<VIPManager> VIPM;              // set in the scene, else "VIPManager"; level 0 when absent
    Ref<RewardManager> RM;             // set in the scene, else "RewardManager"
    Ref<DailyReward> DR;               // set in the scene, else "DailyReward"
    int RewardId = 0;                  // gift 1 to 8 (scene)
    std::string RewardType;            // "Exp", "Lottery", "Box", "Fortune"
    int RewardValue = 0;               // amount
    int SubValue = 0;                  // declared; nothing uses it
    float CanAds = 0;                  // advertisement multiplier; 0 = no advertisement option
    std::vector<Ref<Text>> T;          // the card's texts: [0] name, [1] content, [2] status
    std::vector<Ref<Image>> I;         // its images: [1] the VIP badge
    std::vector<Ref<Button>> B;        // its buttons in hierarchy order: [0] claim, [1] advertisement
    Ref<Text> TT;                      // the advertisement button's label (scene)
    Ref<InterstitialAdExample> IAE;    // set in the scene, else on an ancestor
    TimeSpan OpenTime;                 // this card's cooldown
    std::shared_ptr<AdState> AS;       // this card's advertisement request
    bool GetThisTime = false;          // claimed while this card has been on screen
    std::string Content;               // the plain gift, as the card names it
    std::string AdsContent;            // the multiplied gift of the advertisement
    std::string ComeBack;              // when a claimed gift is back, for the claimed line
    bool Pending = false;              // an advertisement for this card is playing

    void Start() override;
    void Update() override;

    void Get();                        // the claim button
    void AdsGet();                     // the advertisement button
    void HasGot();                     // shows the card as claimed
    void Ini();                        // fills the card from the gift table

    static void Describe(Fields<RewardModel>& f);

private:
    bool Ready();                      // the cooldown has passed since the last claim
    // Checks, records (saved), then grants; `granted` names the gift on the claimed line.
    void Claim(float amount, const std::string& granted);
    void Status(const std::string& text, bool good);
    void SetButtons(bool claim, bool ads);
};

}  // namespace fw
