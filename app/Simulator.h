// The progression simulator: a player profile's days against the real managers, scenes and
// screens, every run played by the bots with the profile's timing error, for tuning the content.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace fw {

class Engine;

// How a kind of player plays a day.
struct PlayerProfile {
    std::string Name;
    float TimingErrorMs = 0;  // every bot's tap timing error (standard deviation)
    bool WatchesAds = false;  // every advertisement offered, or none at all
    int ClassicRuns = 6;      // a day, an hour apart
    int GodRunsEach = 1;      // a day, of each god-slaying scene (the standard run and both campaigns)
    int EndlessRuns = 3;      // a day
    int BoxAds = 0;           // advertisements watched on the box screen a day
};

// "new" (σ 90 ms, no advertisements, 12 runs a day) and "keen" (σ 50 ms, every advertisement,
// 16 runs a day); nothing for another name.
std::optional<PlayerProfile> ProfileNamed(const std::string& name);

struct SimulationPlan {
    int days = 14;
    PlayerProfile profile = *ProfileNamed("new");
    bool spendOnProgress = true;  // draw every lottery chance, buy stars, claim level rewards
    std::uint64_t seed = 1;
};

// One simulated day, as its table row shows it.
struct SimulatedDay {
    int Day = 0;
    int ClassicWon = 0;
    int Level = 0;
    float Exp = 0;              // toward the next level
    int Decorations = 0;        // owned
    int BagStars = 0;
    float WeaponPower = 0;
    int GodsBeaten[3] = {};     // the most gods any run has beaten so far, per list
    float LostGodRunMedianSeconds = 0;  // the day's lost god runs; 0 when none was lost
    float EndlessMedianSeconds = 0;     // the day's endless runs
    int EndlessRunsWithoutTap = 0;      // the day's endless runs over before the bot's first tap
    std::string EndlessScore;   // the lifelong score as saved, scientific
    std::size_t EndlessDigits = 0;
    int Clovers = 0;            // held
    int Achievements = 0;       // reached so far
    std::string Gained;         // what the day added, or "-"
};

struct SimulationReport {
    std::vector<SimulatedDay> Days;
    int MostLevelsFromOneClaim = 0;  // any gift, code or shop item
    int GiftsClaimed = 0;
    std::int64_t CloversSpent = 0;   // in the shop
    int ClaimedTooSoon = 0;          // gifts granted again inside their cooldown: must stay 0
};

// Plays the plan in the engine's data directory (use a fresh one), prints one table row per day
// and the milestones, and returns what it printed.
SimulationReport RunSimulation(Engine& engine, const SimulationPlan& plan, std::ostream& out);

}  // namespace fw
