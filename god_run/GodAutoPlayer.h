// The god-slaying run's autoplay bot: the classic bot's corner taps on cells two units long.
// Both arms of a fork hold a god block, so it takes the straight arm, unless an attack pickup
// lies on the other.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "classic_run/RoadBot.h"

namespace fw {

template <class T>
class Fields;
class Engine;

class GodAutoPlayer : public RoadBot {
  public:
    GodAutoPlayer();

    static void Describe(Fields<GodAutoPlayer>& f) { DescribeBot(f); }

    // A scene that holds a god-slaying run, so the bot that plays it is this one.
    static bool IsGodRunScene(Engine& engine);

  protected:
    bool Walker(WalkerView& view) override;
    int ArmValue(Vector3 cellCentre) override;
};

// What a bot god run did, for the command line and the balance notes.
struct GodAutoPlayResult {
    std::uint64_t Seed = 0;
    std::string Scene;
    std::string Result;  // "Won" (every god), "Lost", "Unfinished" (time ran out) or "NoRun"
    int Kills = 0;
    int Gods = 0;       // gods in the list
    float Seconds = 0;  // GodResult.LiveTime
    int Taps = 0;
    int Chances = 0;  // lottery chances granted
    float Exp = 0;
};

// "scene=GodGame seed=7 result=Lost kills=3/20 seconds=41.20 taps=38 chances=1 exp=65"
std::string Summary(const GodAutoPlayResult& r);

// Loads the scene into the engine, reseeded with `seed`, attaches the bot (taps off by a timing
// error of standard deviation errorMs) and steps frames until the run ends or maxSeconds of
// frames have passed.
GodAutoPlayResult RunGodAutoplay(Engine& engine, const std::string& scene, std::uint64_t seed,
                                 float maxSeconds, float errorMs = 0);

}  // namespace fw

namespace fw {

// True when the named scene loads and holds a god-slaying run (it is left loaded).
bool IsGodRunScene(Engine& engine, const std::string& scene);

// Plays `runs` god runs of the scene with seeds seed, seed + 1, ..., one summary line each,
// then the distribution. Returns the process exit code (0 when every run reached an end).
int RunGodAutoplayBatch(Engine& engine, const std::string& scene, std::uint64_t seed, int runs,
                        std::ostream& out, float errorMs = 0);

}  // namespace fw
