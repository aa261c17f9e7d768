/*
 * Turns lines of text into actions on a running engine and writes one answer line for each
 * command. Run feeds lines to Execute, which splits off the command word and hands the rest to
 * Dispatch; Dispatch either returns the answer text or throws, and Execute turns any exception
 * into an "error:" line. Objects are found by path in the active scene, and members are written as
 * Class.Field and read or changed through the component registry, apart from a few GameObject and
 * Transform members handled here. The string views passed between these functions all point into
 * the caller's line, so they must not outlive it.
 */
#include "app/Console.h"

#include <fstream>
#include <istream>
#include <memory>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FileKind.h"
#include "platform/engine/FieldCodec.h"
#include "platform/text/NumberText.h"
#include "platform/time/Clock.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/Widgets.h"

namespace fw {
namespace {

// One command is one answer a person waits for: 100,000 frames are half an hour of play at 60
// frames a second (a whole classic run is under 41,000) and take about a tenth of a second
// headless, where `step 2147483647` ran for hours. Longer stretches take longer frames or
// several commands.
constexpr int kMaxStepFrames = 100000;

// The text given here is what the person sees after "error: COMMAND: ". Execute catches
// std::exception, so errors thrown by the engine or by an extension end up in the same form.
class CommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Returns a view into the same characters, without copying. Carriage returns are stripped too, so
// a script saved with CRLF line ends reads like any other.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Splits off the first word; the rest keeps its inner spaces (texts, dates). A word in double
// quotes may hold spaces, for objects named like "Main Camera".
std::string_view NextWord(std::string_view& s) {
    // From "Canvas/Game GameObject.active true" this returns "Canvas/Game" and leaves
    // "GameObject.active true" in s. Empty input gives an empty word, as does a pair of quotes
    // with nothing between them, so callers test for a missing word with empty().
    s = Trim(s);
    if (s.starts_with('"')) {
        const size_t close = s.find('"', 1);
        if (close == std::string_view::npos) throw CommandError("a quote opened in " + std::string(s) + " is not closed");
        // Text glued to a closing quote, as in "Main Camera"x, is refused rather than split into
        // two words that were never separated.
        if (close + 1 < s.size() && s[close + 1] != ' ' && s[close + 1] != '\t')
            throw CommandError("a closing quote must end its word in " + std::string(s));
        // The opening quote is at index 0, so close - 1 is the length between the quotes: for
        // "Main Camera" close is 12 and the word has 11 characters.
        const std::string_view word = s.substr(1, close - 1);
        s = Trim(s.substr(close + 1));
        return word;
    }
    const size_t space = s.find_first_of(" \t");
    const std::string_view word = s.substr(0, space);
    s = space == std::string_view::npos ? std::string_view{} : Trim(s.substr(space));
    return word;
}

// Splits at the first dot, so "Transform.position" gives "Transform" and "position", and a second
// dot would stay in the field part. Both halves must have at least one character. The results
// point into the member text passed in.
std::pair<std::string_view, std::string_view> SplitMember(std::string_view member) {
    const size_t dot = member.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == member.size())
        throw CommandError("\"" + std::string(member) + "\" must read Class.Field");
    return {member.substr(0, dot), member.substr(dot + 1)};
}

std::string Fmt(float v) { return NumberText::General(v); }

// There is no space after the commas, and since expect compares text exactly, a script has to
// write its vectors the same way.
std::string VectorText(Vector3 v) { return Fmt(v.x) + "," + Fmt(v.y) + "," + Fmt(v.z); }

// The registered class named in a member text and that class's component on the object.
std::pair<const ClassInfo*, Component*> RegisteredComponent(GameObject& object, std::string_view path,
                                                            std::string_view cls) {
    // An unregistered class and a component the object lacks are told apart in the message. Both
    // returned pointers are non-null, so callers use them without checking.
    const ClassInfo* info = ComponentRegistry::Global().Find(cls);
    if (!info) throw CommandError("unknown class " + std::string(cls));
    Component* component = ComponentRegistry::FirstOf(object, *info);
    if (!component) throw CommandError("object " + std::string(path) + " has no " + info->name);
    return {info, component};
}

// Throws instead of returning null. The reference points into the class description, so it is
// valid only as long as that description is.
const FieldInfo& FieldOf(const ClassInfo& info, std::string_view field) {
    const FieldInfo* f = info.FindField(field);
    if (!f) throw CommandError("class " + info.name + " has no field " + std::string(field));
    return *f;
}

}  // namespace

