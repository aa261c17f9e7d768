/*
 * Routes pipelines over the nodes of a cluster. Exchange picks a node for each command from
 * slotNode_, groups the commands into Parts, has SendParts send them together, and repeats with
 * whatever was redirected until each command has a reply. Refresh rewrites the slot map, while a
 * MOVED answer corrects a single slot at once. Nodes are known by their index in addresses_ and
 * nodes_, which the map and the Parts both store. None of this state is locked, so one object must
 * be used from one thread at a time.
 */
#include "server/RedisCluster.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <algorithm>
#include <charconv>

namespace fw::server {
namespace asio = boost::asio;

namespace {

// Counted from the end of a refresh, whether or not it found a map.
constexpr auto kRefreshPause = std::chrono::milliseconds(100);
// Exchange allows rounds 0 to 3: the first send and three more after redirects.
constexpr int kMaxRedirects = 3;

// CRC16-CCITT (XMODEM), the checksum Redis Cluster places keys by.
uint16_t Crc16(std::string_view text) {
    // Starts from zero, as this CRC variant requires; the usual check text "123456789" gives
    // 0x31C3, which is slot 12739.
    uint16_t crc = 0;
    for (const char c : text) {
        // Each byte enters at the top half, and eight shifts then carry it through the polynomial.
        crc ^= static_cast<uint16_t>(static_cast<unsigned char>(c) << 8);
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021) : static_cast<uint16_t>(crc << 1);
    }
    return crc;
}

// "MOVED 3999 127.0.0.1:6381" or "ASK 3999 127.0.0.1:6381".
struct Redirect {
    bool ask = false;
    int slot = 0;
    RedisAddress to;
};

std::optional<Redirect> ParseRedirect(const RedisReply& reply) {
    if (!reply.IsError()) return std::nullopt;
    Redirect redirect;
    std::string_view text = reply.text;
    if (text.starts_with("MOVED ")) text.remove_prefix(6);
    else if (text.starts_with("ASK ")) { text.remove_prefix(4); redirect.ask = true; }
    else return std::nullopt;
    const auto space = text.find(' ');
    // Searched from the end, so a host that itself contains colons, such as an IPv6 address, stays
    // in one piece.
    const auto colon = text.rfind(':');
    if (space == std::string_view::npos || colon == std::string_view::npos || colon < space) return std::nullopt;
    if (std::from_chars(text.data(), text.data() + space, redirect.slot).ec != std::errc()) return std::nullopt;
    if (std::from_chars(text.data() + colon + 1, text.data() + text.size(), redirect.to.port).ec != std::errc()) return std::nullopt;
    redirect.to.host = std::string(text.substr(space + 1, colon - space - 1));
    // The slot is later used as an index into slotNode_, so an out-of-range number must stop here.
    if (redirect.slot < 0 || redirect.slot >= kClusterSlots) return std::nullopt;
    return redirect;
}

// The cluster cannot serve that slot right now (no master for it, a failover under way).
bool IsClusterBusy(const RedisReply& reply) {
    return reply.IsError() && (reply.text.starts_with("CLUSTERDOWN") || reply.text.starts_with("TRYAGAIN") || reply.text.starts_with("LOADING"));
}

}  // namespace

// "{u1}.a" and "{u1}.b" both hash "u1" and share a slot. An empty or unclosed brace pair, as in
// "{}x", hashes the whole key.
int KeySlot(std::string_view key) {
    const auto open = key.find('{');
    if (open != std::string_view::npos) {
        const auto close = key.find('}', open + 1);
        if (close != std::string_view::npos && close > open + 1) key = key.substr(open + 1, close - open - 1);
    }
    return Crc16(key) % kClusterSlots;
}

// The view points into the command, so it is valid only while that command is unchanged. Names are
// compared exactly, in upper case.
std::optional<std::string_view> CommandKey(const RedisClient::Args& command) {
    if (command.size() < 2) return std::nullopt;
    const std::string& name = command[0];
    if (name == "EVALSHA" || name == "EVAL") {
        // The layout is name, script, key count, keys: in EVALSHA, digest, 2, k1, k2 the key is k1
        // at index 3. With a count of 0, index 3 would be an argument.
        if (command.size() < 4 || command[2] == "0") return std::nullopt;
        return command[3];
    }
    for (const char* keyless : {"PING", "MULTI", "EXEC", "DISCARD", "WAIT", "ASKING", "CLUSTER", "INFO", "SCRIPT"})
        if (name == keyless) return std::nullopt;
    return command[1];
}

