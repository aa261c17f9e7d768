/*
 * Turns a ReplayFile into bytes and back, and keeps the last run's replay for the process. Encode
 * builds a JSON document, packs it as CBOR, compresses it and puts the header in front. Decode
 * undoes these steps in reverse and checks sizes, indexes and order as it goes, so a damaged file
 * ends in nullopt with a reason. The two must change together: a key or array position written by
 * one is read by the other. Board and BoardValue derive the leaderboard entry from the scene and
 * the summary.
 */
#include "foundation/ReplayFile.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/text/NumberText.h"

namespace fw {
namespace {
constexpr char kMagic[4] = {'F', 'W', 'R', 'P'};
// 4 + 1 + 4 = 9 bytes, so the compressed body starts at offset 9.
constexpr std::size_t kHeader = sizeof kMagic + 1 + 4;  // magic, format version, body length
// A replay of hours is still far below this; anything larger is not one of ours, and a verifier
// must not spend its memory on it.
constexpr std::uint32_t kMaxBody = 16u << 20;

using Json = nlohmann::json;

// Writes seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC
// 0x02. The cast drops the bits above the byte, which the shift then brings down.
void PutVarint(std::vector<std::uint8_t>& out, std::uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(v));
}

// Advances `at` past the number read. Returns false when the bytes end inside a number or when ten
// bytes all carry the top bit.
bool GetVarint(const std::vector<std::uint8_t>& in, std::size_t& at, std::uint64_t& v) {
    v = 0;
    for (int shift = 0; shift < 64 && at < in.size(); shift += 7) {
        const std::uint8_t b = in[at++];
        v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
        if (!(b & 0x80)) return true;
    }
    return false;
}

// Frame times are few distinct values (the window keeps whole milliseconds, bots a fixed step):
// a table of them and one small index per frame compress to a few bits a frame.
Json EncodeFrames(const std::vector<float>& frames) {
    std::vector<float> table;
    std::vector<std::uint8_t> index;
    for (float dt : frames) {
        // Compares bit patterns, not values: 0 and -0 stay distinct, and a NaN finds itself
        // instead of adding a new entry each frame.
        auto found = std::find_if(table.begin(), table.end(), [dt](float t) { return std::memcmp(&t, &dt, sizeof t) == 0; });
        // insert may move the table's storage, so the iterator it returns replaces the old one.
        if (found == table.end()) found = table.insert(table.end(), dt);
        PutVarint(index, static_cast<std::uint64_t>(found - table.begin()));
    }
    return Json{{"t", table}, {"i", Json::binary(std::move(index))}};
}

// The exceptions thrown here and by the JSON getters are caught in Decode, which must call this
// inside its try block.
std::vector<float> DecodeFrames(const Json& j) {
    const std::vector<float> table = j.at("t").get<std::vector<float>>();
    const std::vector<std::uint8_t>& index = j.at("i").get_binary();
    std::vector<float> frames;
    for (std::size_t at = 0; at < index.size();) {
        std::uint64_t k = 0;
        if (!GetVarint(index, at, k) || k >= table.size()) throw std::runtime_error("a frame names no frame time");
        // Tested before the push, so the list stops at kMaxFrames exactly.
        if (frames.size() == ReplayFile::kMaxFrames) throw std::runtime_error("too many frames");
        frames.push_back(table[k]);
    }
    return frames;
}

std::string Compress(const std::string& raw) {
    // compressBound gives the worst case; compress2 then sets size to the bytes really written,
    // and the string is cut to that.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                  static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("zlib could not compress the replay");
    out.resize(size);
    return out;
}

// Lowest byte first whatever the machine's own order: 0x01020304 is stored as 04 03 02 01.
void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

std::string Hex(std::uint32_t v) {
    static constexpr char digits[] = "0123456789abcdef";
    // Filled from the right over eight zeros, so the width is fixed: 255 gives 000000ff.
    std::string s(8, '0');
    for (int i = 7; i >= 0; --i, v >>= 4) s[static_cast<std::size_t>(i)] = digits[v & 15];
    return s;
}

// The caller makes sure four bytes exist at `at`. The unsigned char cast keeps bytes from 0x80 up
// from spreading their sign into the higher bits.
std::uint32_t GetU32(std::string_view in, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return v;
}
}  // namespace

