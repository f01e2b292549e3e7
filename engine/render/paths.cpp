/*
 * Turns file names into full paths with two folders kept in one shared state. A lookup tries the
 * name directly under the content folder, then, for a bare file name, an index of the whole
 * content tree, then the writable folder. The first lookup that needs the index builds it, and
 * setting the content folder or asking for a rescan drops it, so files added to sub-folders in
 * between are not in it.
 */
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/render/picture.h"

namespace engine::paths {
namespace fs = std::filesystem;

namespace {
struct State {
    std::mutex mutex;
    std::string content;
    std::string writable;
    // File name -> full path of a file somewhere under the content folder; built on first use.
    std::optional<std::unordered_map<std::string, std::string>> index;
};

State& state() {
    static State s;
    return s;
}

// "/data//" becomes "/data", while "/" keeps its one slash. The picture cache's test for writable
// paths expects the slash right after the folder's text.
std::string withoutTrailingSlashes(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

std::string join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// With an error code passed in, a path that cannot be examined gives false instead of throwing.
bool isFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// When one file name occurs in several sub-folders, the lexically smallest path wins, so the
// answer does not depend on the order the file system lists folders in.
std::unordered_map<std::string, std::string> buildIndex(const std::string& root) {
    std::unordered_map<std::string, std::string> index;
    if (root.empty()) return index;
    std::error_code ec;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
    if (ec) {
        log::warning("content folder '" + root + "' cannot be listed: " + ec.message());
        return index;
    }
    for (const fs::recursive_directory_iterator end; it != end; it.increment(ec)) {
        if (ec) {
            log::warning("content folder '" + root + "' listing stopped: " + ec.message());
            break;
        }
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        std::string path = it->path().string();
        // try_emplace copies `path` and leaves an existing entry alone, so `path` is still whole
        // for the comparison. With a/x.png and b/x.png, either listing order ends with a/x.png.
        auto [slot, inserted] = index.try_emplace(it->path().filename().string(), path);
        if (!inserted && path < slot->second) slot->second = std::move(path);
    }
    return index;
}
}  // namespace

// Compares whole components: "a/../b" gives true, "a..b/c" gives false. After the last component
// `start` becomes size + 1, which ends the loop.
bool leavesFolder(const std::string& name) {
    if (name.empty() || name.front() == '/') return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return true;
        start = end + 1;
    }
    return false;
}

void setContentFolder(const std::string& folder) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.content = withoutTrailingSlashes(folder);
    s.index.reset();
}

const std::string& contentFolder() { return state().content; }

void setWritableFolder(const std::string& folder) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.writable = withoutTrailingSlashes(folder);
    if (s.writable.empty()) return;
    std::error_code ec;
    fs::create_directories(s.writable, ec);
    if (ec || !fs::is_directory(s.writable, ec))
        log::error("writable folder '" + s.writable + "' cannot be created: " +
                   (ec ? ec.message() : std::string("a file of that name is in the way")));
}

const std::string& writableFolder() { return state().writable; }

// The lock is held throughout, so while one lookup builds the index the others wait.
std::string resolve(const std::string& nameOrPath) {
    if (!nameOrPath.empty() && nameOrPath.front() == '/') return nameOrPath;
    State& s = state();
    std::lock_guard lock(s.mutex);
    const std::string inContent = join(s.content, nameOrPath);
    // A name must stay inside the folders; the caller gets a path that names the file and
    // fails its own check (see leavesFolder) instead of reading outside.
    if (nameOrPath.empty() || leavesFolder(nameOrPath)) return inContent;
    if (isFile(inContent)) return inContent;
    // The index is keyed by bare file names, so a name with a slash cannot match. A hit is
    // returned without asking the disk again.
    if (nameOrPath.find('/') == std::string::npos) {
        if (!s.index) s.index = buildIndex(s.content);
        auto found = s.index->find(nameOrPath);
        if (found != s.index->end()) return found->second;
    }
    if (!s.writable.empty()) {
        const std::string inWritable = join(s.writable, nameOrPath);
        if (isFile(inWritable)) return inWritable;
    }
    return inContent;
}

void rescanContent() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.index.reset();
}

}  // namespace engine::paths
