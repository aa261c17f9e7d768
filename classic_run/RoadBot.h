// What every run's autoplay bot does alike: it starts the run from the start panel and taps
// through the tap area, as a player would, exactly at the corners of the laid road and where
// it wants to enter a fork's other arm. A run's bot says where its walker is and how much it
// values each fork arm. It uses no randomness, so a seed replays the same run.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace fw {

template <class T>
class Fields;

class RoadBot : public Component {
  public:
    Vector2 TapPoint{0, -600};                                  // a canvas point only the tap area covers
    std::string StartButton = "Canvas/StartPanel/Panel/Start";  // the start panel's button
    int Taps = 0;                                               // taps made on the walker

    // Runs after the walker has moved this frame; a tap queued now turns it before its next
    // move, so it taps when the next move would carry it further from the corner's centre.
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
            .template Derived<int>("Taps", &RoadBot::Taps);
    }

  private:
    float cellLength_;
    bool hasDecided_ = false;
    int decidedX_ = 0, decidedZ_ = 0;  // the last cell a turn was decided at
    bool hasSeen_ = false;
    int seenX_ = 0, seenZ_ = 0;  // the cell the walker was last taken to be in
    long startTapFrame_ = -1;
    void PressStart();
};

}  // namespace fw
