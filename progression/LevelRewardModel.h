// One entry of the level-reward list: the decoration's name in its quality colour, the level it
// needs, its icon and a button that claims it once the player has reached that level.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "progression/Decoration.h"

namespace fw {

template <class T>
class Fields;
class Button;
class CreateLevelReward;
class DecorationManager;
class ExpManager;
class Image;
class Text;

class LevelRewardModel : public Component {
  public:
    int Level = 0;      // level needed to claim
    int Type = 0;       // decoration type
    int Id = 0;         // decoration id within its type
    int CLRId = 0;      // index among the list's Reward elements, from 1
    bool Used = false;  // claimed
    Ref<ExpManager> EM;
    Ref<DecorationManager> DM;
    Decoration MyDecoration;     // copy taken by Ini
    Ref<CreateLevelReward> CLR;  // the owning list
    std::vector<Ref<Text>> T;    // texts under the entry: name, level, caption
    Ref<Text> BT;                // the button's caption
    std::vector<Ref<Image>> I;   // images under the entry; I[1] is the icon
    Ref<Button> B;               // the claim button
    std::string UsedText;        // caption once claimed (template)
    std::string LowLevelText;    // caption below the level (template)
    std::string UsedRefusal;     // said when a claimed reward is tapped (template)
    std::string LowLevelRefusal; // said when a reward above the level is tapped (template)

    void Awake() override;

    // Fills the entry. An entry whose decoration does not exist keeps the template's look.
    void Ini(int _Type, int _Id, int _Level, const std::string& _Used, DecorationManager* _DM,
             ExpManager* _EM, int _CLRId, CreateLevelReward* _CLR);
    void DoGain();  // the button: unlocks the decoration, records the claim

    // The decoration exists, is not claimed and the level is reached.
    bool Claimable() const;

    static void Describe(Fields<LevelRewardModel>& f);

  private:
    void ShowClaimed();  // a claimed reward looks spent, unlike a locked one
    void Disable(const std::string& text, Color color, const std::string& refusal);
};

}  // namespace fw