// Only references are kept: the engine and the stream must both outlive the console.
Console::Console(Engine& engine, std::ostream& out) : engine_(engine), out_(out) {}

// A failed command is counted and the script goes on. Blank lines and lines starting with # are
// neither run nor counted. The words quit and exit are handled only in this loop; Dispatch has no
// branch for them.
int Console::Run(std::istream& in) {
    int failed = 0;
    std::string line;
    while (std::getline(in, line)) {
        // This view points into line, which the next getline overwrites, so nothing may hold on to
        // it past this turn of the loop.
        const std::string_view t = Trim(line);
        if (t.empty() || t.front() == '#') continue;
        if (t == "quit" || t == "exit") break;
        if (!Execute(t)) ++failed;
    }
    return failed;
}

bool Console::Execute(std::string_view line) {
    std::string_view rest = Trim(line);
    // The command word is read inside the handler too: a quote that never closes there is a bad
    // line like any other, not the end of the script.
    std::string_view command;
    // The command is still empty when reading it was what failed; the whole trimmed line is then
    // named instead, so the message still shows which input was bad.
    const auto fail = [&](std::string_view why) {
        out_ << "error: " << (command.empty() ? Trim(line) : command) << ": " << why << "\n";
        out_.flush();
        return false;
    };
    try {
        command = NextWord(rest);
        // Dispatch finishes before anything is written, so a command that throws halfway leaves no
        // partial result in front of its error line.
        out_ << Dispatch(command, rest) << "\n";
        // Flushing after each answer lets a program reading through a pipe see it before sending
        // the next command.
        out_.flush();
        return true;
    } catch (const std::exception& e) {
        return fail(e.what());
    } catch (...) {
        // Reached by thrown values that do not derive from std::exception, for example from an
        // extension's handler.
        return fail("failed for an unknown reason");
    }
}

