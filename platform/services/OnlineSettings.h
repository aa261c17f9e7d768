// The build's online settings: who the game is at the store, the cloud backend and the
// compliance kit, where the server is, the privacy policy, the analytics channel and version,
// and the notice's identifier. Read from resource "Config/Online", then the environment over
// it (FORKWAY_CLIENT_ID, FORKWAY_CLIENT_TOKEN, FORKWAY_SERVER_URL, FORKWAY_PRIVACY_URL,
// FORKWAY_ANALYTICS_CHANNEL, FORKWAY_GAME_VERSION, FORKWAY_NOTICE_ID). The client token is a
// secret: it is never logged, shown or written anywhere by the game.
#pragma once

#include <string>

namespace fw {

struct OnlineSettings {
    std::string clientId;          // store client id = cloud application id = compliance game id
    std::string clientToken;       // store client token = cloud application key (secret)
    std::string serverAddress;     // the store's and the cloud backend's server; empty: none
    std::string region = "CN";     // the store's region: mainland China
    std::string privacyUrl;        // opened by the sign-in screen's privacy control
    std::string analyticsChannel;  // the analytics part of the store configuration
    std::string gameVersion;
    std::string noticeId;          // the "Notification" data object's identifier
};

// Never fails: a missing or malformed file or value is logged (by name, never its value) and
// the field stays empty; services refuse to start without a client id.
OnlineSettings LoadOnlineSettings();

}  // namespace fw