std::string ReplaySummary::Text() const {
    return "result=" + result + " score=" + NumberText::General(score) + " seconds=" + NumberText::Fixed(seconds, 2) +
           " taps=" + NumberText::Int(taps) + " kills=" + NumberText::Int(kills) + " check=" + Hex(check);
}

std::string ReplayFile::Board() const {
    // A classic run with any other result posts nothing.
    if (scene == "ClassicGame") return summary.result == "Succeed" ? "PassTime" : summary.result == "Fail" ? "Score" : "";
    if (scene == "GodGame") return "God";
    if (scene == "GodGameExam") return "CampaignExam";
    if (scene == "GodGameChildren") return "CampaignChildren";
    return "";
}

double ReplayFile::BoardValue() const {
    const std::string board = Board();
    if (board == "Score") return summary.score;
    if (board == "PassTime") return summary.seconds;
    // What remains are the god and campaign boards, which rank by kills.
    if (!board.empty()) return summary.kills;
    return 0;
}

std::string ReplayFile::Encode() const {
    Json doc;
    doc["game"] = gameVersion;
    doc["content"] = contentId;
    doc["scene"] = scene;
    doc["seed"] = seed;
    doc["clock"] = {clockElapsed, clockUnscaled, clockFrame};
    Json decorations = Json::array();
    for (const auto& [type, id] : loadout.decorations) decorations.push_back({type, id});
    doc["loadout"] = {{"decorations", decorations}, {"vip", loadout.vipLevel}};
    if (const auto& w = loadout.weapon)
        doc["loadout"]["weapon"] = {{"name", w->name}, {"star", w->star}, {"x", w->x}, {"stats", {w->damage, w->defense, w->maxHealth, w->immuneRate, w->doubleAmount, w->doubleRate}}};
    // A digest of 0 is left out, and Decode then keeps the default 0, so the value survives the
    // round trip.
    if (loadout.godList) doc["loadout"]["gods"] = loadout.godList;
    doc["frames"] = EncodeFrames(frames);
    // Inputs as [frames since the previous input, kind, x, y] or [frames since, kind, text].
    Json inputList = Json::array();
    std::int64_t previous = 0;
    // Inputs must be in frame order, since Decode refuses a negative step. Frames 10, 10 and 25
    // are written as 10, 0 and 15.
    for (const ReplayInput& in : inputs) {
        Json row = {in.frame - previous, static_cast<int>(in.kind)};
        if (in.kind == ReplayInput::Kind::Tap) {
            row.push_back(in.x);
            row.push_back(in.y);
        } else {
            row.push_back(in.text);
        }
        inputList.push_back(std::move(row));
        previous = in.frame;
    }
    doc["inputs"] = std::move(inputList);
    // Finite floats widen to double and narrow back unchanged, which the exact comparison of
    // summaries relies on.
    doc["summary"] = {{"result", summary.result}, {"score", summary.score}, {"seconds", summary.seconds}, {"taps", summary.taps}, {"kills", summary.kills}, {"check", summary.check}};

    std::vector<std::uint8_t> cbor = Json::to_cbor(doc);
    const std::string body = Compress(std::string(cbor.begin(), cbor.end()));
    std::string out(kMagic, sizeof kMagic);
    out.push_back(static_cast<char>(formatVersion));
    // This is the length before compression; Decode sizes its buffer from it.
    PutU32(out, static_cast<std::uint32_t>(cbor.size()));
    return out + body;
}

