// The endless run controller, on the UI root "Canvas": fuel and speed drain, fuel and speed
// fruits pop up to be tapped, the lifelong score grows with the god weapon's power, special
// events open the effect choice, and an end halves the score's order of magnitude. Score,
// rate, fuel and speed live on in UltimateData.xml from one launch to the next.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "classic_run/GameResult.h"
#include "endless_run/MyNumber.h"
#include "foundation/PauseKey.h"
#include "foundation/SaveStore.h"
#include "platform/engine/Component.h"
#include "platform/engine/Template.h"
#include "progression/Decoration.h"

namespace fw {

template <class T>
class Fields;
class Text;
class DecorationManager;
class GodWeaponManager;
class EffectManager;

class UltimateGameControl : public Component {
public:
    static constexpr int kDecorations = 10;   // MyD entries, indexed by decoration type

    float BasicMoveSpeed = 5;                 // base values, set in the scene
    float BasicEventRate = 0.02f;
    float BasicFuelCooldown = 2;
    float BasicSpeedCooldown = 2.5f;
    float BasicFuelPerClick = 3;
    float BasicMoveSpeedPerClick = 1;
    float BasicFuelDecreaseRate = 1;
    float BasicSpeedDecreaseRate = 0.3f;
    std::string BasicMultipleRate = "100000000000";  // score per second in units of 10^-10
    float MoveSpeed = 0;                      // walking speed, units per second
    float EventRate = 0;                      // special-event factor
    float Fuel = 10;                          // fuel left; the scene sets the first run's
    float FuelCooldown = 0, SpeedCooldown = 0;      // seconds between two fruits of a kind
    float FuelPerClick = 0, MoveSpeedPerClick = 0;  // what one tap on a fruit adds
    float FuelDecreaseRate = 0, SpeedDecreaseRate = 0;
    float FuelBreak = 0, SpeedBreak = 0;      // seconds to the next fruit of each kind
    float Break = 0;                          // seconds to the next automatic save
    float Cooldown = 10;                      // the save interval (scene)
    float EventCheck = 0;                     // run time of the last event roll
    float Power = 0;                          // the god weapon's power
    float FinalPower = 0;                     // (Power / 600)^3, the score factor
    MyNumber Score, MultipleRate;             // lifelong score and score per second, units of 10^-10
    bool GameStatus = false;                  // the run is going
    float XAlter = 200, YAlter = 700;         // half-size of the area where fruits appear
    int HeroId = 0, FootPrintId = 0, MapId = 0;  // chosen decorations of types 1, 2, 3
    std::array<Decoration, kDecorations> MyD; // chosen decoration per type (1 to 4)
    Ref<Text> T0, T1, T2, T3, T4;             // head-up: score, rate, speed, power factor, fuel
    std::shared_ptr<GameResult> GR;           // Live, Click and Event of this scene's runs
    Ref<DecorationManager> DM;
    Ref<GodWeaponManager> GWM;
    Ref<EffectManager> EffM;
    Prefab FailPre, FuelPre, SpeedPre, EffectPre, StatPre, TapCircle, Textpre;
    Prefab StopPic;                           // the pause panel, set in the scene
    Ref<GameObject> OpenChoice;               // the effect choice while it is open
    Ref<GameObject> PausePanel;               // the pause picture or the statistics while open
    std::string EndReason;                    // why the last run ended, for the end panel
    SaveDocument xml;                         // UltimateData.xml as loaded
    std::vector<pugi::xml_node> xmlNodeList;

    void Start() override;
    void Update() override;

    void ReCalculate(EffectManager* _EffM);
    void FuelClick();
    void SpeedClick();
    void CreateFuel();
    void CreateSpeed();
    void MyTap();
    void StopGame();
    void BackToStart();  // the pause panel's 返回主页: ends the run as an end would, then leaves
    void CreateStatShow();
    void EndGame();
    void SaveData();

    // The lifelong score text, cut on an end: 12 digits or more keep (length + 10) / 2.
    static std::string CutScore(const std::string& score);
    // One frame's gain: ⌊⌊FinalPower × rate⌋ × dt⌋; nothing for a paused, negative or
    // non-finite factor.
    static std::string FrameGain(float finalPower, const std::string& rate, float dt);
    static float FinalPowerOf(float power);

    static void Describe(Fields<UltimateGameControl>& f);

private:
    PauseKey pauseKey_;

    void LoadDecorations();
    void LoadSavedStat();
    void EndState();  // what every end leaves: not running, fresh fuel and speed, the score cut once
    void RollEvent();
    void ShowDisplay();
    GameObject* CreateFruit(const Prefab& fruit);
    void KeepApart(GameObject& fruit, Vector2 drawn);  // off the fruits already on screen
    void ShowText(const std::string& text, Color color, float offsetY);
};

}  // namespace fw
