// What stands at a path the game is about to open. Opening a FIFO blocks until someone opens
// its other end, and a device may never answer, so the game opens only regular files in its
// data folder (its log, its analytics, its saves) and treats anything else as unusable.
#pragma once

#include <string>

namespace fw {

enum class FileKind { Absent, Regular, Other };

// Follows symbolic links, as opening would. A path that cannot be examined (no permission on
// a folder) is Other: the caller cannot tell it is safe.
FileKind KindOf(const std::string& path);

// Absent or a regular file: safe to create or open for appending.
inline bool CanOpenAsFile(const std::string& path) {
    return KindOf(path) != FileKind::Other;
}

}  // namespace fw
