/*
 * Records a run as a seed, the clock, a loadout, frame lengths and inputs, and plays such a
 * recording back to see whether it comes to the same result. The recorder starts anew at each
 * scene load, gathers input frame by frame, and hands the finished replay to the shelf, which
 * keeps recent runs and one best run per leaderboard. Playback restores the seed and the clock,
 * loads the scene, puts the loadout onto its managers and then feeds the frames in order.
 * Recording and verification read the result through the same summary function, so a change to the
 * summary or to the content id stops older replays from matching.
 */
#include "game/RunReplay.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "classic_run/GameControl.h"
#include "classic_run/ResultScreen.h"
#include "economy/VIPManager.h"
#include "foundation/SaveStore.h"
#include "god_run/GodFail.h"
#include "god_run/GodGameControl.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/services/Leaderboards.h"
#include "platform/text/NumberText.h"
#include "progression/DecorationManager.h"
#include "progression/GodWeaponBag.h"
#include "progression/GodWeaponManager.h"

namespace fw {
namespace {
namespace fs = std::filesystem;

const char* const kClassicScene = "ClassicGame";
// A scene listed here is recorded, and its loadout also carries the god weapon and a digest of the
// god list. A run scene that stands neither here nor in kClassicScene is not recorded at all.
const char* const kGodScenes[] = {"GodGame", "GodGameExam", "GodGameChildren"};
// The files under these folders make up the content id. Adding a folder with files in it, or
// taking one away, changes the id, and replays recorded before are then refused.
const char* const kContentFolders[] = {"Data", "Scenes", "Prefabs"};
// RecentIndex knows a recent run by this prefix. Files with kBestPrefix get -1 there, so the
// pruning of old runs never touches them.
const char* const kRecentPrefix = "run-";
const char* const kBestPrefix = "best-";
const char* const kExtension = ".fwr";

bool IsGodScene(const std::string& scene) {
    return std::find(std::begin(kGodScenes), std::end(kGodScenes), scene) != std::end(kGodScenes);
}

// Continues a running checksum, so several pieces can be chained by passing the last result in. A
// chain starts at 0.
std::uint32_t Crc(std::uint32_t crc, std::string_view bytes) {
    return static_cast<std::uint32_t>(crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// Takes the raw bytes of the floats, not rounded text, so a difference in the last bit counts, and
// so does 0 against -0. It takes only arrays, whose length the compiler knows.
template <std::size_t N>
std::uint32_t Digest(const float (&values)[N]) {
    return Crc(0, std::string_view(reinterpret_cast<const char*>(values), sizeof values));
}

std::uint32_t GodListDigest(const GodWeaponManager& gwm) {
    std::uint32_t crc = 0;
    // Gods are numbered from 1, so slot 0 is left out. The second bound keeps the loop inside the
    // table should GodTotal be larger than it.
    for (int i = 1; i <= gwm.GodTotal && i < GodWeaponManager::kGods; ++i) {
        const God& g = gwm.G[i];
        crc = Crc(crc, g.Name);
        for (float v : {g.MaxHealth, g.Exp, g.MinDamage, g.MaxDamage}) crc = Crc(crc, std::string_view(reinterpret_cast<const char*>(&v), sizeof v));
    }
    return crc;
}

// The number in a run file's name, or -1 for any other file.
long RecentIndex(const fs::path& file) {
    // "run-000012.fwr" gives 12, while "run-.fwr" and "run-12a.fwr" give -1. The prefix and the
    // extension cannot overlap in a name, so the length passed to substr does not go below zero.
    // At most 12 digits are accepted, which a 64-bit long holds easily.
    const std::string name = file.filename().string();
    if (!name.starts_with(kRecentPrefix) || !name.ends_with(kExtension)) return -1;
    const std::string digits = name.substr(std::string_view(kRecentPrefix).size(), name.size() - std::string_view(kRecentPrefix).size() - std::string_view(kExtension).size());
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) || digits.size() > 12) return -1;
    return std::stol(digits);
}

std::string Padded(long n) {
    // 42 becomes "000042", and 1234567 stays as it is. The zeros make file names sort like their
    // numbers up to 999999; Recent sorts by the number itself and does not depend on them.
    std::string s = std::to_string(n);
    return std::string(s.size() < 6 ? 6 - s.size() : 0, '0') + s;
}

// Compares bits, so 0 and -0 differ and a NaN equals an identical NaN, unlike with ==.
bool SameFloat(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
}  // namespace

bool IsReplayedScene(const std::string& scene) { return scene == kClassicScene || IsGodScene(scene); }

std::string InstalledGameVersion() {
    // The first row with a non-empty version wins. An empty result means that the table names
    // none.
    SaveDocument table = SaveStore::Current().OpenTable("Data/Version");
    for (const pugi::xml_node& node : table.Children("Version"))
        if (const std::string v = ReadText(node, "Version"); !v.empty()) return v;
    return "";
}

std::uint32_t ContentId(const std::string& resourceRoot) {
    static std::map<std::string, std::uint32_t> known;  // content does not change under a running game
    // Later calls for the same root return the first answer without reading the disk, so content
    // edited while the game runs is not noticed until the next start.
    if (auto it = known.find(resourceRoot); it != known.end()) return it->second;
    std::vector<fs::path> files;
    std::error_code ec;
    // A folder that cannot be opened sets ec, which ends its loop at once and adds no files.
    // Opening the next folder successfully clears ec again, so the others still count.
    for (const char* folder : kContentFolders)
        for (fs::recursive_directory_iterator it(fs::path(resourceRoot) / folder, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_regular_file()) files.push_back(fs::relative(it->path(), resourceRoot));
    // Directory iteration has no fixed order, and the checksum depends on order. Without the sort,
    // the same content could give different ids on two machines.
    std::sort(files.begin(), files.end());
    std::uint32_t crc = 0;
    for (const fs::path& file : files) {
        std::ifstream in(fs::path(resourceRoot) / file, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        // The path goes in before the bytes, so renaming a file changes the id too. The zero byte
        // marks where the path ends: a file "a" holding "bc" and a file "ab" holding "c" would
        // otherwise feed in the same bytes. The generic form uses forward slashes on every
        // platform.
        crc = Crc(Crc(crc, file.generic_string() + '\0'), bytes.str());
    }
    return known[resourceRoot] = crc;
}

std::string ReplayRefusal(const ReplayFile& replay, const std::string& resourceRoot) {
    // The rule: a replay plays only on the game version and the very content it was recorded
    // on. Balance values and god lists change between versions (and a patched content folder
    // within one), and a run replayed on other numbers is another run.
    const std::string installed = InstalledGameVersion();
    // An empty result means the replay may be played. The version is compared first, so a replay
    // from another version is turned away without reading every content file.
    if (replay.gameVersion != installed)
        return "the replay was recorded by game version " + replay.gameVersion + "; this is version " + installed +
               ", which plays only its own replays";
    if (replay.contentId != ContentId(resourceRoot))
        return "the replay was recorded on other game content than this installation's (version " + installed + ")";
    if (!IsReplayedScene(replay.scene)) return "the replay names the scene \"" + replay.scene + "\", which is not a run";
    return "";
}

// ---- Loadout

ReplayLoadout CaptureLoadout(const std::string& scene) {
    // Reads the managers of the loaded scene; one that is absent leaves its part of the loadout at
    // the default. The weapon and the god list are taken only in god scenes, so a classic replay
    // has no weapon.
    ReplayLoadout l;
    if (const auto* dm = SceneLookup<DecorationManager>("DecorationManager"))
        for (int t = 1; t <= std::min(dm->TypeTotal, DecorationManager::kTypes - 1); ++t) l.decorations.emplace_back(t, dm->Choose[t]);
    if (const auto* vip = SceneLookup<VIPManager>("VIPManager")) l.vipLevel = vip->VIPLevel;
    if (IsGodScene(scene))
        if (const auto* gwm = SceneLookup<GodWeaponManager>("GodWeaponManager")) {
            const GodWeapon& w = gwm->GW;
            l.weapon = ReplayWeapon{w.Name, w.Star, w.X, w.Damage, w.Defense, w.MaxHealth, w.ImmuneRate, w.DoubleAmount, w.DoubleRate};
            l.godList = GodListDigest(*gwm);
        }
    return l;
}

namespace {
// Writes the recorded choices over what the managers loaded from this installation's saves.
// Decoration types out of range are passed over here, and LoadoutRefusal names them afterwards.
void ApplyLoadout(const ReplayLoadout& l) {
    if (auto* dm = SceneLookup<DecorationManager>("DecorationManager"))
        for (const auto& [type, id] : l.decorations)
            if (DecorationManager::ValidType(type)) dm->Choose[type] = id;
    if (auto* vip = SceneLookup<VIPManager>("VIPManager")) vip->VIPLevel = l.vipLevel;
    if (auto* gwm = SceneLookup<GodWeaponManager>("GodWeaponManager"); gwm && l.weapon) {
        GodWeapon& w = gwm->GW;
        const ReplayWeapon& r = *l.weapon;
        w.Name = r.name;
        // The loadout does not carry the picture's path, so it is built again from the weapon's
        // name.
        w.Spr = "Pic/GodWeapon/" + r.name;
        w.Star = r.star;
        w.X = r.x;
        w.Damage = r.damage;
        w.Defense = r.defense;
        // Only the maximum is recorded. Current health is set to it as well, or it would keep the
        // value of the weapon loaded from this installation's saves.
        w.MaxHealth = w.Health = r.maxHealth;
        w.ImmuneRate = r.immuneRate;
        w.DoubleAmount = r.doubleAmount;
        w.DoubleRate = r.doubleRate;
    }
}

// Returns an empty string for a weapon the game could have given, else a kind, a colon and a
// detail, such as "impossible_stats:" followed by the reason.
std::string WeaponRefusal(const ReplayWeapon& w) {
    // The weapon a fresh game starts with is the floor of every stat: boxes only ever add.
    SaveDocument start = SaveStore::Current().OpenTable("Data/GodWeaponData");
    GodWeapon floor;
    for (const pugi::xml_node& node : start.Children("GodWeaponData")) {
        if (std::string_view(node.name()) != "GodWeapon") continue;
        floor.Name = ReadText(node, "Name");
        floor.Damage = ReadFloat(start, node, "Damage");
        floor.Defense = ReadFloat(start, node, "Defense");
        floor.MaxHealth = ReadFloat(start, node, "Health");
        break;
    }
    if (w.name != floor.Name) {
        // The bag entry combines the table's Basic with the replay's star, so that FinalX works
        // out the effect strength by the game's own rule. The strength in the replay is then held
        // against that result.
        SaveDocument bag = SaveStore::Current().OpenTable("Data/GodWeaponBag");
        std::optional<GodWeaponBag> found;
        for (const pugi::xml_node& node : bag.Children("GodWeaponBag"))
            if (std::string_view(node.name()) == "GodWeapon" && ReadText(node, "Name") == w.name) found = GodWeaponBag{w.name, "", w.star, 0, ReadFloat(bag, node, "Basic"), ""};
        if (!found) return "unknown_loadout:the weapon \"" + w.name + "\" is not in the game's weapon bag";
        int topStar = 0;
        // The number of rows is the top star: with ten rows, stars 1 to 10 pass and 11 is refused.
        // This comes before FinalX is called, so it is asked only about stars within that range.
        for (const pugi::xml_node& node : SaveStore::Current().OpenTable("Data/UpgradeNeed").Children("UpgradeNeed")) {
            (void)node;
            ++topStar;
        }
        if (w.star < 1 || w.star > topStar) return "impossible_stats:star " + NumberText::Int(w.star) + " of " + w.name + " is beyond the top star " + NumberText::Int(topStar);
        if (!SameFloat(w.x, found->FinalX())) return "impossible_stats:the effect strength " + NumberText::General(w.x) + " is not what " + w.name + " gives at star " + NumberText::Int(w.star);
    }
    // This must stay ahead of the comparisons below. A NaN is neither greater than a cap nor less
    // than a floor, so it would pass both of them.
    const float stats[] = {w.damage, w.defense, w.maxHealth, w.immuneRate, w.doubleAmount, w.doubleRate, w.x};
    if (!std::all_of(std::begin(stats), std::end(stats), [](float v) { return std::isfinite(v) && v >= 0; }))
        return "impossible_stats:a weapon stat is negative or not a number";
    if (w.immuneRate > GodWeapon::kMaxImmuneRate || w.doubleRate > GodWeapon::kMaxDoubleRate || w.doubleAmount > GodWeapon::kMaxDoubleAmount)
        return "impossible_stats:a rate of the weapon passes the cap the game holds";
    if (w.damage < floor.Damage || w.defense < floor.Defense || w.maxHealth < floor.MaxHealth)
        return "impossible_stats:a weapon stat is below what a new game starts with";
    return "";
}
}  // namespace

// Looks up the managers of the scene, so the replay's scene must be loaded first. The text before
// the colon is the kind of refusal, in the same form as WeaponRefusal's, whose answer is passed on
// unchanged.
std::string LoadoutRefusal(const ReplayLoadout& l, const std::string& scene) {
    const auto* dm = SceneLookup<DecorationManager>("DecorationManager");
    for (const auto& [type, id] : l.decorations)
        if (!dm || !DecorationManager::ValidType(type) || !dm->Loaded(type, id))
            return "unknown_loadout:decoration " + NumberText::Int(id) + " of type " + NumberText::Int(type) + " is not in the game's table";
    const auto* vip = SceneLookup<VIPManager>("VIPManager");
    // Without a VIP manager the highest level is 0, so only a run without VIP passes.
    if (l.vipLevel < 0 || l.vipLevel > (vip ? vip->VIPTotal : 0))
        return "unknown_loadout:VIP level " + NumberText::Int(l.vipLevel) + " is not in the game's table";
    if (IsGodScene(scene)) {
        const auto* gwm = SceneLookup<GodWeaponManager>("GodWeaponManager");
        if (!l.weapon) return "unknown_loadout:a god-slaying run without its weapon";
        if (std::string why = WeaponRefusal(*l.weapon); !why.empty()) return why;
        // The decorations and the weapon are checked one by one, but the gods only by digest, so
        // this can say that the lists differ and not which god does.
        if (!gwm || l.godList != GodListDigest(*gwm)) return "version:the gods of the replay are not the gods of this game's list";
    }
    return "";
}

// ---- Summary

std::optional<ReplaySummary> CurrentRunSummary(bool* ended) {
    // Set before any lookup, so the caller has a definite answer even when neither controller is
    // found and no summary is returned.
    if (ended) *ended = false;
    if (auto* gc = TagLookup<GameControl>("GameController"); gc && gc->GR) {
        // A stopped run alone is not an ended one: the result screen must exist as well. Until
        // then the score comes from the controller, and afterwards from the result.
        const bool over = !gc->GameStatus && gc->gameObject().GetComponentInChildren<ResultScreen>();
        if (ended) *ended = over;
        const GameResult& gr = *gc->GR;
        // Where the walker stands too: a turn taken a frame late that changes no figure still
        // moves the walker's path, and the replay must be the run itself, not one like it.
        const Vector3 walker = gc->Player ? gc->Player->transform().Position() : Vector3{};
        const float inner[] = {gc->MultipleRate, gc->MoveSpeed, gc->EventRate, gc->RemainingTime,
                               static_cast<float>(gr.Buff), static_cast<float>(gr.Debuff), static_cast<float>(gr.Speed), static_cast<float>(gr.Event),
                               walker.x, walker.y, walker.z};
        // With a TotalGoal of 5, GoalStage 6 is "Succeed" and 5 is still "Fail". A run in progress
        // therefore reads "Fail" too, and the word is final only once ended is true. The fifth
        // figure counts kills, which a classic run does not have.
        return ReplaySummary{gc->GoalStage > gc->TotalGoal ? "Succeed" : "Fail", over ? gr.Score : gc->Score, gr.Live,
                             static_cast<int>(gr.Click), 0, Digest(inner)};
    }
    if (auto* ggc = TagLookup<GodGameControl>("GodGameController"); ggc && ggc->GR) {
        const GodResult& gr = *ggc->GR;
        if (ended) *ended = !ggc->GameStatus && ggc->gameObject().GetComponentInChildren<GodFail>();
        const float inner[] = {ggc->MyGW.Health, ggc->MyGod.Health, static_cast<float>(gr.Attack), static_cast<float>(gr.God),
                               static_cast<float>(gr.Double), static_cast<float>(gr.AC), gr.Exp};
        // The test for at least one kill keeps an empty god list from counting as won, since 0
        // kills would already reach a total of 0.
        return ReplaySummary{gr.Kill >= ggc->GodTotal() && gr.Kill > 0 ? "Won" : "Lost", gr.Damage, gr.LiveTime, gr.Click, gr.Kill, Digest(inner)};
    }
    return std::nullopt;
}

// ---- Recorder

RunRecorder::RunRecorder(Engine& engine) : engine_(engine) { engine_.frameObserver = this; }

RunRecorder::~RunRecorder() {
    // Another observer may have taken the place since; it is then left alone.
    if (engine_.frameObserver == this) engine_.frameObserver = nullptr;
}

void RunRecorder::SceneLoading(const std::string& name) {
    recording_.reset();  // a run left before its end is no run
    if (!IsReplayedScene(name)) return;
    // A fresh seed is put together from two draws: the first is moved up 31 bits and the second
    // fills the low 31, so they do not overlap and give up to 62 bits.
    RandomSource& random = engine_.Random();
    // The seed alone is the generator's state only right after seeding (bots, --seed, the
    // console's "seed"); after menus drew from it, the run gets a fresh seed of its own.
    if (random.DrawsSinceSeed() != 0)
        random.Seed((static_cast<std::uint64_t>(random.Range(0, INT_MAX)) << 31) ^ static_cast<std::uint64_t>(random.Range(0, INT_MAX)));
    ReplayFile r;
    r.gameVersion = InstalledGameVersion();
    r.contentId = ContentId(engine_.Resources().Root());
    r.scene = name;
    r.seed = random.CurrentSeed();
    // The clock is taken as it stands before the scene loads, because ReplayPlayer::Begin sets it
    // back at that same point. Taking it later would shift everything in the run that depends on
    // time.
    r.clockElapsed = engine_.Clock().elapsed;
    r.clockUnscaled = engine_.Clock().unscaledElapsed;
    r.clockFrame = engine_.Clock().frame;
    recording_ = std::move(r);
    // The loadout waits for the first FrameInput, since the new scene's managers do not exist yet
    // at this point.
    loadoutTaken_ = false;
}

void RunRecorder::FrameInput(float unscaledSeconds, const InputState& input) {
    if (!recording_) return;
    if (!loadoutTaken_) {
        // The managers woke with the scene; the run controller reads them this frame.
        recording_->loadout = CaptureLoadout(recording_->scene);
        loadoutTaken_ = true;
    }
    // A run that is too long is dropped whole, not cut short: a shortened recording would stop
    // before the run's end and could not be verified.
    if (recording_->frames.size() == ReplayFile::kMaxFrames) {
        Log::Write("replay: the " + recording_->scene + " run passed " + std::to_string(ReplayFile::kMaxFrames) + " frames; it is not recorded");
        recording_.reset();
        return;
    }
    // Taken before the push, so it is the index of this frame's own entry, starting at 0.
    // ReplayPlayer::Step matches inputs to frames by this number.
    const auto frame = static_cast<std::int64_t>(recording_->frames.size());
    recording_->frames.push_back(unscaledSeconds);
    for (const Vector2& tap : input.TapsThisFrame()) recording_->inputs.push_back({frame, ReplayInput::Kind::Tap, tap.x, tap.y, ""});
    for (const auto& [key, down] : input.KeyEventsThisFrame())
        recording_->inputs.push_back({frame, down ? ReplayInput::Kind::KeyDown : ReplayInput::Kind::KeyUp, 0, 0, key});
    if (!input.TextThisFrame().empty()) recording_->inputs.push_back({frame, ReplayInput::Kind::Text, 0, 0, input.TextThisFrame()});
}

void RunRecorder::FrameEnded() {
    // Until the first FrameInput has taken the loadout there is nothing complete to finish, so a
    // frame that ends before then is passed over.
    if (!recording_ || !loadoutTaken_) return;
    bool ended = false;
    const auto summary = CurrentRunSummary(&ended);
    if (!ended) return;
    // ended becomes true only on paths that also return a summary, so there is a value to read
    // here.
    recording_->summary = *summary;
    Finish();
}

void RunRecorder::Finish() {
    SetLastRunReplay(*recording_);
    ReplayShelf::Keep(engine_.Config().dataDir, *recording_);
    recording_.reset();
}

// ---- Files

bool WriteReplay(const std::string& path, const ReplayFile& replay) {
    return WriteFileAtomically(path, replay.Encode());
}

// The error, when asked for, begins with the path. It is left untouched when the reading succeeds.
std::optional<ReplayFile> ReadReplay(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read " + path;
        return std::nullopt;
    }
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string why;
    auto replay = ReplayFile::Decode(bytes.str(), &why);
    if (!replay && error) *error = path + ": " + why;
    return replay;
}

std::string ReplayShelf::Folder(const std::string& dataDir) { return (fs::path(dataDir) / "replays").string(); }

// Oldest first, by number. Keep relies on this order to find the next number at the back and the
// files to remove at the front. A missing folder gives an empty list.
std::vector<std::string> ReplayShelf::Recent(const std::string& dataDir) {
    std::vector<std::pair<long, std::string>> found;
    std::error_code ec;
    for (fs::directory_iterator it(Folder(dataDir), ec), end; !ec && it != end; it.increment(ec))
        if (const long n = RecentIndex(it->path()); n >= 0) found.emplace_back(n, it->path().string());
    std::sort(found.begin(), found.end());
    std::vector<std::string> paths;
    for (auto& [n, path] : found) paths.push_back(std::move(path));
    return paths;
}

// Returns the path of the stored run, or an empty string when it could not be written. What
// becomes of the best run does not change the result.
std::string ReplayShelf::Keep(const std::string& dataDir, const ReplayFile& replay) {
    const std::string folder = Folder(dataDir);
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::vector<std::string> recent = Recent(dataDir);
    // One above the highest number, not the count, so removing old files does not bring a name
    // back that is still in use: with runs 8, 9 and 10 on the shelf, the next is 11.
    const long next = recent.empty() ? 1 : RecentIndex(recent.back()) + 1;
    const std::string path = (fs::path(folder) / (kRecentPrefix + Padded(next) + kExtension)).string();
    if (!WriteReplay(path, replay)) return "";
    recent.push_back(path);
    // Removes from the front until kReplaysKept are left: if that were 10, then 12 files would
    // lose the first two. Adding on the left avoids an unsigned subtraction that would wrap when
    // there are fewer files. Old runs go only after the new one is written, so a failed write
    // costs none of them.
    for (std::size_t i = 0; i + kReplaysKept < recent.size(); ++i) fs::remove(recent[i], ec);

    const std::string board = replay.Board();
    const BoardInfo* info = FindLeaderboard(board);
    // A run without a known leaderboard, or with nothing to show on it, stays among the recent
    // ones only.
    if (!info || replay.BoardValue() <= 0) return path;
    const std::string bestPath = (fs::path(folder) / (kBestPrefix + board + kExtension)).string();
    if (fs::exists(bestPath)) {
        std::string why;
        const auto best = ReadReplay(bestPath, &why);
        if (!best) {
            Log::Write(bestPath + ": kept as it is, not replaced by a better run: " + why);
            return path;
        }
        if (!IsBetterValue(info->order, replay.BoardValue(), best->BoardValue())) return path;
    }
    WriteReplay(bestPath, replay);
    return path;
}

// ---- Playback

bool ReplayPlayer::Begin(Engine& engine, const ReplayFile& replay, std::string* error) {
    engine_ = &engine;
    replay_ = replay;
    next_ = nextInput_ = 0;
    // The seed and the clock must be set before the scene loads, since objects may draw random
    // numbers or read the time as they wake. This is the same state that RunRecorder::SceneLoading
    // wrote down.
    engine.Random().Seed(replay.seed);
    engine.Clock().elapsed = replay.clockElapsed;
    engine.Clock().unscaledElapsed = replay.clockUnscaled;
    engine.Clock().frame = static_cast<long>(replay.clockFrame);
    if (!engine.LoadSceneNow(replay.scene)) {
        if (error) *error = "the scene " + replay.scene + " could not be loaded (see the log)";
        return false;
    }
    // The run's managers read this data folder's saves as they woke; the run is the recorded one.
    ApplyLoadout(replay.loadout);
    return true;
}

void ReplayPlayer::Step() {
    if (Done()) return;
    InputState& input = engine_->Input();
    // Queues this frame's inputs before the frame runs, so the game sees them in it. The inputs
    // must stand in frame order, as FrameInput writes them: with entries for frames 2, 2 and 5,
    // frame 2 takes two, and the third holds back until frame 5.
    for (; nextInput_ < replay_.inputs.size() && replay_.inputs[nextInput_].frame == static_cast<std::int64_t>(next_); ++nextInput_) {
        const ReplayInput& in = replay_.inputs[nextInput_];
        switch (in.kind) {
            case ReplayInput::Kind::Tap: input.QueueTap({in.x, in.y}); break;
            case ReplayInput::Kind::KeyDown: input.QueueKeyDown(in.text); break;
            case ReplayInput::Kind::KeyUp: input.QueueKeyUp(in.text); break;
            case ReplayInput::Kind::Text: input.QueueText(in.text); break;
        }
    }
    engine_->Frame(replay_.frames[next_++]);
}

std::optional<ReplaySummary> ReplayPlayer::Summary() const { return CurrentRunSummary(); }

VerifyOutcome VerifyReplay(Engine& engine, const ReplayFile& replay) {
    VerifyOutcome out;
    if (std::string why = ReplayRefusal(replay, engine.Resources().Root()); !why.empty()) {
        out.reason = "version:" + why;
        return out;
    }
    ReplayPlayer player;
    std::string error;
    if (!player.Begin(engine, replay, &error)) {
        out.reason = "unplayable:" + error;
        return out;
    }
    // The check needs the managers that Begin has just loaded, so it cannot come earlier. It still
    // comes before the first frame, so a refused loadout is never played.
    if (std::string why = LoadoutRefusal(replay.loadout, replay.scene); !why.empty()) {
        out.reason = why;
        return out;
    }
    while (!player.Done()) player.Step();
    // The recorder closes a replay on the frame in which the run ended, so an honest playback has
    // ended by its last frame too. Only then are the summaries compared.
    bool ended = false;
    out.replayed = CurrentRunSummary(&ended);
    if (!out.replayed || !ended) {
        out.reason = "value_mismatch:the replayed run had not ended at the replay's last frame";
        return out;
    }
    if (!(*out.replayed == replay.summary)) {
        out.reason = "value_mismatch:the replayed run came to " + out.replayed->Text() + ", the replay says " + replay.summary.Text();
        return out;
    }
    out.ok = true;
    return out;
}

}  // namespace fw
