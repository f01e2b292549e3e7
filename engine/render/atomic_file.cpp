// Whole-or-nothing file writes: the bytes go to a fresh temporary file next to the target,
// which is then renamed over it. Readers see the old file or the new one, never a part.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "engine/render/picture.h"

namespace engine::png {
namespace {
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string systemError(const std::string& what, int code) { return what + ": " + std::strerror(code); }

// Creates a temporary file in the target's folder with a name no other writer uses: the
// process id and a counter tell concurrent saves apart, O_EXCL catches anything left over.
int createTemporary(const std::string& path, std::string& tempPath, int& code) {
    static std::atomic<unsigned> counter{0};
    const size_t slash = path.find_last_of('/');
    const std::string prefix = path.substr(0, slash == std::string::npos ? 0 : slash + 1);
    // Shortened so that a long target name still leaves room for the suffix.
    const std::string base = path.substr(slash == std::string::npos ? 0 : slash + 1, 64);
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = prefix + "." + base + ".tmp-" + std::to_string(::getpid()) + "-" +
                   std::to_string(counter.fetch_add(1));
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) return fd;
        code = errno;
        if (code != EEXIST) return -1;
    }
    return -1;
}

bool writeAll(int fd, const std::vector<uint8_t>& bytes, int& code) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            code = errno;
            return false;
        }
        if (n == 0) {
            code = EIO;
            return false;
        }
        done += size_t(n);
    }
    return true;
}
}  // namespace

bool writeFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    if (path.empty() || path.back() == '/') {
        error = "cannot write '" + path + "': not a file name";
        return false;
    }
    std::string tempPath;
    int code = 0;
    const int fd = createTemporary(path, tempPath, code);
    if (fd < 0) {
        error = systemError("cannot create a temporary file in '" + folderOf(path) + "'", code);
        return false;
    }
    bool ok = writeAll(fd, bytes, code);
    if (!ok) error = systemError("cannot write '" + tempPath + "'", code);
    // fsync before rename: after a crash the target is the old file or the complete new one.
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        error = systemError("cannot flush '" + tempPath + "'", errno);
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = systemError("cannot close '" + tempPath + "'", errno);
    }
    if (ok && ::rename(tempPath.c_str(), path.c_str()) != 0) {
        ok = false;
        error = systemError("cannot replace '" + path + "'", errno);
    }
    if (!ok) ::unlink(tempPath.c_str());
    return ok;
}

}  // namespace engine::png
