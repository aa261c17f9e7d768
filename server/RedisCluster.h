// A Redis Cluster as one RedisClient: a small routing layer over one AsyncRedis per node, since
// hiredis speaks to single nodes only. It keeps the slot map (which master serves each of the
// 16384 hash slots) from CLUSTER SLOTS, sends each command to the master of its key's slot, and
// follows the cluster's answers when the map is stale: MOVED (the slot lives elsewhere now:
// remember and resend) and ASK (the slot is being migrated: resend once, after ASKING, to the
// node named). A node that cannot be reached fails its commands 503 and asks for a fresh map, so
// after a failover the promoted replica is found within one refresh (at most one every 100 ms).
//
// The keys of one command share a slot (hash tags, Keys.cpp); the commands of one pipeline may
// not (a session check and a board read), so a pipeline is split by node, the parts are sent at
// the same time and the replies put back in order. A command without a key (MULTI, EXEC, WAIT)
// goes with the keyed command before it, or after it when it opens the pipeline.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "server/AsyncRedis.h"
#include "server/Metrics.h"
#include "server/RedisClient.h"

namespace fw::server {

constexpr int kClusterSlots = 16384;

// The hash slot of a key: CRC16 of the key, or of the part inside its first non-empty {…}.
int KeySlot(std::string_view key);
// The key a command is placed by, if it has one (EVAL and EVALSHA: their first key).
std::optional<std::string_view> CommandKey(const RedisClient::Args& command);

class RedisCluster : public RedisClient {
public:
    RedisCluster(boost::asio::io_context& io, std::vector<RedisAddress> seeds, std::chrono::milliseconds timeout, Metrics* metrics);
    ~RedisCluster() override;

private:
    struct Part;
    boost::asio::io_context& io_;
    std::vector<RedisAddress> seeds_;
    std::chrono::milliseconds timeout_;
    Metrics* metrics_;
    std::vector<RedisAddress> addresses_;                 // every node met, by index
    std::vector<std::unique_ptr<AsyncRedis>> nodes_;      // a connection to each, by the same index
    std::array<int16_t, kClusterSlots> slotNode_;        // -1 while unknown
    bool refreshing_ = false;
    boost::asio::steady_timer refreshed_;                 // never fires: cancelled when a refresh ends
    std::chrono::steady_clock::time_point nextRefresh_{};

    boost::asio::awaitable<std::vector<RedisReply>> Exchange(const std::vector<Args>& commands) override;
    int NodeOf(const RedisAddress& address);              // its index; a new node is added
    void RefreshSoon();                                   // starts a refresh unless one ran just now
    boost::asio::awaitable<void> Refresh();               // the slot map from CLUSTER SLOTS of any node that answers
    // Sends each part to its node at once; fills each part's replies or its error.
    boost::asio::awaitable<void> SendParts(std::vector<Part>& parts);
};

}  // namespace fw::server