// The commands of one pipeline that go to one node, and what came back.
struct RedisCluster::Part {
    Part(int to, bool ask, std::vector<size_t> at = {}, std::vector<Args> sent = {})
        : node(to), asking(ask), indices(std::move(at)), commands(std::move(sent)) {}
    int node = 0;
    bool asking = false;         // each command goes after an ASKING
    std::vector<size_t> indices; // where each command's reply goes in the pipeline's answer
    std::vector<Args> commands;
    std::vector<RedisReply> replies;
    // Set when the send failed; Exchange checks it before it looks at replies.
    std::exception_ptr error;
};

RedisCluster::RedisCluster(asio::io_context& io, std::vector<RedisAddress> seeds, std::chrono::milliseconds timeout, Metrics* metrics)
    : io_(io), seeds_(std::move(seeds)), timeout_(timeout), metrics_(metrics), refreshed_(io) {
    slotNode_.fill(-1);
    // An expiry at the end of time keeps the timer from firing by itself; only the cancel in
    // Refresh releases its waiters.
    refreshed_.expires_at(std::chrono::steady_clock::time_point::max());
}

RedisCluster::~RedisCluster() = default;

// Entries are only ever appended, to both vectors together, so an index stored in the map or in a
// Part stays valid. Hosts are compared as text: a name and its numeric address count as two nodes
// with two connections.
int RedisCluster::NodeOf(const RedisAddress& address) {
    for (size_t i = 0; i < addresses_.size(); ++i)
        if (addresses_[i].host == address.host && addresses_[i].port == address.port) return static_cast<int>(i);
    addresses_.push_back(address);
    nodes_.push_back(std::make_unique<AsyncRedis>(io_, address, timeout_, metrics_));
    return static_cast<int>(nodes_.size() - 1);
}

// Does not wait for the new map; the caller goes on with its own error or redirect. The spawned
// coroutine uses this object, which must outlive it.
void RedisCluster::RefreshSoon() {
    if (refreshing_ || std::chrono::steady_clock::now() < nextRefresh_) return;
    asio::co_spawn(io_, Refresh(), asio::detached);
}

// Asks one candidate after another and takes the map of the first that gives a usable answer. If
// none does, the old map stays in place.
asio::awaitable<void> RedisCluster::Refresh() {
    // Tested again because Exchange calls this directly, and because a spawned refresh may start
    // after another has begun.
    if (refreshing_) co_return;
    refreshing_ = true;
    // The seeds first: an operator's list outlives any node the map named.
    std::vector<RedisAddress> candidates = seeds_;
    // Works on a copy, since NodeOf can append to addresses_ during the loop and invalidate its
    // iterators.
    candidates.insert(candidates.end(), addresses_.begin(), addresses_.end());
    for (const RedisAddress& candidate : candidates) {
        RedisReply reply;
        try {
            Args slots{"CLUSTER", "SLOTS"};  // made before it is awaited: GCC 12 cannot keep a braced list alive across co_await
            reply = co_await nodes_[static_cast<size_t>(NodeOf(candidate))]->Command(std::move(slots));
        } catch (const RedisUnavailable&) {
            continue;
        }
        // An error or an empty list holds no map, so the next candidate is asked.
        if (reply.kind != RedisReply::Kind::Array || reply.elements.empty()) continue;
        // Built apart from slotNode_ and copied over whole, so slots that no range covers go back
        // to -1 instead of keeping an old node.
        std::vector<int16_t> map(kClusterSlots, -1);
        for (const RedisReply& range : reply.elements) {
            if (range.kind != RedisReply::Kind::Array || range.elements.size() < 3) continue;
            const RedisReply& master = range.elements[2];
            if (master.kind != RedisReply::Kind::Array || master.elements.size() < 2) continue;
            RedisAddress address;
            // A node may leave out its host when it does not know its own address; the host it was
            // just reached by is used then.
            address.host = master.elements[0].text.empty() ? candidate.host : master.elements[0].text;
            address.port = static_cast<int>(master.elements[1].integer);
            const auto node = static_cast<int16_t>(NodeOf(address));
            const long long first = range.elements[0].integer, last = range.elements[1].integer;
            // Both ends are inclusive: a range from 0 to 5460 fills 5461 slots. The limits keep a
            // bad range inside the map.
            for (long long slot = std::max(0LL, first); slot <= last && slot < kClusterSlots; ++slot) map[static_cast<size_t>(slot)] = node;
        }
        std::copy(map.begin(), map.end(), slotNode_.begin());
        break;
    }
    refreshing_ = false;
    nextRefresh_ = std::chrono::steady_clock::now() + kRefreshPause;
    refreshed_.cancel();  // wakes the calls that waited for a first map
}

