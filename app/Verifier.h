// forkway-verifier: a worker that replays the runs posted for the top of the run boards. It
// takes posts from the server's verification stream through the consumer group "verifiers"
// (entries a crashed worker held are claimed after a while), replays each in the game's own
// headless simulation and reports the verdict to the server, which admits or refuses the post
// once. Start as many as you like, on as many machines.
#pragma once

#include <atomic>
#include <cstdint>
#include <ostream>
#include <string>

namespace fw {

struct VerifierOptions {
    std::string redisHost = "127.0.0.1";
    int redisPort = 6379;
    std::string server = "http://127.0.0.1:8080";  // where verdicts are reported
    std::string key;                               // the verifier key (FORKWAY_VERIFIER_KEY)
    std::string name;                              // consumer name; "" for host and process id
    std::string resourcesDir;
    long claimAfterMs = 30000;                     // a post held this long by another worker is taken over
    long blockMs = 1000;                           // how long one read waits for new posts
    long maxJobs = 0;                              // stop after this many posts; 0: run until stopped
    bool stopAfterTake = false;                    // fault drill: stop (SIGSTOP) holding the first post taken
};

struct VerifierCounts {
    long admitted = 0, refused = 0, skipped = 0, failed = 0;
};

// Runs until `stop` is set (or maxJobs). Returns 0, or 2 when Redis cannot be reached at start.
int RunVerifier(const VerifierOptions& options, std::ostream& log, const std::atomic<bool>& stop, VerifierCounts* counts = nullptr);

// The verdict on one posted replay: "" when the replay is of that board and value and replays
// to its summary, else "code:reason". Plays in a throw-away data folder of its own.
std::string JudgeReplay(const std::string& resourcesDir, const std::string& replayBase64, const std::string& board, double value);

}  // namespace fw
