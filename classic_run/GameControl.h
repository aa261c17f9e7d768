// The classic run controller: combines the base rates with the chosen decorations and the VIP
// level, reads the stage table and the best score, and advances the run every frame (score,
// countdown, special events, display, stage goals, end). Sits on a UI object tagged
// "GameController", through which the road, the walker and the pickups find it.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "classic_run/GameResult.h"
#include "classic_run/RunManagers.h"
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

class GameControl : public Component {
public:
    static constexpr int kStages = 100;      // stage table entries; 1 to 99 used, 0 never
    static constexpr int kDecorations = 10;  // MyD entries, indexed by decoration type

    Ref<Text> T1, T2, T3, T4, T5;            // score, score per second, speed, goal, countdown
    int HeroId = 0;                          // chosen decoration of type 1, read by PlayerStat
    int FootPrintId = 0;                     // type 2, read by AutoMove
    int MapId = 0;                           // type 3, read by MapInitiate
    int RedNum = 0;                          // debuffs taken since the last buff
    Ref<GameObject> Player;                  // the walking character
    Prefab TapCircle;                        // tap marker, "Prefabs/TapCircle"
    Prefab Textpre;                          // floating text, "Prefabs/Text"
    Prefab StopPic;                          // pause panel, set in the scene
    float BasicMultipleRate = 1;             // base score per second of the mode
    float BasicMoveSpeed = 3.5f;             // base walking speed, cells per second
    float BasicEventRate = 0.1f;             // base chance of an event at each draw
    float BasicExpRate = 1;                  // base experience factor
    float MultipleRate = 0;                  // score per second
    float MoveSpeed = 0;                     // walking speed, cells per second
    float EventRate = 0;                     // event chance at each once-a-second draw
    float ExpRate = 0;                       // experience factor for the result screens
    float Score = 0;                         // current score
    float HighestScore = 0;                  // best score, from BasicStat.xml
    float EventTime = 6;                     // seconds an event lasts
    float EventCooldown = 10;                // seconds without draws after an event
    std::string EventStartText;              // floating text when an event starts (scene)
    std::string EventEndText;                // floating text when it ends (scene)
    Prefab Failpre;                          // failure screen, "Prefabs/Fail"
    Prefab Succeedpre;                       // success screen, "Prefabs/Succeed"
    bool GameStatus = false;                 // the run is in progress
    bool EventStatus = false;                // a special event is in progress
    Ref<DecorationManager> DM;               // on the object "DecorationManager"
    VIPManagerLink VIPM;                     // on "VIPManager"
    ExpManagerLink EM;                       // on "ExpManager", handed to the result screens
    std::array<Decoration, kDecorations> MyD;  // chosen decoration per type
    SaveDocument xml;                        // BasicStat.xml as last opened
    std::vector<pugi::xml_node> xmlNodeList; // its root's children
    std::array<float, kStages> GoalScore{};  // stage goals, compared with the total score
    std::array<float, kStages> GoalTime{};   // seconds each stage adds to the countdown
    float RemainingTime = 0;                 // countdown, seconds
    float EventCheck = 0;                    // run time of the last draw; after an event, when draws resume
    int GoalStage = 1;                       // current stage, from 1
    int TotalGoal = 0;                       // stages in the table
    std::shared_ptr<GameResult> GR;          // the run's tally, shared with the result screen
    std::string TapSprite;                   // sprite of the chosen tap circle, "" for the template's
    std::vector<Ref<GameObject>> RunTexts;   // floating texts that may still be showing

    void Start() override;
    void Update() override;

    void EndGame(const std::string& ss);     // "Fail" or "Succeed"; only the run step calls it
    void StopGame();                         // pause button: time scale 0 and the pause panel
    // The pause panel's "返回主页": the run ends as lost (counted once in the statistics, with
    // no result screen or reward) and the start scene loads.
    void BackToStart();
    void MyTap();                            // a tap marker at the pointer
    // A floating text of the run, the controller's own or a pickup's: it goes when the run
    // ends. Its life counts in game time, which stops with the run, so one still showing then
    // would stay over the result screen for good.
    void KeepText(Text* label);

    // Reads a stage table into GoalScore/GoalTime from entry 1 and sets TotalGoal; at most
    // kStages - 1 stages, the rest logged. Without any stage the run cannot start.
    void LoadStages(SaveDocument& table);
    // Scores and rates stay finite: an infinity would turn into NaN at the next paused frame
    // (0 × ∞) and could not be written back to BasicStat.xml.
    static float Bounded(float value);

    static void Describe(Fields<GameControl>& f);

private:
    PauseKey pauseKey_;

    // The stage's entry of GoalScore/GoalTime, held within the table read: past the last goal
    // GoalStage is TotalGoal + 1, and the console may set either field to anything.
    int Stage(int stage) const;
    void ApplyDecorations();
    void ReadHighestScore();
    void RunEvents();
    void ShowDisplay();
    void ShowText(const std::string& text, float fontSize, Color color, float offsetY, double lifeSeconds);
    void WriteStatistics();
};

}  // namespace fw
