// forkway_load: simulated players against forkway-server on loopback. It signs up --players
// accounts, then keeps --connections connections busy for --seconds, each playing one of the
// players: mostly reading the top 20 and the own rank, sometimes posting a score. With --rate R
// the connections together send R requests a second at a steady pace (open loop), and a
// request's latency counts from when it was due, so a stalled server cannot hide its queue; with
// --rate 0 each connection sends its next request as soon as the last is answered. It prints
// requests per second, the latency percentiles and how many answers were not 200.
#include <boost/asio/connect.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

// One instance is filled in main and read by reference from the sign-up threads and every Player,
// so it has to outlive them and stay unchanged once sign-up starts.
struct Options {
    std::string host = "127.0.0.1";
    std::string port = "8080";  // or several, "8080,8081": connection c goes to the (c mod n)-th
    int players = 1000;
    int connections = 1000;
    int seconds = 10;
    int threads = 2;
    int postPercent = 30;
    double rate = 0;  // requests per second over all connections; 0: as fast as answered
    std::string only;      // "top" or "me": that read alone instead of the mix
    long requests = 0;     // stop after this many answers (0: run for --seconds)
    bool seedPosts = false;  // each player posts one score right after signing up, so it has a rank
};

// Shared by all client threads, hence atomic. It moves only when a --requests limit is set;
// without one it stays at 0 and the clock alone ends the run.
std::atomic<long> answered{0};

// Creates the accounts over eight connections, one per thread, and returns their tokens indexed by
// player number. The threads draw numbers from a shared counter, so a slow connection simply
// handles fewer players. Each writes only the token slots it drew, in a vector sized beforehand,
// which is why no lock is needed.
std::vector<std::string> SignUp(const Options& options) {
    std::vector<std::string> tokens(static_cast<size_t>(options.players));
    std::atomic<int> next{0};
    std::vector<std::thread> threads;
    std::vector<std::exception_ptr> failures(8);  // told after the join, not by a thread that terminates
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
          // An exception leaving a thread function would end the whole process, so everything
          // thrown here is stored for the joining thread. The other threads carry on with the
          // remaining numbers meanwhile.
          try {
            asio::io_context io;
            tcp::resolver resolver(io);
            beast::tcp_stream stream(io);
            stream.connect(resolver.resolve(options.host, options.port));
            beast::flat_buffer buffer;
            for (int i = next++; i < options.players; i = next++) {
                http::request<http::string_body> request(http::verb::post, "/v1/accounts", 11);
                request.set(http::field::host, options.host);
                request.set(http::field::content_type, "application/json");
                request.body() = nlohmann::json{{"nickname", "玩家" + std::to_string(i)}}.dump();
                request.prepare_payload();
                http::write(stream, request);
                http::response<http::string_body> response;
                http::read(stream, buffer, response);
                if (response.result_int() != 201) throw std::runtime_error("sign-up refused: " + response.body());
                tokens[static_cast<size_t>(i)] = nlohmann::json::parse(response.body())["token"];
                if (!options.seedPosts) continue;
                http::request<http::string_body> post(http::verb::post, "/v1/boards/Score/scores", 11);
                post.set(http::field::host, options.host);
                post.set(http::field::authorization, "Bearer " + tokens[static_cast<size_t>(i)]);
                post.set(http::field::content_type, "application/json");
                // The multiplication scatters neighbouring players over the board instead of
                // ranking them in sign-up order: player 0 posts 1, player 1 posts 7920, and player
                // 200 posts 583801 (1583800 mod 1000000, plus 1).
                post.body() = "{\"value\":" + std::to_string((i * 7919) % 1000000 + 1) + "}";
                post.prepare_payload();
                http::write(stream, post);
                http::response<http::string_body> posted;
                http::read(stream, buffer, posted);
                if (posted.result_int() != 200) throw std::runtime_error("seed post refused: " + posted.body());
            }
          } catch (...) {
            failures[static_cast<size_t>(t)] = std::current_exception();
          }
        });
    for (auto& thread : threads) thread.join();
    // Only the first failure in thread order is reported. Rethrowing before the return means a
    // partly filled token list never reaches the caller.
    for (const auto& failure : failures)
        if (failure) std::rethrow_exception(failure);
    return tokens;
}

