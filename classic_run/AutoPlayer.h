// An autoplay bot for the classic run: starts the run from the start panel and taps through the
// tap area, as a player would, exactly at the corners of the laid road and where it wants to
// enter a fork's other arm. At a fork it prefers the arm whose pickup is a buff, then a speed
// pickup, else the straight arm. It uses no randomness, so a seed replays the same run.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace fw {

template <class T>
class Fields;
class Engine;

class AutoPlayer : public Component {
public:
    Vector2 TapPoint{0, -600};                        // a canvas point only the tap area covers
    std::string StartButton = "Canvas/StartPanel/Panel/Start";  // the start panel's button
    int Taps = 0;                                     // taps made on the walker

    // Runs after the walker has moved this frame; a tap queued now turns it before its next
    // move, so it taps when the next move would carry it further from the corner's centre.
    void Update() override;

    static void Describe(Fields<AutoPlayer>& f);

private:
    bool hasDecided_ = false;
    int decidedX_ = 0, decidedZ_ = 0;  // the last cell a turn was decided at
    bool hasSeen_ = false;
    int seenX_ = 0, seenZ_ = 0;        // the cell the walker was last taken to be in
    long startTapFrame_ = -1;
    void PressStart();
};

// What a bot run did, for the command line and the balance notes.
struct AutoPlayResult {
    std::uint64_t Seed = 0;
    std::string Result;   // "Succeed", "Fail", "Unfinished" (time ran out) or "NoRun" (no scene or stages)
    float Score = 0;      // final score (the last goal on success)
    int Stage = 0;        // stage the run ended in; the last stage on success
    float Seconds = 0;    // run time, GameResult.Live
    int Taps = 0;         // taps on the walker, GameResult.Click
};

// "seed=7 result=Succeed score=... stage=10 seconds=93.52 taps=141"
std::string Summary(const AutoPlayResult& r);

inline constexpr float kAutoplayFrame = 1.f / 60.f;
// Loads "ClassicGame" into the engine, reseeded with `seed`, attaches the bot and steps frames
// of kAutoplayFrame until the run ends or maxSeconds of frames have passed.
AutoPlayResult RunClassicAutoplay(Engine& engine, std::uint64_t seed, float maxSeconds);

}  // namespace fw
