// forkway_verify_load: posts for the verified top of a run board at a steady rate, each from a
// player of its own with the same real replay, and reports how long posts waited for their
// verdicts (the server stamps a post when it is queued and when its verdict is taken). Run it
// with bench/load/verify.sh, which starts Redis, the server and the verifiers.
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

struct Options {
    int port = 8080;
    std::string replayBase64File;  // the replay, already in base64
    std::string board = "God";
    double value = 0;
    int rate = 100;
    int seconds = 10;
};

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i], v = argv[i + 1];
        if (a == "--port") o.port = std::stoi(v);
        else if (a == "--replay-base64") o.replayBase64File = v;
        else if (a == "--board") o.board = v;
        else if (a == "--value") o.value = std::stod(v);
        else if (a == "--rate") o.rate = std::max(1, std::stoi(v));
        else if (a == "--seconds") o.seconds = std::clamp(std::stoi(v), 1, 600);
        else {
            std::cerr << "usage: forkway_verify_load --port P --replay-base64 FILE --value V [--board B] [--rate R] [--seconds S]\n";
            return 2;
        }
    }
    std::ifstream in(o.replayBase64File);
    std::stringstream text;
    text << in.rdbuf();
    std::string replay = text.str();
    while (!replay.empty() && (replay.back() == '\n' || replay.back() == '\r')) replay.pop_back();
    if (replay.empty()) {
        std::cerr << "forkway_verify_load: no replay in " << o.replayBase64File << "\n";
        return 2;
    }

    httplib::Client client("127.0.0.1", o.port);
    const int posts = o.rate * o.seconds;
    std::vector<std::string> tokens;
    for (int i = 0; i < posts; ++i) {
        auto r = client.Post("/v1/accounts", json{{"nickname", "压测" + std::to_string(i)}}.dump(), "application/json");
        if (!r || r->status != 201) {
            std::cerr << "forkway_verify_load: sign-up " << i << " failed\n";
            return 1;
        }
        tokens.push_back(json::parse(r->body)["token"]);
    }

    // Open loop: post i is due at start + i / rate, whatever the answers before it took.
    std::vector<std::pair<std::string, std::string>> pending;  // token, post id
    int direct = 0, failed = 0;
    const auto start = Clock::now();
    for (int i = 0; i < posts; ++i) {
        std::this_thread::sleep_until(start + std::chrono::microseconds(1'000'000LL * i / o.rate));
        httplib::Headers auth = {{"Authorization", "Bearer " + tokens[static_cast<size_t>(i)]}};
        auto r = client.Post(("/v1/boards/" + o.board + "/scores").c_str(), auth, json{{"value", o.value}, {"replay", replay}}.dump(), "application/json");
        if (r && r->status == 202) pending.emplace_back(tokens[static_cast<size_t>(i)], json::parse(r->body)["post"]);
        else if (r && r->status == 200) ++direct;
        else ++failed;
    }
    const double sent = std::chrono::duration<double>(Clock::now() - start).count();

    // Every verdict, however long it takes (bounded: a minute past the last post).
    std::vector<double> waited;
    int refused = 0, undecided = 0;
    const auto giveUp = Clock::now() + std::chrono::seconds(60);
    for (const auto& [token, post] : pending) {
        httplib::Headers auth = {{"Authorization", "Bearer " + token}};
        for (;;) {
            auto r = client.Get(("/v1/boards/" + o.board + "/posts/" + post).c_str(), auth);
            const json body = r && r->status == 200 ? json::parse(r->body) : json();
            const std::string status = body.is_object() ? body.value("status", "") : "";
            if (status == "admitted" || status == "refused") {
                if (status == "refused") ++refused;
                waited.push_back(body["waited_ms"].get<double>());
                break;
            }
            if (Clock::now() > giveUp) {
                ++undecided;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    std::printf("%d posts in %.1f s (%.1f/s): %zu waited for a verifier, %d taken directly, %d failed\n", posts, sent, posts / sent,
                pending.size(), direct, failed);
    std::printf("verdicts: %zu (%d refused, %d undecided after a minute); post to verdict p50 %.0f ms, p90 %.0f ms, p99 %.0f ms, max %.0f ms\n",
                waited.size(), refused, undecided, Percentile(waited, 0.5), Percentile(waited, 0.9), Percentile(waited, 0.99),
                Percentile(waited, 1.0));
    return failed == 0 && undecided == 0 ? 0 : 1;
}
