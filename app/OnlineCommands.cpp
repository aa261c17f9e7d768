/*
 * Answers the online commands by splitting off a verb and acting on the server link that belongs
 * to the engine. The wait verb drives game frames while real time passes, pending reads a count,
 * and board reads text from the scene. Failures are thrown as runtime_error, which is how the
 * console expects a handler to report them.
 */
#include "app/OnlineCommands.h"

#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/engine/Engine.h"
#include "platform/services/ServerServices.h"
#include "platform/text/NumberText.h"
#include "platform/ui/Widgets.h"

namespace fw {
namespace {

// Game time per frame, separate from the wait limit, which is measured in real time.
constexpr float kFrameSeconds = 0.02f;
constexpr double kMaxWaitSeconds = 60;  // the link's own time-outs are seconds; a longer wait is a typo or a hang

std::string Wait(Engine& engine, ServerLink& link, std::string_view args) {
    const double limit = args.empty() ? 5.0 : NumberText::ParseDouble(args);
    // Written as a negated range so that NaN, which fails every comparison, is refused as well.
    if (!(limit > 0 && limit <= kMaxWaitSeconds))
        throw std::runtime_error("online wait takes more than 0 and at most " + NumberText::General(kMaxWaitSeconds) +
                                 " seconds, not " + std::string(args));
    // The steady clock is not moved by changes to the system's time, so the limit holds even if
    // that is adjusted.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
    int frames = 0;
    // Answers reach the game in a frame's continuation phase, so frames go on until the link is
    // idle and the frame after it has taken the last answer.
    for (int quiet = 0; quiet < 2;) {
        engine.Frame(kFrameSeconds);
        ++frames;
        // Two idle frames in a row end the loop. If the link first goes idle in frame 3, the loop
        // ends after frame 4; if it is busy again in frame 4, the count starts over.
        quiet = link.Idle() ? quiet + 1 : 0;
        // The deadline applies only while the link is busy, so a link that turns idle just after
        // it still gets its last frame.
        if (quiet == 0 && std::chrono::steady_clock::now() > until)
            throw std::runtime_error("the server link is still busy after " + NumberText::General(limit) + " s");
        // Leaves real time for the network between busy frames instead of spinning through them.
        if (quiet == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return "online idle after " + std::to_string(frames) + " frames, " + std::to_string(link.Pending()) + " waiting in the outbox";
}

std::string Board(Engine& engine) {
    // The rows are read from the scene itself, so the panel has to be open at this exact path.
    GameObject* list = engine.ActiveScene().FindPath("Canvas/RankShow/Panel/List");
    if (!list) throw std::runtime_error("no leaderboard panel is on screen");
    std::string out;
    for (int i = 0; i < list->transform().ChildCount(); ++i) {
        GameObject& row = list->transform().GetChild(i)->gameObject();
        std::string line;
        for (Text* text : row.GetComponentsInChildren<Text>()) {
            // Works on a copy: line breaks become spaces to keep the answer on one line, and the
            // text on screen stays as it was.
            std::string t = text->text;
            for (char& c : t)
                if (c == '\n') c = ' ';
            line += (line.empty() ? "" : " ") + t;
        }
        out += (out.empty() ? "" : " | ") + line;
    }
    return out.empty() ? "(no rows)" : out;
}

}  // namespace

std::string OnlineCommand(Engine& engine, const std::shared_ptr<ServerServiceProvider>& provider, std::string_view args) {
    if (!provider) throw std::runtime_error("the game was not started with --server");
    ServerLink& link = *provider->LinkFor(engine);
    // "wait 10" gives "wait" and "10". Without a space, find returns npos, so the verb is the
    // whole text and the rest is empty.
    const auto space = args.find(' ');
    const std::string_view verb = args.substr(0, space);
    const std::string_view rest = space == std::string_view::npos ? std::string_view() : args.substr(space + 1);
    if (verb == "wait") return Wait(engine, link, rest);
    if (verb == "pending") return std::to_string(link.Pending()) + " waiting in the outbox";
    if (verb == "board") return Board(engine);
    throw std::runtime_error("usage: online wait [SECONDS] | online pending | online board");
}

}  // namespace fw