// Results of one client thread. All players on the same io_context write to it without a lock,
// because a single thread runs that context; main may read it only after joining the threads.
struct Tally {
    std::vector<float> latenciesMicros;
    std::map<unsigned, long> statuses;
};

// One connection playing one account, as a chain of callbacks: Next waits for the turn, Send
// writes and reads, and the read handler calls Next again. At most one request is in flight. Each
// handler holds a shared_ptr to the player, so it must be created by make_shared before Connect is
// called.
class Player : public std::enable_shared_from_this<Player> {
public:
    Player(asio::io_context& io, const Options& options, std::string token, unsigned seed, const std::atomic<bool>& stop, Tally& tally)
        : stream_(io), timer_(io), options_(options), token_(std::move(token)), random_(seed), stop_(stop), tally_(tally) {}

    // Connects first; the load starts once every connection is open, so the figures measure
    // serving, not a thousand handshakes at once.
    void Connect(const tcp::resolver::results_type& endpoints, std::atomic<int>& connected) {
        stream_.async_connect(endpoints, [self = shared_from_this(), &connected](beast::error_code error, const tcp::endpoint&) {
            if (error) self->Count(0);
            else self->stream_.socket().set_option(tcp::no_delay(true));
            // Set before the counter goes up, so once main has seen the full count it can read
            // this flag from its own thread. Failed connections raise the counter too; otherwise
            // main would wait for them forever.
            self->connected_ = !error;
            ++connected;
        });
    }

    // Called from the main thread once all connects have finished. The work is posted to the
    // player's own context, so its random generator, timer and stream are from then on touched by
    // that context's thread alone.
    void Begin() {
        if (!connected_) return;
        asio::post(stream_.get_executor(), [self = shared_from_this()] {
            if (self->options_.rate > 0) {
                // Each connection carries an equal share of the rate: 1000 connections at 2000
                // requests a second give one request every 0.5 s per connection.
                self->interval_ = std::chrono::duration_cast<Clock::duration>(
                    std::chrono::duration<double>(self->options_.connections / self->options_.rate));
                // A random start within the first interval spreads the connections out; starting
                // together, they would send in bursts, one per interval.
                self->due_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                self->interval_ * std::uniform_real_distribution<double>(0, 1)(self->random_));
            }
            self->Next();
        });
    }

