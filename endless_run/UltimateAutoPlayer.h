// An autoplay bot for the endless run: presses the start panel, taps every fruit once it has
// been in sight for a human's reaction time, and on a special event picks the buff it likes best and
// the debuff it minds least and confirms, all through the same taps a player makes. It uses no
// randomness of its own, so a seed replays the same run.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "classic_run/TimingError.h"
#include "platform/engine/Component.h"

namespace fw {

template <class T>
class Fields;
class Engine;

class UltimateAutoPlayer : public Component {
public:
    float ReactionSeconds = 0.5f;   // game time a fruit is in sight before the bot taps it
    float TimingErrorMs = 0;        // standard deviation of each tap's delay around ReactionSeconds
    std::uint64_t ErrorSeed = 0;    // seeds the timing errors
    bool RestartRuns = false;       // press the end panel's button and play on (the window)
    // Effect names in the order the bot prefers them: a stronger speed fruit first, since the
    // debuff it takes most weakens exactly that one; then fuel. Of the debuffs, a faster
    // slowdown comes last: a run that restarts at speed 4 ends at 2 within seconds with it.
    std::vector<std::string> BuffPreference{"梅尔罗斯の第三书", "梅尔罗斯の第二书", "梅尔罗斯の第四书", "梅尔罗斯の第一书"};
    std::vector<std::string> DebuffPreference{"无法形容的夏盖元音", "盲目吃鱼", "阿撒托斯的凝视"};
    int Taps = 0;                   // taps made on fruits

    void Update() override;

    static void Describe(Fields<UltimateAutoPlayer>& f);

private:
    struct Seen {
        Ref<GameObject> fruit;
        double since = 0;
        double delay = 0;  // reaction time for this fruit, timing error included
    };
    TimingError error_;
    bool errorSeeded_ = false;
    std::vector<Seen> seen_;
    long lastTapFrame_ = -1;
    bool TapButton(const std::string& path);
    bool TapObject(GameObject* object);
    void ChooseEffects(GameObject& panel);
    void TapFruit();
};

// What one bot run did, for the command line and the balance notes.
struct EndlessRunResult {
    std::uint64_t Seed = 0;
    std::string Result = "NoRun";  // "End", "Unfinished" (time ran out) or "NoRun" (no scene)
    std::string Reason;            // "燃料耗尽" or "速度过低"
    float Seconds = 0;             // run time
    int Taps = 0;                  // fruit taps
    int Events = 0;                // special events, each a confirmed choice
    std::string PeakScore;         // the score's scientific text before the end's cut
    std::string Score;             // after the cut: what the next run starts from
    std::size_t Digits = 0;        // digits of the saved score
};

inline constexpr const char* kEndlessScene = "UltimateGame";

// "seed=7 result=End reason=燃料耗尽 seconds=83.10 taps=61 events=3 peak=3.77E2 score=3.77E1 digits=12"
std::string Summary(const EndlessRunResult& r);
// Loads the endless scene reseeded with `seed`, attaches the bot and steps 1/60 s frames until
// the run ends or maxSeconds of frames have passed. The lifelong figures carry over through the
// save documents, as they do for a player.
EndlessRunResult RunEndlessAutoplay(Engine& engine, std::uint64_t seed, float maxSeconds, float errorMs = 0);
// N runs with seeds seed, seed + 1, ...: one line a run and a closing tally; 0 when all ended.
int RunEndlessAutoplayBatch(Engine& engine, std::uint64_t seed, int runs, std::ostream& out, float errorMs = 0);

}  // namespace fw
