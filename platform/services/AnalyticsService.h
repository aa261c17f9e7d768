// The analytics service as the game reaches it: who is playing, the events of play and the
// player's properties. Fire and forget: nothing comes back, and an unreachable service changes
// nothing for the game.
#pragma once

#include <string>

namespace fw {

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;

    // The signed-in player the following events and properties belong to.
    virtual void SetPlayer(const std::string& playerId) = 0;
    // One event: its name ("#Ads") and its properties as a JSON object text ("{}"). A text that
    // is not a JSON object is kept as it came, as text, never as part of the record's structure.
    virtual void Track(const std::string& event, const std::string& properties) = 0;
    // Sets the player's properties, a JSON object text like Track's.
    virtual void SetUserProperties(const std::string& properties) = 0;
};

}  // namespace fw