std::optional<ReplayFile> ReplayFile::Decode(std::string_view bytes, std::string* error) {
    auto fail = [error](const std::string& why) -> std::optional<ReplayFile> {
        if (error) *error = why;
        return std::nullopt;
    };
    // The length test comes first, so the reads of the magic, the version and the body length stay
    // inside the bytes.
    if (bytes.size() < kHeader || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return fail("not a replay file");
    const int version = static_cast<unsigned char>(bytes[sizeof kMagic]);
    if (version != kFormatVersion)
        return fail("replay format " + NumberText::Int(version) + ", this game reads format " + NumberText::Int(kFormatVersion));
    const std::uint32_t rawSize = GetU32(bytes, sizeof kMagic + 1);
    // Checked before the buffer is allocated, because the number comes from the file itself.
    if (rawSize > kMaxBody) return fail("the replay claims a body of " + std::to_string(rawSize) + " bytes");
    std::string raw(rawSize, '\0');
    uLongf size = rawSize;
    // uncompress sets size to what it produced, so a body shorter than the header claims is
    // refused too.
    if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &size, reinterpret_cast<const Bytef*>(bytes.data() + kHeader),
                   static_cast<uLong>(bytes.size() - kHeader)) != Z_OK ||
        size != rawSize)
        return fail("the replay's compressed body is damaged or cut short");

    // Missing keys, wrong types and malformed CBOR all throw, and the one catch below turns them
    // into a reason.
    try {
        const Json doc = Json::from_cbor(raw);
        ReplayFile r;
        r.formatVersion = version;
        r.gameVersion = doc.at("game").get<std::string>();
        r.contentId = doc.at("content").get<std::uint32_t>();
        r.scene = doc.at("scene").get<std::string>();
        r.seed = doc.at("seed").get<std::uint64_t>();
        const Json& clock = doc.at("clock");
        r.clockElapsed = clock.at(0).get<double>();
        r.clockUnscaled = clock.at(1).get<double>();
        r.clockFrame = clock.at(2).get<std::int64_t>();
        const Json& loadout = doc.at("loadout");
        for (const Json& d : loadout.at("decorations")) r.loadout.decorations.emplace_back(d.at(0).get<int>(), d.at(1).get<int>());
        r.loadout.vipLevel = loadout.at("vip").get<int>();
        if (loadout.contains("weapon")) {
            const Json& w = loadout.at("weapon");
            const Json& s = w.at("stats");
            r.loadout.weapon = ReplayWeapon{w.at("name").get<std::string>(), w.at("star").get<int>(), w.at("x").get<float>(),
                                            s.at(0).get<float>(), s.at(1).get<float>(), s.at(2).get<float>(),
                                            s.at(3).get<float>(), s.at(4).get<float>(), s.at(5).get<float>()};
        }
        if (loadout.contains("gods")) r.loadout.godList = loadout.at("gods").get<std::uint32_t>();
        // Decoded before the inputs, whose frame numbers are checked against this list's length.
        r.frames = DecodeFrames(doc.at("frames"));
        std::int64_t frame = 0;
        for (const Json& row : doc.at("inputs")) {
            ReplayInput in;
            const std::int64_t step = row.at(0).get<std::int64_t>();
            if (step < 0) return fail("the replay's inputs go back in time");
            frame += step;
            in.frame = frame;
            const int kind = row.at(1).get<int>();
            // Checked while still an int, so only a declared Kind is ever cast.
            if (kind < 0 || kind > static_cast<int>(ReplayInput::Kind::Text)) return fail("the replay holds an input of unknown kind");
            in.kind = static_cast<ReplayInput::Kind>(kind);
            if (in.kind == ReplayInput::Kind::Tap) {
                in.x = row.at(2).get<float>();
                in.y = row.at(3).get<float>();
                if (!std::isfinite(in.x) || !std::isfinite(in.y)) return fail("the replay holds a tap off the screen");
            } else {
                in.text = row.at(2).get<std::string>();
            }
            if (frame >= static_cast<std::int64_t>(r.frames.size())) return fail("the replay holds an input after its last frame");
            r.inputs.push_back(std::move(in));
        }
        // Zero is accepted as a frame time; negative, infinite and NaN values are not.
        for (float dt : r.frames)
            if (!std::isfinite(dt) || dt < 0) return fail("the replay holds a frame time that is not a time");
        const Json& s = doc.at("summary");
        r.summary = {s.at("result").get<std::string>(), s.at("score").get<float>(), s.at("seconds").get<float>(),
                     s.at("taps").get<int>(), s.at("kills").get<int>(), s.at("check").get<std::uint32_t>()};
        return r;
    } catch (const std::exception& e) {
        return fail(std::string("the replay's contents are not as this game writes them: ") + e.what());
    }
}

namespace {
// Empty until the first SetLastRunReplay; each later call replaces the replay, which callers
// holding the reference from LastRunReplay will see.
std::optional<ReplayFile>& LastRun() {
    static std::optional<ReplayFile> last;
    return last;
}
}  // namespace

const std::optional<ReplayFile>& LastRunReplay() { return LastRun(); }
void SetLastRunReplay(ReplayFile replay) { LastRun() = std::move(replay); }

// "version:too old" gives "version"; a reason without a colon comes back whole.
std::string RefusalCode(const std::string& reason) {
    const auto colon = reason.find(':');
    return colon == std::string::npos ? reason : reason.substr(0, colon);
}

}  // namespace fw