asio::awaitable<void> RedisCluster::SendParts(std::vector<Part>& parts) {
    // Turns the callbacks of several sends into one awaitable that resumes when the last has
    // reported. The list must not be empty, or nothing would resume the caller, and it must not
    // change meanwhile, because the callbacks hold references to its elements.
    co_await asio::async_initiate<decltype(asio::use_awaitable), void()>(
        [this, &parts](auto handler) {
            struct Waiting {
                size_t remaining;
                decltype(handler) done;
            };
            // The count is complete before the first send, so an early callback cannot finish the
            // wait while other parts are still to go out.
            auto waiting = std::make_shared<Waiting>(Waiting{parts.size(), std::move(handler)});
            for (Part& part : parts) {
                std::vector<Args> wire;
                for (const Args& command : part.commands) {
                    // Redis honours ASKING for the next command only, so each command needs its
                    // own.
                    if (part.asking) wire.push_back({"ASKING"});
                    wire.push_back(command);
                }
                nodes_[static_cast<size_t>(part.node)]->Send(wire, [waiting, &part](std::exception_ptr error, std::vector<RedisReply> replies) {
                    part.error = error;
                    if (part.asking) {  // drop the ASKINGs' replies
                        std::vector<RedisReply> own;
                        // With two commands the replies are ASKING, first, ASKING, second, so
                        // indexes 1 and 3 are kept.
                        for (size_t i = 1; i < replies.size(); i += 2) own.push_back(std::move(replies[i]));
                        replies = std::move(own);
                    }
                    part.replies = std::move(replies);
                    if (--waiting->remaining == 0) std::move(waiting->done)();
                });
            }
        },
        asio::use_awaitable);
}

