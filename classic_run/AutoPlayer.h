// An autoplay bot for the classic run: starts the run from the start panel and taps through the
// tap area, as a player would, at the corners of the laid road and where it wants to enter a
// fork's other arm. At a fork it prefers the arm whose pickup is a buff, then a speed pickup,
// else the straight arm. Without a timing error it taps at each corner's centre; with one, each
// tap comes early or late by a normally distributed time, drawn from its own generator seeded
// with the run's seed, so the road stays the same and a seed still replays the same run.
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
    float TimingErrorMs = 0;                          // standard deviation of each tap's timing error
    std::uint64_t ErrorSeed = 0;                      // seeds the timing errors

    // Runs after the walker has moved this frame; a tap queued now turns it before its next
    // move, so it taps when the next move would carry it further from the corner's centre.
    void Update() override;

    static void Describe(Fields<AutoPlayer>& f);

private:
    // The last cell decided on (turn or not); the next decision is the cell after it along
    // the walking direction.
    bool hasAnchor_ = false;
    int anchorX_ = 0, anchorZ_ = 0;
    // A corner to turn at, with the timing error drawn for it.
    bool pending_ = false;
    int pendingX_ = 0, pendingZ_ = 0;
    float pendingError_ = 0;  // seconds; negative taps early
    std::uint64_t errorState_ = 0;
    bool errorSeeded_ = false;
    long startTapFrame_ = -1;
    void PressStart();
    float DrawError();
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
