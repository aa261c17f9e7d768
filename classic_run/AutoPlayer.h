// The classic run's autoplay bot: at a fork it prefers the arm whose pickup is a buff, then a
// speed pickup, else the straight arm.
#pragma once

#include <cstdint>
#include <string>

#include "classic_run/RoadBot.h"

namespace fw {

template <class T>
class Fields;
class Engine;

class AutoPlayer : public RoadBot {
public:
    AutoPlayer() : RoadBot(1) {}

    static void Describe(Fields<AutoPlayer>& f) { DescribeBot(f); }

protected:
    bool Walker(WalkerView& view) override;
    int ArmValue(Vector3 cellCentre) override;
};

// What a bot run did, for the command line and the balance notes.
struct AutoPlayResult {
    std::uint64_t Seed = 0;
    std::string Result;   // "Succeed", "Fail", "Unfinished" (time ran out) or "NoRun" (no scene or stages)
    float Score = 0;      // final score (the last goal on success)
    int Stage = 0;        // stage the run ended in; the last stage on success
    float Seconds = 0;    // run time, GameResult.Live
    int Taps = 0;         // taps on the walker, GameResult.Click
    bool Fell = false;    // a lost run that ended with the walker off the road, not on the clock
};

// "seed=7 result=Succeed score=... stage=10 seconds=93.52 taps=141", with " fell" for a fall
std::string Summary(const AutoPlayResult& r);

inline constexpr float kAutoplayFrame = 1.f / 60.f;
// Loads "ClassicGame" into the engine, reseeded with `seed`, attaches the bot (taps off by a
// timing error of standard deviation errorMs) and steps frames of kAutoplayFrame until the run
// ends or maxSeconds of frames have passed.
AutoPlayResult RunClassicAutoplay(Engine& engine, std::uint64_t seed, float maxSeconds, float errorMs = 0);

}  // namespace fw
