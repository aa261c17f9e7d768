// The run events and the player properties the game reports to the analytics service. The
// properties text is a JSON object of texts ({"#Kill":"3","#LiveTime":"41.5"}), written by the
// JSON library, so no value can break it.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace fw {

struct GameResult;

namespace Telemetry {

constexpr const char* kBasicGame = "#BasicGame";
constexpr const char* kGodGame = "#GodGame";
constexpr const char* kCampaignGame = "#CampaignGame";

using Properties = std::vector<std::pair<std::string, std::string>>;  // in the order written
std::string PropertiesText(const Properties& properties);

// The classic run's "#BasicGame" properties.
std::string BasicGameProperties(const GameResult& result);
// A god-slaying run's properties ("#Kill", "#LiveTime", "#Click", "#Power").
std::string GodGameProperties(int kill, float liveTime, int click, float power);
// Sends "#BasicGame".
void SendBasicGame(const GameResult& result);
// Sends "#GodGame", or "#CampaignGame" when `campaign` (GodWeaponManager.Campaign) is not empty.
// The god-slaying run calls it once when its run has ended.
void SendGodGame(const std::string& campaign, int kill, float liveTime, int click, float power);

}  // namespace Telemetry
}  // namespace fw
