/*
 * Converts field values to text and back. Number parsing goes through Numeric, so a ParseError
 * from NumberText reaches the caller as FieldError. Vectors, colours and lists are first cut by
 * SplitList and then converted item by item, while their Format functions join the items with
 * commas again. References take another path: ResolveReference walks the template root or the
 * scene named by the context, and ReferenceText writes the object's scene path. No state is kept
 * between calls.
 */
#include "platform/engine/FieldCodec.h"

#include "platform/engine/Scene.h"
#include "platform/text/NumberText.h"

namespace fw {
namespace {

// Strips spaces and tabs only; a newline at either end stays. The result is a view into the same
// characters.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

template <class F>
auto Numeric(std::string_view text, F parse) {
    // Callers then need to handle one exception type for a bad value, whichever parser was passed
    // in.
    try {
        return parse(text);
    } catch (const ParseError& e) {
        throw FieldError(e.what());
    }
}

// The comma list form of every list field.
template <class V, class F>
std::string JoinList(const std::vector<V>& values, F text) {
    std::string out;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) out += ',';
        out += text(values[i]);
    }
    return out;
}

// Both bounds are inclusive. For a 3-vector, "1,2" gives two items, which is below 3, so it
// throws. Blank text gives no items and passes only where minCount is 0.
std::vector<float> Floats(std::string_view text, size_t minCount, size_t maxCount, const char* what) {
    std::vector<float> out;
    for (std::string_view part : SplitList(text)) out.push_back(Numeric(part, NumberText::ParseFloat));
    if (out.size() < minCount || out.size() > maxCount)
        throw FieldError("\"" + std::string(text) + "\" is not " + what);
    return out;
}

}  // namespace

// The parts are views into text, so the caller must keep that text alive while using them. Blank
// text gives no parts, yet an empty item between commas counts: "a,,b" gives three parts and "1,"
// gives two.
std::vector<std::string_view> SplitList(std::string_view text) {
    std::vector<std::string_view> parts;
    if (Trim(text).empty()) return parts;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        // For the last item comma is npos, so the count is far larger than what remains and substr
        // stops at the end of the text.
        parts.push_back(Trim(text.substr(start, comma - start)));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return parts;
}

GameObject* ResolveReference(std::string_view text, const ResolveContext& ctx) {
    text = Trim(text);
    // Blank text and "null" are valid ways to say no object; a path that finds nothing throws
    // instead.
    if (text.empty() || text == "null") return nullptr;
    if (text.front() != '@') throw FieldError("reference \"" + std::string(text) + "\" must start with @");
    std::string_view path = text.substr(1);
    GameObject* found = nullptr;
    if (path == "." || path.starts_with("./")) {
        if (!ctx.templateRoot) throw FieldError("reference " + std::string(text) + " is relative outside a template");
        found = ctx.templateRoot;
        // "@." leaves the path "." and stays at the root. "@./Stat" leaves "./Stat", so "Stat" is
        // searched from the template root.
        if (path.size() > 2) {
            Transform* t = ctx.templateRoot->transform().Find(path.substr(2));
            found = t ? &t->gameObject() : nullptr;
        }
    } else if (ctx.scene) {
        found = ctx.scene->FindPath(path);
    }
    if (!found) throw FieldError("reference " + std::string(text) + " names no object");
    return found;
}

// The path is written from the scene even when the reference was read in the "@./" form.
std::string ReferenceText(const GameObject* object) {
    if (!object) return "null";
    return "@" + object->scene().PathOf(*object);
}

// The text goes to the parser untrimmed here, unlike list items, which SplitList has already
// trimmed.
int FieldCodec<int>::Parse(std::string_view t, const ResolveContext&) { return Numeric(t, NumberText::ParseInt); }
std::string FieldCodec<int>::Format(const int& v) { return NumberText::Int(v); }

std::int64_t FieldCodec<std::int64_t>::Parse(std::string_view t, const ResolveContext&) {
    return Numeric(t, NumberText::ParseInt64);
}
std::string FieldCodec<std::int64_t>::Format(const std::int64_t& v) { return NumberText::Int(v); }