// The arguments arrive trimmed at both ends. Each NextWord call shortens args in place, so what a
// branch sees in args afterwards is the text that has not been read yet.
std::string Console::Dispatch(std::string_view command, std::string_view args) {
    if (command == "load") {
        // The whole remainder is the scene name, so a name with spaces needs no quotes, and quotes
        // typed here would become part of it.
        const std::string name(Trim(args));
        if (name.empty()) throw CommandError("usage: load SCENE");
        std::vector<std::string> errors;
        if (!engine_.LoadSceneNow(name, &errors)) {
            std::string why = errors.empty() ? "not loaded" : errors.front();
            // Only the first error fits on the single result line: with three errors it is
            // followed by "(+2 more in the log)".
            if (errors.size() > 1) why += " (+" + std::to_string(errors.size() - 1) + " more in the log)";
            throw CommandError(why);
        }
        return "loaded " + name + " (" + std::to_string(engine_.ActiveScene().Objects().size()) + " objects)";
    }
    if (command == "step") {
        const std::string_view n = NextWord(args);
        // "step" runs one frame of frameTime, "step 10" runs ten of them, and "step 10 0.05" runs
        // ten frames of 0.05 s.
        const int frames = n.empty() ? 1 : NumberText::ParseInt(n);
        const float dt = args.empty() ? frameTime : NumberText::ParseFloat(args);
        if (frames < 0 || dt < 0) throw CommandError("frames and frame time must not be negative");
        // Checked before the loop, so a refused step has not run a single frame.
        if (frames > kMaxStepFrames)
            throw CommandError("at most " + NumberText::Int(kMaxStepFrames) + " frames a step, not " + NumberText::Int(frames) +
                               " (step again, or give each frame a longer time)");
        for (int i = 0; i < frames; ++i) engine_.Frame(dt);
        return "stepped " + std::to_string(frames) + " frames of " + Fmt(dt) + " s, scene time " +
               NumberText::Fixed(engine_.Clock().elapsed, 3) + " s";
    }
    if (command == "click") {
        const std::string_view path = NextWord(args);
        GameObject& object = ObjectAt(path);
        // The button is pressed directly and at once, without the input queue or a position on
        // screen. The checks below therefore have to refuse a button that is hidden or disabled;
        // tap is the command that goes through the input instead.
        Button* button = object.GetComponent<Button>();
        if (!button) throw CommandError("object " + std::string(path) + " has no Button");
        if (!object.ActiveInHierarchy()) throw CommandError("button " + std::string(path) + " is not active");
        if (!button->interactable) throw CommandError("button " + std::string(path) + " is not interactable");
        button->Click();
        return "clicked " + std::string(path);
    }
    if (command == "tap") {
        // A tap without coordinates lands at 0,0.
        Vector2 at{0, 0};
        if (!args.empty()) {
            const std::string_view x = NextWord(args);
            at = {NumberText::ParseFloat(x), NumberText::ParseFloat(NextWord(args))};
        }
        engine_.Input().QueueTap(at);
        // The hit test looks at the scene as it is now, while the tap itself waits for the next
        // frame. The reported target is a forecast, and it can differ if the scene changes before
        // that frame takes the tap.
        Component* target = HitTest(engine_.ActiveScene(), at);
        return "tap queued at " + Fmt(at.x) + "," + Fmt(at.y) + " for the next frame (reaches " +
               (target ? engine_.ActiveScene().PathOf(target->gameObject()) : std::string("nothing")) + ")";
    }
    if (command == "key") {
        const std::string key(NextWord(args));
        if (key.empty()) throw CommandError("usage: key NAME");
        // Press and release are queued together, so the key does not stay held after the command.
        engine_.Input().QueueKeyDown(key);
        engine_.Input().QueueKeyUp(key);
        return "key " + key + " queued for the next frame";
    }
    if (command == "get") {
        const std::string_view path = NextWord(args);
        return Get(path, NextWord(args));
    }
    if (command == "expect") {
        const std::string_view path = NextWord(args);
        const std::string_view member = NextWord(args);
        const std::string actual = Get(path, member);
        // The comparison is exact and by text, against all that is left of the line, so an
        // expected value may contain spaces and takes no quotes. Its outer spaces were trimmed
        // away earlier.
        if (actual != args)
            throw CommandError(std::string(path) + " " + std::string(member) + " is \"" + actual + "\", expected \"" +
                               std::string(args) + "\"");
        return "ok " + actual;
    }
    if (command == "set") {
        const std::string_view path = NextWord(args);
        const std::string_view member = NextWord(args);
        return Set(path, member, args);
    }
    if (command == "call") {
        const std::string_view path = NextWord(args);
        const std::string_view member = NextWord(args);
        return Call(path, member, args);
    }
    if (command == "timescale") {
        if (args.empty()) return "timescale " + Fmt(engine_.Clock().timeScale);
        const float scale = NumberText::ParseFloat(args);
        // Zero is accepted; only values below it are refused.
        if (scale < 0) throw CommandError("the time scale must not be negative");
        engine_.Clock().timeScale = scale;
        return "timescale " + Fmt(scale);
    }
    if (command == "seed") {
        // Seeds are read as signed and converted modulo 2^64, so -1 becomes the largest unsigned
        // value. The answer repeats the number in its signed form.
        const std::int64_t seed = NumberText::ParseInt64(args);
        engine_.Random().Seed(static_cast<std::uint64_t>(seed));
        return "seed " + NumberText::Int(seed);
    }
    if (command == "now") return Now(args);
    if (command == "tree") return Tree(Trim(args));
    if (command == "scene") return "scene " + engine_.ActiveScene().Name();
    if (command == "data") return DataFile(Trim(args));
    if (command == "echo") return std::string(args);
    // Searched after the built-in commands, so an extension cannot replace one of them, and if two
    // extensions share a name the earlier one in the list answers.
    for (const auto& [name, handler] : extensions)
        if (command == name) return handler(args);
    throw CommandError("unknown command (try: load, step, tap, click, key, get, expect, set, call, timescale, "
                       "seed, now, tree, scene, data, echo)");
}

// Throws for an empty or unknown path, so callers always get a real object. The scene owns it, and
// the reference must not be kept across a scene change.
GameObject& Console::ObjectAt(std::string_view path) const {
    if (path.empty()) throw CommandError("an object path is needed, e.g. Canvas/Game");
    GameObject* object = engine_.ActiveScene().FindPath(path);
    if (!object) throw CommandError("no object " + std::string(path) + " in scene " + engine_.ActiveScene().Name());
    return *object;
}

