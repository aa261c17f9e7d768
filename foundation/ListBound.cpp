/*
 * Counts admitted entries against a limit and logs just the first refusal.
 */
#include "foundation/ListBound.h"

#include "platform/engine/Log.h"
#include "platform/text/NumberText.h"

namespace fw {

ListBound::ListBound(std::string file, std::string entries, int limit)
    : file_(std::move(file)), entries_(std::move(entries)), limit_(limit) {}

bool ListBound::Admit() {
    // With a limit of 2, taken_ goes 0, 1, 2; the third call is refused and taken_ stays 2.
    if (taken_ < limit_) {
        ++taken_;
        return true;
    }
    if (!logged_) {
        Log::Write(file_ + ": more than " + NumberText::Int(limit_) + " " + entries_ +
                   "; the rest are not read and stay in the file");
        logged_ = true;
    }
    return false;
}

}  // namespace fw