private:
    beast::tcp_stream stream_;
    asio::steady_timer timer_;
    // Zero means no pace is set, and Next then sends at once.
    Clock::duration interval_{};
    Clock::time_point due_{};
    bool connected_ = false;
    const Options& options_;
    std::string token_;
    std::mt19937 random_;
    const std::atomic<bool>& stop_;
    Tally& tally_;
    // Kept between reads, since a read may take in bytes beyond the current response that belong
    // to the next one.
    beast::flat_buffer buffer_;
    // Request and response are members because the asynchronous write and read use them after Send
    // has returned.
    http::request<http::string_body> request_;
    http::response<http::string_body> response_;
    Clock::time_point sent_;

    void Count(unsigned status) { ++tally_.statuses[status]; }

    // Waits for the next request's turn when a pace is set.
    void Next() {
        if (stop_) return;
        if (interval_ == Clock::duration{}) {
            due_ = Clock::now();
            return Send();
        }
        // A connection that has fallen behind sends immediately, without skipping turns, until it
        // has caught up with its schedule.
        if (due_ <= Clock::now()) return Send();
        timer_.expires_at(due_);
        timer_.async_wait([self = shared_from_this()](beast::error_code error) {
            if (!error) self->Send();
        });
    }

    void Send() {
        // Checked again because the stop may have come while the timer was running.
        if (stop_) return;
        // One roll from 0 to 99 picks the request. With 30 percent posts, 0 to 29 post a score,
        // and the 70 values left split by parity into 35 reads of the top and 35 of the own rank.
        const int roll = std::uniform_int_distribution<int>(0, 99)(random_);
        request_ = {};
        request_.version(11);
        request_.set(http::field::host, options_.host);
        request_.set(http::field::authorization, "Bearer " + token_);
        if (!options_.only.empty()) {
            request_.method(http::verb::get);
            request_.target(options_.only == "top" ? "/v1/boards/Score/top" : "/v1/boards/Score/me");
        } else if (roll < options_.postPercent) {
            request_.method(http::verb::post);
            request_.target("/v1/boards/Score/scores");
            request_.set(http::field::content_type, "application/json");
            request_.body() = "{\"value\":" + std::to_string(std::uniform_int_distribution<int>(1, 1000000)(random_)) + "}";
        } else {
            request_.method(http::verb::get);
            request_.target(roll % 2 ? "/v1/boards/Score/top" : "/v1/boards/Score/me");
        }
        request_.prepare_payload();
        // Latency runs from the due time, and the next due time follows from this one rather than
        // from now. With an interval of 0.5 s, a request due at 1.0 s and answered at 1.8 s counts
        // 0.8 s; the next was due at 1.5 s, goes out at 1.8 s and already has 0.3 s on its clock.
        sent_ = due_;
        due_ += interval_;
        http::async_write(stream_, request_, [self = shared_from_this()](beast::error_code error, size_t) {
            // A connection error ends this player's chain: it is counted as status 0, adds no
            // latency and there is no reconnect, so the remaining connections carry less load in
            // total.
            if (error) return self->Count(0);
            self->response_ = {};
            http::async_read(self->stream_, self->buffer_, self->response_, [self](beast::error_code readError, size_t) {
                if (readError) return self->Count(0);
                const auto micros = std::chrono::duration<float, std::micro>(Clock::now() - self->sent_).count();
                self->tally_.latenciesMicros.push_back(micros);
                self->Count(self->response_.result_int());
                // Answers of any status count towards the limit. The connection that reaches it
                // stops here, while others may still add a few answers until main notices and sets
                // the stop flag.
                if (self->options_.requests > 0 && ++answered >= self->options_.requests) return;
                self->Next();
            });
        });
    }
};

