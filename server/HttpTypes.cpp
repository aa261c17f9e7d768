/*
 * Cuts a request target at the first '?', then the query at each '&' and each pair at its first
 * '='. SplitTarget hands a piece to Decode only after it is cut, so an escaped %26 or %3D stays
 * part of its key or value.
 */
#include "server/HttpTypes.h"

namespace fw::server {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool Decode(std::string_view text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%') {
            // Both hex digits must be there: "%4" is refused since 0 + 2 >= 2, while "%41" gives 4
            // * 16 + 1 = 65, an 'A'.
            if (i + 2 >= text.size()) return false;
            int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
            if (high < 0 || low < 0) return false;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return true;
}

}  // namespace

bool SplitTarget(const std::string& target, std::string& path, std::map<std::string, std::string>& query) {
    const auto mark = target.find('?');
    if (!Decode(std::string_view(target).substr(0, mark), path)) return false;
    query.clear();
    if (mark == std::string::npos) return true;
    std::string_view rest = std::string_view(target).substr(mark + 1);
    while (!rest.empty()) {
        const auto amp = rest.find('&');
        std::string_view pair = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
        if (pair.empty()) continue;
        const auto eq = pair.find('=');
        std::string key, value;
        if (!Decode(pair.substr(0, eq), key)) return false;
        if (eq != std::string_view::npos && !Decode(pair.substr(eq + 1), value)) return false;
        // A repeated key keeps its last value, and a pair without '=' is stored with an empty one.
        query[key] = value;
    }
    return true;
}

}  // namespace fw::server
