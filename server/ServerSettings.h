// What one server instance is told at start: where Redis is, and the limits it enforces.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "server/RedisConnection.h"

namespace fw::server {

struct ServerSettings {
    RedisAddress redis;
    std::string listenHost = "127.0.0.1";
    int listenPort = 8080;
    int threads = 0;                          // event loops; 0: one per processor core
    long long sessionSeconds = 30LL * 86400;  // a token's life from sign-in
    size_t bodyLimit = 64 * 1024;             // bytes; a longer body is refused 413
    int rateWindowSeconds = 10;
    int playerRequestsPerWindow = 100;        // signed-in calls per player
    // Account creations, sign-ins and uncached data-object reads per client address. Many players
    // may share one carrier address: 600 a window (60 a second) lets some 200,000 players behind
    // one address each start the game three times in a three-hour evening peak (55 a second).
    int addressRequestsPerWindow = 600;
    int signInsPerWindow = 5;                 // sign-ins per account: a game signs in once per start
    int utcOffsetMinutes = 8 * 60;            // where the play-time day begins (mainland China)
    int playBeatMaxSeconds = 120;             // longest gap between play reports that still counts
    bool redisCluster = false;                // `redis` is one node of a Redis Cluster
    // A score post is answered only once this many replicas have it (WAIT), so a failover cannot
    // lose a post the game was told is stored; 0 answers as soon as the master has it.
    int waitReplicas = 0;
    int waitTimeoutMs = 200;                  // a post no replica confirmed by then is answered 503
    std::chrono::milliseconds redisTimeout{500};  // a batch Redis leaves unanswered this long fails 503
    std::string adminKeyHash;                 // SHA-256 of the data-object admin key; empty: no admin
    int verifiedTop = 100;                    // places of each run board only verified runs hold; 0: none
    std::string verifierKeyHash;              // SHA-256 of the verifiers' key; empty: no verifier reports
};

}  // namespace fw::server
