// What every run's autoplay bot does alike: it starts the run from the start panel and taps
// through the tap area, as a player would, at the corners of the laid road and where it wants
// to enter a fork's other arm. A run's bot says where its walker is and how much it values each
// fork arm. Without a timing error it taps at each corner's centre; with one, each tap comes
// early or late by a normally distributed time drawn from the bot's own generator, seeded with
// the run's seed, so the road stays the same and a seed still replays the same run.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "classic_run/TimingError.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace fw {

class RoadBot : public Component {
  public:
    Vector2 TapPoint{0, -600};                                  // a canvas point only the tap area covers
    std::string StartButton = "Canvas/StartPanel/Panel/Start";  // the start panel's button
    int Taps = 0;                                               // taps made on the walker
    float TimingErrorMs = 0;                                    // standard deviation of each tap's timing error
    std::uint64_t ErrorSeed = 0;                                // seeds the timing errors

    // Runs after the walker has moved this frame; a tap queued now turns it before its next
    // move, so it taps when the next move would carry it further from the point it aims at (the
    // corner's centre, shifted by this tap's error) than stopping short does.
    void Update() override;

  protected:
    explicit RoadBot(float cellLength) : cellLength_(cellLength) {}

    struct WalkerView {
        Vector3 position;   // world
        Vector3 direction;  // walking direction, world
        float speed = 0;    // units per second
    };
    // The walker of a run that is going, or false.
    virtual bool Walker(WalkerView& view) = 0;
    // How much the bot wants the fork arm whose cell is centred there; on a tie it goes straight on.
    virtual int ArmValue(Vector3 /*cellCentre*/) { return 0; }

    template <class T>
    static void DescribeBot(Fields<T>& f) {
        f.template Field<Vector2>("TapPoint", &RoadBot::TapPoint)
            .template Field<std::string>("StartButton", &RoadBot::StartButton)
            .template Derived<int>("Taps", &RoadBot::Taps)
            .template Field<float>("TimingErrorMs", &RoadBot::TimingErrorMs);
    }

  private:
    float cellLength_;
    // The last cell decided on (turn or not); the next decision is the cell after it along the
    // walking direction.
    bool hasAnchor_ = false;
    int anchorX_ = 0, anchorZ_ = 0;
    // A corner to turn at, with the timing error drawn for it.
    bool pending_ = false;
    int pendingX_ = 0, pendingZ_ = 0;
    float pendingError_ = 0;  // seconds; negative taps early
    TimingError error_;
    bool errorSeeded_ = false;
    long startTapFrame_ = -1;
    // The road cells by grid cell, brought up to date each frame from the components made since
    // (a long road is never looked at whole); an entry is checked again when it is read.
    std::unordered_map<std::uint64_t, std::vector<Ref<GameObject>>> cells_;
    std::uint64_t cellsScene_ = 0, cellsSerial_ = 0;
    std::size_t cellsPruneAt_ = 0;
    void PressStart();
    float DrawError();
    void IndexNewCells();
    bool Laid(int x, int z) const;
};

}  // namespace fw
