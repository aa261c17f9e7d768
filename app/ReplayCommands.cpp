#include "app/ReplayCommands.h"

#include <stdexcept>

#include "platform/engine/Input.h"
#include "platform/text/NumberText.h"

namespace fw {
namespace {
constexpr int kTopSpeed = 8;
// A stalled window must not make the replay leap: at most this much real time per window frame.
constexpr double kMostOwed = 0.25;
}  // namespace

int RunReplayHeadless(Engine& engine, const std::string& path, bool verify, std::ostream& out) {
    std::string error;
    const auto replay = ReadReplay(path, &error);
    if (!replay) {
        out << "replay refused: " << error << "\n";
        return 2;
    }
    const VerifyOutcome outcome = VerifyReplay(engine, *replay);
    out << "recorded: scene=" << replay->scene << " " << replay->summary.Text() << "\n";
    if (outcome.replayed) out << "replayed: scene=" << replay->scene << " " << outcome.replayed->Text() << "\n";
    if (outcome.ok) {
        out << "replay verified: the same run\n";
        return 0;
    }
    out << "replay " << (verify ? "not verified" : "differs") << ": " << outcome.reason << "\n";
    return 1;
}

std::string ReplayCommand(std::string_view args) {
    const auto& last = LastRunReplay();
    if (args == "summary") {
        if (!last) return "no run has ended yet";
        return "scene=" + last->scene + " " + last->summary.Text();
    }
    if (args.starts_with("save ")) {
        const std::string path(args.substr(5));
        if (!last) throw std::runtime_error("replay save: no run has ended yet");
        if (!WriteReplay(path, *last)) throw std::runtime_error("replay save: could not write " + path + " (see the log)");
        return "saved the " + last->scene + " replay (" + NumberText::Int(static_cast<int>(last->frames.size())) + " frames, " +
               NumberText::Int(static_cast<int>(last->Encode().size())) + " bytes) to " + path;
    }
    throw std::runtime_error("usage: replay save FILE | replay summary");
}

void ReplayPacer::Advance(Engine& engine, InputState& keys, float measuredSeconds) {
    keys.BeginFrame();
    if (keys.KeyDown("space") || keys.KeyDown("p")) paused_ = !paused_;
    if (keys.KeyDown("f")) speed_ = speed_ >= kTopSpeed ? 1 : speed_ * 2;
    if (keys.KeyDown("escape")) engine.quitRequested = true;
    // After the last recorded frame the result screen plays on; while paused no frame runs at
    // all, since even a frame of no time would start objects a frame early.
    if (player_.Done()) {
        engine.Frame(measuredSeconds);
        return;
    }
    if (paused_) return;
    owed_ = std::min(owed_ + static_cast<double>(measuredSeconds) * speed_, kMostOwed * speed_);
    // Recorded frames run whole: as many as the real time owed covers, each at its own time.
    while (!player_.Done() && owed_ > 0) {
        owed_ -= player_.NextFrameTime() > 0 ? player_.NextFrameTime() : 0;
        player_.Step();
    }
}

}  // namespace fw
