// Runs that replay: the recorder that turns every classic and god-slaying run into a replay
// file, the data folder's replay shelf (the last 10 and the best per board), and the headless
// and stepped playback that watching, --verify and the server's verifiers share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/ReplayFile.h"
#include "platform/engine/Engine.h"

namespace fw {

inline constexpr int kReplaysKept = 10;  // the data folder keeps this many recent runs

bool IsReplayedScene(const std::string& scene);  // the classic and god-slaying run scenes
std::string InstalledGameVersion();              // Data/Version's label, "" without one
// Digest of the content a run depends on (Data, Scenes, Prefabs under the resource root).
std::uint32_t ContentId(const std::string& resourceRoot);

// Why this build cannot play the replay (another game version or content), or "" when it can.
std::string ReplayRefusal(const ReplayFile& replay, const std::string& resourceRoot);

// Records the runs of an engine and keeps them in `<data dir>/replays`. Install one per engine.
class RunRecorder : public FrameObserver {
public:
    explicit RunRecorder(Engine& engine);
    ~RunRecorder() override;

    void SceneLoading(const std::string& name) override;
    void FrameInput(float unscaledSeconds, const InputState& input) override;
    void FrameEnded() override;

    // The replay of the last run that ended in this process, if any.
    const std::optional<ReplayFile>& LastRun() const { return last_; }

private:
    Engine& engine_;
    std::optional<ReplayFile> recording_;
    bool loadoutTaken_ = false;
    std::optional<ReplayFile> last_;

    void Finish();
};

// The shelf of replays in a data folder.
namespace ReplayShelf {
std::string Folder(const std::string& dataDir);
// Writes the run as the newest, drops all but the last kReplaysKept, and makes it its
// board's best when it beats the one kept (an unreadable best is kept and logged, never
// overwritten). Returns the new file's path, "" when it could not be written (logged).
std::string Keep(const std::string& dataDir, const ReplayFile& replay);
std::vector<std::string> Recent(const std::string& dataDir);  // oldest first
}  // namespace ReplayShelf

bool WriteReplay(const std::string& path, const ReplayFile& replay);  // atomic; false logged
std::optional<ReplayFile> ReadReplay(const std::string& path, std::string* error);

// Playing a replay back frame by frame in an engine whose data folder holds nothing the player
// cares about (results of the replayed run are granted there).
class ReplayPlayer {
public:
    // Loads the run's scene at the recorded seed and clock and puts the recorded loadout on its
    // managers. False with the reason when the scene cannot be played.
    bool Begin(Engine& engine, const ReplayFile& replay, std::string* error);
    void Step();  // the next recorded frame, with its inputs
    bool Done() const { return next_ >= replay_.frames.size(); }
    std::size_t FrameIndex() const { return next_; }
    float NextFrameTime() const { return Done() ? 0.f : replay_.frames[next_]; }
    const ReplayFile& Replay() const { return replay_; }
    // The run as the scene has it now; nullopt before the run controller has started.
    std::optional<ReplaySummary> Summary() const;

private:
    Engine* engine_ = nullptr;
    ReplayFile replay_;
    std::size_t next_ = 0, nextInput_ = 0;
};

// The loadout of the scene's run as its managers hold it now (after the load, before the run
// controller's first frame).
ReplayLoadout CaptureLoadout(const std::string& scene);
// What in the loadout the game's tables do not have or cannot give, or "" when all is in order.
// Needs the run's scene loaded (its managers hold the tables).
std::string LoadoutRefusal(const ReplayLoadout& loadout, const std::string& scene);
std::optional<ReplaySummary> CurrentRunSummary(bool* ended = nullptr);

struct VerifyOutcome {
    bool ok = false;
    std::string reason;                // why not, for the log and the player
    std::optional<ReplaySummary> replayed;
};
// Plays the whole replay headless in `engine` and compares its summary with the recorded one.
VerifyOutcome VerifyReplay(Engine& engine, const ReplayFile& replay);

}  // namespace fw