// Expects ascending order. The share of the size, rounded down, is the index: 0.5 of 10 values
// gives index 5, the sixth smallest. The cap keeps a share of 1 on the last element.
float Percentile(std::vector<float>& sorted, double share) {
    if (sorted.empty()) return 0;
    return sorted[std::min(sorted.size() - 1, static_cast<size_t>(share * static_cast<double>(sorted.size())))];
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    CLI::App app{"forkway_load: simulated players against a running forkway-server on loopback"};
    app.add_option("--host", options.host, "the server's address")->capture_default_str();
    app.add_option("--port", options.port, "the server's port, or several separated by commas (the connections spread over them)")->capture_default_str();
    // The positive checks here and on the connections, and the lower bound on threads, also
    // protect the divisions and remainders below from zero.
    app.add_option("--players", options.players, "accounts signed up before the run")->capture_default_str()->check(CLI::PositiveNumber);
    app.add_option("--connections", options.connections, "connections kept busy, each playing one of the players")->capture_default_str()->check(CLI::PositiveNumber);
    app.add_option("--seconds", options.seconds, "length of the run")->capture_default_str()->check(CLI::Range(1, 3600));
    app.add_option("--threads", options.threads, "client threads")->capture_default_str()->check(CLI::Range(1, 64));
    app.add_option("--post-percent", options.postPercent, "share of score posts; the rest split evenly between top 20 and own rank")->capture_default_str()->check(CLI::Range(0, 100));
    app.add_option("--rate", options.rate, "requests per second over all connections (open loop); 0: as fast as answered")->capture_default_str()->check(CLI::NonNegativeNumber);
    app.add_option("--only", options.only, "send this read alone instead of the mix")->check(CLI::IsMember({"top", "me"}));
    app.add_option("--requests", options.requests, "stop after this many answers (0: run for --seconds)")->check(CLI::NonNegativeNumber);
    app.add_flag("--seed-posts", options.seedPosts, "each player posts one score after signing up, so own-rank reads find it");
    CLI11_PARSE(app, argc, argv);
    std::vector<std::string> ports;
    // For "8080,8081" the first pass takes characters 0 to 3 and moves to 5, the second finds no
    // comma and takes the rest. Using <= lets even an empty text yield one entry, so front() and
    // the remainder by the port count are valid.
    for (size_t start = 0; start <= options.port.size();) {
        const size_t comma = std::min(options.port.find(',', start), options.port.size());
        ports.push_back(options.port.substr(start, comma - start));
        start = comma + 1;
    }
    options.port = ports.front();  // sign-up goes to the first
    try {
        const auto tokens = SignUp(options);
        std::atomic<bool> stop{false};
        // Declared before the players, so the contexts are destroyed after them; streams and
        // timers need their context while they exist.
        std::vector<std::unique_ptr<asio::io_context>> contexts;
        std::vector<Tally> tallies(static_cast<size_t>(options.threads));
        for (int t = 0; t < options.threads; ++t) contexts.push_back(std::make_unique<asio::io_context>());
        std::vector<std::shared_ptr<Player>> players;
        std::atomic<int> connected{0};
        for (int c = 0; c < options.connections; ++c) {
            const size_t t = static_cast<size_t>(c % options.threads);
            tcp::resolver resolver(*contexts[t]);
            const std::string& port = ports[static_cast<size_t>(c) % ports.size()];
            // Connections beyond the number of players share accounts: with 1000 players,
            // connection 1000 plays player 0 again. Seeding with the connection number gives each
            // one the same sequence of rolls in every run.
            players.push_back(std::make_shared<Player>(*contexts[t], options, tokens[static_cast<size_t>(c % options.players)],
                                                       static_cast<unsigned>(c), stop, tallies[t]));
            players.back()->Connect(resolver.resolve(options.host, port), connected);
        }
        // Without the guards, run() would return as soon as a context's connects were done, and
        // the requests posted later by Begin would have no thread to run them.
        std::vector<asio::executor_work_guard<asio::io_context::executor_type>> busy;
        for (auto& context : contexts) busy.push_back(asio::make_work_guard(*context));
        std::vector<std::thread> threads;
        for (auto& context : contexts) threads.emplace_back([&context] { context->run(); });
        while (connected < options.connections) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        for (auto& player : players) player->Begin();
        const auto begin = Clock::now();
        // The loop polls every 5 ms and so ends slightly late; the rate is therefore computed from
        // the measured time, not from --seconds.
        while (Clock::now() - begin < std::chrono::seconds(options.seconds) && (options.requests == 0 || answered < options.requests))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        stop = true;
        const double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
        // Stopping makes run() return despite the guards and whatever is still pending. Requests
        // in flight at this point enter neither the latencies nor the statuses.
        for (auto& context : contexts) context->stop();
        for (auto& thread : threads) thread.join();
        busy.clear();
        players.clear();

        std::vector<float> all;
        std::map<unsigned, long> statuses;
        for (auto& tally : tallies) {
            all.insert(all.end(), tally.latenciesMicros.begin(), tally.latenciesMicros.end());
            for (auto [status, count] : tally.statuses) statuses[status] += count;
        }
        std::sort(all.begin(), all.end());
        const std::string mix = options.only.empty() ? std::to_string(options.postPercent) + "% posts" : "only " + options.only;
        // The throughput counts every complete answer, whatever its status, but no connection
        // errors. The temporary string behind the pace lives until the printf call ends, so its
        // c_str() stays valid; a fractional rate is shown cut to a whole number.
        std::printf("forkway-server: %d connections, %d players, %s, pace %s, %.1f s: %.0f requests/s, p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
                    options.connections, options.players, mix.c_str(),
                    options.rate > 0 ? (std::to_string(static_cast<long>(options.rate)) + "/s").c_str() : "none", elapsed, static_cast<double>(all.size()) / elapsed,
                    Percentile(all, 0.50) / 1000.0, Percentile(all, 0.99) / 1000.0, all.empty() ? 0.0 : all.back() / 1000.0);
        std::printf("answers:");
        for (auto [status, count] : statuses) std::printf(" %u=%ld", status, count);
        std::printf("  (0 = connection error)\n");
    } catch (const std::exception& error) {
        std::cerr << "forkway_load: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
