/*
 * Tests an index against an inclusive range and logs a refused one unless it repeats the last
 * refusal.
 */
#include "platform/engine/IndexCheck.h"

#include "platform/engine/Log.h"
#include "platform/text/NumberText.h"

namespace fw {

bool IndexCheck::Admits(std::int64_t index, std::int64_t first, std::int64_t last) {
    if (index >= first && index <= last) {
        logged_.reset();  // a later bad value is news again
        return true;
    }
    // With range 1 to 3, reading 5, 5, 7 logs twice.
    if (logged_ != index) {
        const std::string range = last < first ? "nothing (the list is empty)"
                                               : NumberText::Int(first) + " to " + NumberText::Int(last);
        Log::Write(what_ + " " + NumberText::Int(index) + " is outside " + range + "; ignored");
        logged_ = index;
    }
    return false;
}

}  // namespace fw