// GameObject and Transform are answered here and never reach the registry: an unknown member of
// either lists the accepted names. Any other class goes through its registered field's getter.
std::string Console::Get(std::string_view path, std::string_view member) const {
    GameObject& object = ObjectAt(path);
    const auto [cls, field] = SplitMember(member);
    if (cls == "GameObject") {
        if (field == "active") return object.ActiveSelf() ? "true" : "false";
        if (field == "activeInHierarchy") return object.ActiveInHierarchy() ? "true" : "false";
        if (field == "name") return object.name;
        if (field == "tag") return object.tag;
        if (field == "children") return std::to_string(object.transform().ChildCount());
        throw CommandError("GameObject has active, activeInHierarchy, name, tag and children");
    }
    if (cls == "Transform") {
        const Transform& t = object.transform();
        // "position" goes through Position() and "localPosition" reads the stored field, but
        // "rotation" and "scale" are the local values, even though their names do not say so.
        if (field == "position") return VectorText(t.Position());
        if (field == "localPosition") return VectorText(t.localPosition);
        if (field == "rotation") return VectorText(t.LocalEulerAngles());
        if (field == "scale") return VectorText(t.localScale);
        throw CommandError("Transform has position, localPosition, rotation and scale");
    }
    const auto [info, component] = RegisteredComponent(object, path, cls);
    return FieldOf(*info, field).get(*component);
}

// The value is all the text after the member, inner spaces included. Each branch answers with the
// resulting value in the notation Get uses, so it can be copied into an expect line.
std::string Console::Set(std::string_view path, std::string_view member, std::string_view value) const {
    GameObject& object = ObjectAt(path);
    const auto [cls, field] = SplitMember(member);
    // Only active can be set this way; other GameObject members go on to the registry lookup
    // below.
    if (cls == "GameObject" && field == "active") {
        object.SetActive(FieldCodec<bool>::Parse(value, {}));
        return "set " + std::string(path) + " GameObject.active " + (object.ActiveSelf() ? "true" : "false");
    }
    if (cls == "Transform") {
        // One parse serves all four members, since each takes a vector. The value is parsed before
        // the member name is checked, and an unknown name leaves the transform as it was.
        const Vector3 v = FieldCodec<Vector3>::Parse(value, {});
        Transform& t = object.transform();
        if (field == "position") t.SetPosition(v);
        else if (field == "localPosition") t.localPosition = v;
        else if (field == "rotation") t.SetLocalEulerAngles(v);
        else if (field == "scale") t.localScale = v;
        else throw CommandError("Transform has position, localPosition, rotation and scale");
        return "set " + std::string(path) + " " + std::string(member) + " " + VectorText(v);
    }
    const auto [info, component] = RegisteredComponent(object, path, cls);
    const FieldInfo& f = FieldOf(*info, field);
    f.set(*component, value, {&engine_.ActiveScene(), nullptr});
    // Reads the field back instead of repeating the input, so the answer shows what the component
    // now holds.
    return "set " + std::string(path) + " " + std::string(member) + " " + f.get(*component);
}

std::string Console::Call(std::string_view path, std::string_view member, std::string_view argument) const {
    GameObject& object = ObjectAt(path);
    const auto [cls, method] = SplitMember(member);
    const auto [info, component] = RegisteredComponent(object, path, cls);
    const MethodInfo* m = info->FindMethod(method);
    if (!m) throw CommandError("class " + info->name + " has no action " + std::string(method));
    // An absent argument stays nullopt, which lets the action tell "none given" from a text. The
    // argument is not unquoted: typing two quotes passes those two characters.
    std::optional<std::string> arg;
    if (!argument.empty()) arg = std::string(argument);
    m->invoke(*component, arg);
    return "called " + std::string(path) + " " + std::string(member) + (arg ? "(" + *arg + ")" : "");
}

