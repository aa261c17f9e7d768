// A replay file: what a classic or god-slaying run needs to be played again exactly (its scene,
// seed, clock at the start, loadout, frame times and inputs by frame) and the run's summary.
// Stored as a small header and a zlib-compressed CBOR document; the format is in docs/replays.md.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// One input event of a frame, in the order the frame took them.
struct ReplayInput {
    enum class Kind { Tap = 0, KeyDown = 1, KeyUp = 2, Text = 3 };
    std::int64_t frame = 0;  // index into ReplayFile::frames
    Kind kind = Kind::Tap;
    float x = 0, y = 0;      // a tap's canvas position
    std::string text;        // a key's name, or typed text

    bool operator==(const ReplayInput&) const = default;
};

// The weapon of a god-slaying run, as the run began with it.
struct ReplayWeapon {
    std::string name;        // identity: a bag weapon's name, or the starting weapon's
    int star = 1;            // star level of the equipped bag weapon
    float x = 0;             // effect strength (FinalX at that star)
    float damage = 0, defense = 0, maxHealth = 0, immuneRate = 0, doubleAmount = 0, doubleRate = 0;

    bool operator==(const ReplayWeapon&) const = default;
};

struct ReplayLoadout {
    std::vector<std::pair<int, int>> decorations;  // (type, id) of each chosen decoration
    int vipLevel = 0;
    std::optional<ReplayWeapon> weapon;            // god-slaying runs only
    std::uint32_t godList = 0;                     // digest of the god list fought (god runs)

    bool operator==(const ReplayLoadout&) const = default;
};

// What the run came to. Floats compare exactly: a replay is the same run or not.
struct ReplaySummary {
    std::string result;  // "Succeed"/"Fail" (classic), "Won"/"Lost" (god)
    float score = 0;     // classic: final score; god: damage dealt
    float seconds = 0;   // run time
    int taps = 0;
    int kills = 0;       // god runs
    // Digest of the run's inner state at its end (rates, pickup counts, health left), so a
    // run that reached the same figures another way is not taken for the same run.
    std::uint32_t check = 0;

    bool operator==(const ReplaySummary&) const = default;
    std::string Text() const;  // "result=Fail score=812.5 seconds=41.20 taps=33 kills=0 check=1a2b3c4d"
};

struct ReplayFile {
    static constexpr int kFormatVersion = 1;
    // Nine hours at 60 frames a second: a verifier spends no more time than that on one replay.
    static constexpr std::size_t kMaxFrames = 2'000'000;

    int formatVersion = kFormatVersion;
    std::string gameVersion;     // the installed version label (Data/Version)
    std::uint32_t contentId = 0; // digest of the content the run was played on
    std::string scene;           // "ClassicGame", "GodGame", ...
    std::uint64_t seed = 0;      // the random generator's seed at the scene load
    double clockElapsed = 0;     // the frame clock at the scene load: timers count from it
    double clockUnscaled = 0;
    std::int64_t clockFrame = 0;
    ReplayLoadout loadout;
    std::vector<float> frames;   // unscaled frame times, one per frame from the load on
    std::vector<ReplayInput> inputs;
    ReplaySummary summary;

    // The board the run posts to ("Score", "PassTime", "God", "CampaignExam",
    // "CampaignChildren") and the value it posts; "" when the run posts nothing.
    std::string Board() const;
    double BoardValue() const;

    std::string Encode() const;
    // The file's bytes back; nullopt with the reason in `error` for anything that is not a
    // whole replay of a format this build reads.
    static std::optional<ReplayFile> Decode(std::string_view bytes, std::string* error);
};

// The replay of the last run that ended in this process, for the leaderboard post after it.
const std::optional<ReplayFile>& LastRunReplay();
void SetLastRunReplay(ReplayFile replay);

// The refusal reasons of a replay are "code:message"; the code names the class of refusal
// ("version", "unknown_loadout", "impossible_stats", "value_mismatch", "unplayable").
std::string RefusalCode(const std::string& reason);

}  // namespace fw
