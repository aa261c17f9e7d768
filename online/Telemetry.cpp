/*
 * Turns run results and player figures into JSON text and sends run events to analytics. The two
 * run builders format their numbers as text and share PropertiesText, while the Send functions
 * pair the result with an event name.
 */
#include "online/Telemetry.h"

#include <nlohmann/json.hpp>

#include "classic_run/GameResult.h"
#include "platform/services/Services.h"
#include "platform/text/NumberText.h"

namespace fw::Telemetry {

std::string PropertiesText(const Properties& properties) {
    // Starting from an explicit object makes an empty list give "{}" instead of "null". A repeated
    // name keeps its first position but takes the last value.
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& [name, value] : properties) object[name] = value;
    // Compact, on one line; invalid UTF-8 is replaced, where the default handler would throw.
    return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string BasicGameProperties(const GameResult& r) {
    return PropertiesText({{"#Score", NumberText::General(r.Score)},
                           {"#LiveTime", NumberText::General(r.Live)},
                           {"#Click", NumberText::General(r.Click)},
                           {"#Buff", NumberText::Int(r.Buff)},
                           {"#Debuff", NumberText::Int(r.Debuff)}});
}

std::string GodGameProperties(int kill, float liveTime, int click, float power) {
    return PropertiesText({{"#Kill", NumberText::Int(kill)},
                           {"#LiveTime", NumberText::General(liveTime)},
                           {"#Click", NumberText::Int(click)},
                           {"#Power", NumberText::General(power)}});
}

void SendBasicGame(const GameResult& result) { Services::Analytics().Track(kBasicGame, BasicGameProperties(result)); }

void SendGodGame(const std::string& campaign, int kill, float liveTime, int click, float power) {
    // The campaign text only picks the event name and is not itself sent.
    Services::Analytics().Track(campaign.empty() ? kGodGame : kCampaignGame, GodGameProperties(kill, liveTime, click, power));
}

}  // namespace fw::Telemetry