// Replies come back in the order of the commands, however they were split. A failure in any part
// throws for the whole pipeline, although commands on other nodes may already have run.
asio::awaitable<std::vector<RedisReply>> RedisCluster::Exchange(const std::vector<Args>& commands) {
    if (slotNode_[0] < 0 && slotNode_[kClusterSlots - 1] < 0) {  // no map yet: read one, or wait for the one being read
        if (!refreshing_) co_await Refresh();
        else {
            boost::system::error_code woken;
            // The wait ends by cancellation, which would otherwise throw; the error is caught in
            // woken and ignored. Whether a map was found shows in the lookups below.
            co_await refreshed_.async_wait(asio::redirect_error(asio::use_awaitable, woken));
        }
    }
    // Each command's node: its key's master; a keyless command goes with its neighbour.
    std::vector<int> nodeOf(commands.size(), -1);
    int anyNode = -1;
    for (size_t i = 0; i < commands.size(); ++i) {
        const auto key = CommandKey(commands[i]);
        if (!key) continue;
        nodeOf[i] = slotNode_[static_cast<size_t>(KeySlot(*key))];
        // Happens before anything is sent, so no command of this pipeline has run when it throws.
        if (nodeOf[i] < 0) {
            RefreshSoon();
            throw RedisUnavailable("no cluster node is known for key " + std::string(*key));
        }
        if (anyNode < 0) anyNode = nodeOf[i];
    }
    // With no key in the whole pipeline any master will do, so the first one in slot order is
    // taken.
    if (anyNode < 0) {
        for (const int16_t node : slotNode_)
            if (node >= 0) { anyNode = node; break; }
        if (anyNode < 0) throw RedisUnavailable("the cluster's slot map is not known");
    }
    int previous = anyNode;  // before the first keyed command: that command's node
    // For MULTI, a key on node 2, a key on node 0 and EXEC, the list -1, 2, 0, -1 becomes 2, 2, 0,
    // 0.
    for (size_t i = 0; i < commands.size(); ++i) {
        if (nodeOf[i] < 0) nodeOf[i] = previous;
        previous = nodeOf[i];
    }
    std::vector<Part> parts;
    for (size_t i = 0; i < commands.size(); ++i) {
        auto part = std::find_if(parts.begin(), parts.end(), [&](const Part& p) { return p.node == nodeOf[i]; });
        if (part == parts.end()) part = parts.insert(parts.end(), Part(nodeOf[i], false));
        part->indices.push_back(i);
        // Copied, not moved: the commands belong to the caller, which compares them with the
        // replies afterwards. Within a part they keep their order.
        part->commands.push_back(commands[i]);
    }

    std::vector<RedisReply> replies(commands.size());
    for (int round = 0; !parts.empty(); ++round) {
        if (round > kMaxRedirects) throw RedisUnavailable("the cluster kept redirecting a command");
        co_await SendParts(parts);
        std::vector<Part> again;
        for (Part& part : parts) {
            if (part.error) {
                RefreshSoon();  // the node may be gone: a failover moves its slots to a replica
                std::rethrow_exception(part.error);
            }
            std::vector<std::optional<Redirect>> redirects(part.replies.size());
            size_t keyed = 0, redirected = 0;
            for (size_t k = 0; k < part.replies.size(); ++k) {
                // Resending at once would meet the same state, so the call fails and a new map is
                // requested.
                if (IsClusterBusy(part.replies[k])) {
                    RefreshSoon();
                    throw RedisUnavailable("the cluster cannot serve now: " + part.replies[k].text);
                }
                if (CommandKey(part.commands[k])) ++keyed;
                redirects[k] = ParseRedirect(part.replies[k]);
                if (!redirects[k]) continue;
                ++redirected;
                if (metrics_) metrics_->RedisRedirect();
                const int target = NodeOf(redirects[k]->to);
                // MOVED is lasting and corrects the map now, so the next pipeline goes straight to
                // the new node. ASK concerns only this command while the slot is still being
                // moved, so the map is left alone.
                if (!redirects[k]->ask) {
                    slotNode_[static_cast<size_t>(redirects[k]->slot)] = static_cast<int16_t>(target);
                    RefreshSoon();  // one moved slot seldom moves alone
                }
            }
            // All keyed commands sent elsewhere: the whole part goes again, so a WAIT or EXEC
            // stays with the writes it is about. Otherwise each redirected command on its own.
            const auto first = std::find_if(redirects.begin(), redirects.end(), [](const auto& r) { return r.has_value(); });
            // For SET a, SET b, WAIT with both keys moved to one node, redirected and keyed are
            // both 2 and all three go again. If only a moved, it is 1 against 2 and just that SET
            // is resent. Testing redirected first ensures that first points at a redirect.
            const bool whole = redirected > 0 && redirected == keyed &&
                               std::all_of(redirects.begin(), redirects.end(), [&](const auto& r) {
                                   return !r || (r->ask == (*first)->ask && r->to.host == (*first)->to.host && r->to.port == (*first)->to.port);
                               });
            if (whole) {
                // The replies of this round are dropped, including those of keyless commands, as
                // the part will be answered afresh.
                again.emplace_back(NodeOf((*first)->to), (*first)->ask, part.indices, std::move(part.commands));
                continue;
            }
            for (size_t k = 0; k < part.replies.size(); ++k) {
                if (redirects[k]) again.emplace_back(NodeOf(redirects[k]->to), redirects[k]->ask, std::vector<size_t>{part.indices[k]}, std::vector<Args>{std::move(part.commands[k])});
                else replies[part.indices[k]] = std::move(part.replies[k]);
            }
        }
        // Only redirected commands are left; an empty list ends the loop with every reply in
        // place.
        parts = std::move(again);
    }
    co_return replies;
}

}  // namespace fw::server