// Without a path every root is printed, otherwise only the subtree of that object. A Canvas with
// two children might read "Canvas{Title[Text] Menu(inactive)}".
std::string Console::Tree(std::string_view path) const {
    std::vector<GameObject*> roots;
    if (path.empty()) roots = engine_.ActiveScene().Roots();
    else roots.push_back(&ObjectAt(path));
    // One line: "name[Class,Class]{children}" keeps the one-result-line rule.
    std::string out;
    // A lambda cannot name itself, so it receives itself as a parameter. The written return type
    // is required, because the recursive call comes before a deduced type would be known. Inactive
    // objects are marked, but their children are still walked.
    auto walk = [&](auto& self, GameObject& o) -> void {
        out += o.name;
        if (!o.ActiveSelf()) out += "(inactive)";
        if (!o.Components().empty()) {
            out += "[";
            for (size_t i = 0; i < o.Components().size(); ++i) {
                if (i) out += ',';
                out += o.Components()[i]->ClassName();
            }
            out += "]";
        }
        if (o.transform().ChildCount() > 0) {
            out += "{";
            for (int i = 0; i < o.transform().ChildCount(); ++i) {
                if (i) out += " ";
                self(self, o.transform().GetChild(i)->gameObject());
            }
            out += "}";
        }
    };
    for (size_t i = 0; i < roots.size(); ++i) {
        if (i) out += " ";
        walk(walk, *roots[i]);
    }
    return out.empty() ? "(empty scene)" : out;
}

std::string Console::Now(std::string_view args) const {
    // Null when the engine's date clock is of another kind. Merely asking for the time returns
    // before any clock is replaced.
    ManualClock* clock = dynamic_cast<ManualClock*>(&engine_.DateClock());
    if (args.empty()) return "now " + engine_.DateClock().Now().ToString();
    if (!clock) {
        // The console owns time from here on, so scripts replay the same way every day.
        auto fixed = std::make_shared<ManualClock>(engine_.DateClock().Now());
        // The new clock starts at the old one's current time, so a first "+1h" counts from the
        // moment shown, not from some fixed date.
        clock = fixed.get();
        engine_.SetDateClock(fixed);
    }
    if (args.front() == '+') {
        const char unit = args.back();
        // Drops the plus sign and the unit letter: "+90m" leaves "90", and with 60 seconds a unit
        // the clock moves 5400 s.
        const std::int64_t n = NumberText::ParseInt64(args.substr(1, args.size() - 2));
        const std::int64_t perUnit = unit == 's' ? 1 : unit == 'm' ? 60 : unit == 'h' ? 3600 : unit == 'd' ? 86400 : 0;
        if (perUnit == 0 || n < 0) throw CommandError("advance as +N followed by s, m, h or d");
        // Saves hold dates only up to the last one a date text can be read back from: a clock
        // past it would write timers nobody can read again.
        const DateTime latest = *DateTime::FromFields(9999, 12, 31, 23, 59, 59);
        // Dividing the remaining seconds, rather than multiplying n, keeps a huge n from
        // overflowing before it is refused. With 900000 s left and days as the unit the limit is
        // 10, so +10d passes and +11d does not. The multiplication below is then within range.
        if (n > (latest - clock->Now()).TotalSecondsInt() / perUnit)
            throw CommandError("the clock cannot be moved past " + latest.ToString());
        clock->Advance(TimeSpan::FromSeconds(n * perUnit));
    } else {
        // An absolute date may also lie before the current one, whereas the + form only moves
        // forward.
        const auto when = DateTime::Parse(args);
        if (!when) throw CommandError("\"" + std::string(args) + "\" is not a date-time like 2026/1/5 9:00:00");
        clock->Set(*when);
    }
    return "now " + clock->Now().ToString();
}

std::string Console::DataFile(std::string_view name) const {
    // Without slashes or double dots the name can only mean a file directly in the Data folder.
    if (name.empty() || name.find('/') != std::string_view::npos || name.find("..") != std::string_view::npos)
        throw CommandError("usage: data NAME (a save document such as BasicStat)");
    const std::string path = engine_.Config().dataDir + "/Data/" + std::string(name) + ".xml";
    // A FIFO there would hold the console until something wrote into it.
    if (KindOf(path) == FileKind::Other) throw CommandError(path + " is not a regular file");
    std::ifstream in(path);
    if (!in) throw CommandError("no save document " + path);
    std::string out, line;
    // Folds the document into one line. "<a>" followed by an indented "<b/>" becomes "<a><b/>",
    // while "<!-- first" followed by "second -->" becomes "<!-- first second -->", because neither
    // side of that join is the edge of a tag.
    while (std::getline(in, line)) {
        const std::string_view t = Trim(line);
        if (t.empty()) continue;
        // Lines inside a comment or a text keep a space between them; tags join directly.
        if (!out.empty() && out.back() != '>' && t.front() != '<') out += ' ';
        out += t;
    }
    return out;
}

}  // namespace fw
