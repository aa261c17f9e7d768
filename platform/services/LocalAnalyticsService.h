// The embedded analytics service that works offline: one JSON object per line, appended to
// "<data dir>/analytics/events.jsonl":
//     {"time":"2026/1/5 9:00:00","event":"#Ads","properties":{}}
//     {"time":"…","player":"…"}                     (SetPlayer)
//     {"time":"…","user_properties":{"#Level":"3"}}  (SetUserProperties)
// A properties text that is not a JSON object, or is one nested more than 32 levels deep, is
// logged and recorded as the string field "raw" in place of the object. Every value is written by the JSON library, escaped.
#pragma once

#include <string>

#include "platform/services/AnalyticsService.h"

namespace fw {

class LocalAnalyticsService final : public AnalyticsService {
public:
    explicit LocalAnalyticsService(std::string dataDir);

    void SetPlayer(const std::string& playerId) override;
    void Track(const std::string& event, const std::string& properties) override;
    void SetUserProperties(const std::string& properties) override;

    const std::string& Path() const { return path_; }
    static std::string PathFor(const std::string& dataDir);  // "<dataDir>/analytics/events.jsonl"

private:
    std::string path_;
    bool writeFailed_ = false;  // logged once; later lines are still tried

    void Append(const std::string& line);
};

}  // namespace fw
