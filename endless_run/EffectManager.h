// The endless run's buffs and debuffs: the catalogue of what each stack changes, the stack
// counts in EffectData.xml, the player's current choice, and the multipliers they give the run.
// Lives on the object "EffectManager" and pushes its multipliers into the run on "Canvas".
#pragma once

#include <array>
#include <string>
#include <vector>

#include "endless_run/Effect.h"
#include "foundation/SaveStore.h"
#include "platform/engine/Component.h"

namespace fw {

template <class T>
class Fields;
class UltimateGameControl;

class EffectManager : public Component {
public:
    static constexpr int kEffects = 100;  // BE/DE capacity: entries 1 to 99, 0 unused

    std::array<Effect, kEffects> BE, DE;  // buffs and debuffs in document order, from 1
    int TotalBuffEffect = 0, TotalDebuffEffect = 0;
    int BuffId = 0, DebuffId = 0;         // chosen card of each side; 0 = nothing chosen
    Effect BuffEffect, DebuffEffect;      // the chosen effects
    float EventRate = 1, FuelCooldown = 1, SpeedCooldown = 1, FuelPerClick = 1, MoveSpeedPerClick = 1,
          FuelDecreaseRate = 1, SpeedDecreaseRate = 1;  // multipliers of the run's base values
    Ref<UltimateGameControl> GC;          // the run on "Canvas"
    SaveDocument xml;                     // EffectData.xml as loaded
    std::vector<pugi::xml_node> xmlNodeList;

    void Awake() override;

    Effect GetEffect(bool Buff);          // a random effect of that side, for a card
    void ChangeChoose(int Id, bool Buff, const Effect& MyEffect);
    // Starts a choice with nothing chosen, so a card the player never saw is never stacked.
    void ClearChoose();
    bool HasChoice() const { return BuffId != 0 && DebuffId != 0; }
    // Stacks the chosen buff and debuff once each, saves and recalculates; refused (logged)
    // unless both sides are chosen.
    void ConfirmChoose();
    void ReCalculate();
    void SaveData();

    static void Describe(Fields<EffectManager>& f);

private:
    struct CatalogueEntry {
        std::string Name, Intro;
        float* Multiplier = nullptr;
        float Change = 0;
        int MaxStacks = -1;  // stacks of the name that count; -1: all of them
    };
    std::vector<CatalogueEntry> catalogue_;
    void LoadCatalogue();
    void LoadEffects();
    float* MultiplierNamed(std::string_view name);
};

}  // namespace fw
