#include "platform/engine/FileKind.h"

#include <cerrno>

#include <sys/stat.h>

namespace fw {

FileKind KindOf(const std::string& path) {
    struct stat st;
    // ENOTDIR: a file stands where a folder of the path should be, so nothing is at the path.
    if (::stat(path.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? FileKind::Absent : FileKind::Other;
    return S_ISREG(st.st_mode) ? FileKind::Regular : FileKind::Other;
}

}  // namespace fw