float FieldCodec<float>::Parse(std::string_view t, const ResolveContext&) {
    return Numeric(t, NumberText::ParseFloat);
}
std::string FieldCodec<float>::Format(const float& v) { return NumberText::General(v); }

double FieldCodec<double>::Parse(std::string_view t, const ResolveContext&) {
    return Numeric(t, NumberText::ParseDouble);
}
std::string FieldCodec<double>::Format(const double& v) { return NumberText::General(v); }

bool FieldCodec<bool>::Parse(std::string_view t, const ResolveContext&) {
    t = Trim(t);
    // The match is case-sensitive, so "True" throws. Format writes only the words, so a flag read
    // as "1" is written back as "true".
    if (t == "1" || t == "true") return true;
    if (t == "0" || t == "false") return false;
    throw FieldError("\"" + std::string(t) + "\" is not a flag (true, false, 1 or 0)");
}
std::string FieldCodec<bool>::Format(const bool& v) { return v ? "true" : "false"; }

// Taken exactly as given, with outer spaces and commas kept.
std::string FieldCodec<std::string>::Parse(std::string_view t, const ResolveContext&) { return std::string(t); }
std::string FieldCodec<std::string>::Format(const std::string& v) { return v; }

Vector2 FieldCodec<Vector2>::Parse(std::string_view t, const ResolveContext&) {
    const auto f = Floats(t, 2, 2, "a 2-vector (x,y)");
    return {f[0], f[1]};
}
std::string FieldCodec<Vector2>::Format(const Vector2& v) {
    return NumberText::General(v.x) + "," + NumberText::General(v.y);
}

Vector3 FieldCodec<Vector3>::Parse(std::string_view t, const ResolveContext&) {
    const auto f = Floats(t, 3, 3, "a 3-vector (x,y,z)");
    return {f[0], f[1], f[2]};
}
std::string FieldCodec<Vector3>::Format(const Vector3& v) {
    return NumberText::General(v.x) + "," + NumberText::General(v.y) + "," + NumberText::General(v.z);
}

Color FieldCodec<Color>::Parse(std::string_view t, const ResolveContext&) {
    const auto f = Floats(t, 3, 4, "a colour (r,g,b[,a] from 0 to 1)");
    // Alpha is optional when reading: "1,0,0" becomes opaque red. Format writes all four parts.
    return {f[0], f[1], f[2], f.size() == 4 ? f[3] : 1.f};
}
std::string FieldCodec<Color>::Format(const Color& c) {
    return NumberText::General(c.r) + "," + NumberText::General(c.g) + "," + NumberText::General(c.b) + "," +
           NumberText::General(c.a);
}

std::vector<std::string> FieldCodec<std::vector<std::string>>::Parse(std::string_view t, const ResolveContext&) {
    std::vector<std::string> out;
    // Copies each part into its own string, since the views would not outlive the source text.
    for (std::string_view part : SplitList(t)) out.emplace_back(part);
    return out;
}
std::string FieldCodec<std::vector<std::string>>::Format(const std::vector<std::string>& v) {
    return JoinList(v, [](const std::string& s) { return s; });
}

std::vector<float> FieldCodec<std::vector<float>>::Parse(std::string_view t, const ResolveContext&) {
    // No upper limit, and blank text is an empty list.
    return Floats(t, 0, SIZE_MAX, "a list of numbers");
}
std::string FieldCodec<std::vector<float>>::Format(const std::vector<float>& v) {
    return JoinList(v, [](float x) { return NumberText::General(x); });
}

std::vector<int> FieldCodec<std::vector<int>>::Parse(std::string_view t, const ResolveContext&) {
    std::vector<int> out;
    for (std::string_view part : SplitList(t)) out.push_back(Numeric(part, NumberText::ParseInt));
    return out;
}
std::string FieldCodec<std::vector<int>>::Format(const std::vector<int>& v) {
    return JoinList(v, [](int x) { return NumberText::Int(x); });
}

}  // namespace fw
