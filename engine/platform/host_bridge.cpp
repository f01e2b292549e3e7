/*
 * Finds the folders for pictures and user data, and copies saved pictures into the user's album. A
 * request is filled in on the calling thread, and copyToAlbum() works from that alone, either in
 * place or on the AlbumWorker's thread. Results of asynchronous calls go back through
 * Director::runOnGameThread, where they are logged and the callback runs. The overrides, clock and
 * handler are statics without a lock, so they must be set and read on the game thread only. An
 * installed handler takes the place of the copying altogether.
 */
#include "engine/platform/host_bridge.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/render/async_image_writer.h"

namespace engine::platform::host {
namespace fs = std::filesystem;
namespace {

// Being a static inside a function, it is built on first use, whatever the start-up order. Empty
// means that no override is set.
std::string& picturesOverride() {
    static std::string folder;
    return folder;
}
std::string& dataOverride() {
    static std::string folder;
    return folder;
}
// Empty means that the copying is done here.
std::function<bool(const std::string&)>& albumHandler() {
    static std::function<bool(const std::string&)> handler;
    return handler;
}
// Empty means the system's time.
std::function<std::time_t()>& albumClock() {
    static std::function<std::time_t()> clock;
    return clock;
}

// The user's home folder, or "" when the process has none.
std::string homeFolderOrNone() {
    // An empty HOME counts as unset, and the user database is asked next.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return {};
}

// Only the data folder falls back to /tmp. picturesFolder() calls homeFolderOrNone() itself, so
// that without a home the album copy fails instead of landing in /tmp.
std::string homeFolder() {
    std::string home = homeFolderOrNone();
    return home.empty() ? "/tmp" : home;
}

// XDG_PICTURES_DIR="$HOME/Pictures" in ~/.config/user-dirs.dirs (the desktop's own setting).
std::string userDirsPictures(const std::string& home) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string file = (config && *config ? std::string(config) : home + "/.config") + "/user-dirs.dirs";
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const std::string key = "XDG_PICTURES_DIR=\"";
        // The first test keeps lines that start with the key; an empty line fails it, so back() is
        // never called on one.
        if (line.rfind(key, 0) != 0 || line.back() != '"') continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        // Replaces the five characters of $HOME: with /home/user as home, $HOME/Pictures becomes
        // /home/user/Pictures.
        if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
        // A relative or empty value is passed over, and the search goes on with the next line.
        if (!value.empty() && value.front() == '/') return value;
    }
    return {};
}

bool writeAll(int fd, const std::vector<char>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A signal may interrupt the write before any byte is taken; that is a retry, not a
        // failure. A short write just moves done forward.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    // The bytes must reach the disk before the caller reports success.
    return ::fsync(fd) == 0;
}

// For n = 1 the name is the bare time stamp; n = 2 adds "-2" before ".png". localtime_r fills a
// local struct, since this also runs on the worker, where localtime's shared buffer could be
// overwritten.
std::string albumName(std::time_t when, int n) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return std::string("Tandelo-") + stamp + (n > 1 ? "-" + std::to_string(n) : "") + ".png";
}

// Where and when a copy goes, read on the game thread (the settings are not shared with the
// worker).
struct AlbumRequest {
    std::string fullPath;
    std::string folder;   // "" when there is none
    bool makeFolder;      // a folder the caller named is made; the user's own must be there
    std::time_t when;
};
AlbumRequest albumRequest(const std::string& fullPath) {
    // makeFolder is true only while a folder override is set.
    return {fullPath, picturesFolder(), !picturesOverride().empty(), albumClock() ? albumClock()() : std::time(nullptr)};
}

// The album copy itself, without a word to the log (it also runs on the album worker, and the
// log belongs to the game thread). False with `error` set when it could not be made.
bool copyToAlbum(const AlbumRequest& request, std::string& savedAs, std::string& error) {
    const std::string& fullPath = request.fullPath;
    const std::string& folder = request.folder;
    auto fail = [&](const std::string& why) {
        error = why;
        return false;
    };
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) return fail("the file cannot be read");
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return fail("the file cannot be read");

    if (folder.empty()) return fail("there is no pictures folder (no home folder)");
    std::error_code ec;
    if (request.makeFolder) fs::create_directories(folder, ec);
    // Also catches a create_directories that failed, so its error code is not looked at
    // separately.
    if (!fs::is_directory(folder, ec)) return fail("there is no pictures folder at '" + folder + "'");

    // The copy is written to a temporary file first and then linked under its new name:
    // link() fails rather than replace a file that is already there.
    const std::string temp = folder + "/.Tandelo-" + std::to_string(::getpid()) + ".tmp";
    ::unlink(temp.c_str());
    // O_EXCL insists on a new file, so nothing already at that name is written through; a leftover
    // was unlinked just before.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot write into '" + folder + "': " + std::strerror(errno));
    const bool written = writeAll(fd, bytes);
    // close() stands first so that the descriptor is closed even after a failed write, and because
    // it can itself report a late write error.
    if (::close(fd) != 0 || !written) {
        ::unlink(temp.c_str());
        return fail("cannot write into '" + folder + "'");
    }
    const std::time_t now = request.when;
    bool canLink = true;
    // If the plain name and "-2" are taken, two rounds end in EEXIST and the third tries "-3". The
    // last number tried is 999.
    for (int n = 1; n < 1000; ++n) {
        const std::string target = folder + "/" + albumName(now, n);
        if (canLink) {
            if (::link(temp.c_str(), target.c_str()) == 0) {
                ::unlink(temp.c_str());
                savedAs = target;
                return true;
            }
            if (errno == EEXIST) continue;
            // These errors mean that a hard link cannot be made here, so the code goes on to a
            // direct write under the same n. Others end the attempt.
            if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != EMLINK) {
                // The text is taken before unlink, which may change errno.
                const std::string why = std::strerror(errno);
                ::unlink(temp.c_str());
                return fail("cannot name the copy '" + target + "': " + why);
            }
            // A file system without hard links: claim the name itself, then fill it.
            canLink = false;
            ::unlink(temp.c_str());
        }
        // O_EXCL keeps the rule that link() gave: a file that is already there is never replaced,
        // and a taken name moves on to the next number.
        const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (out < 0 && errno == EEXIST) continue;
        if (out < 0) return fail("cannot write '" + target + "': " + std::strerror(errno));
        const bool ok = writeAll(out, bytes);
        // A copy written only in part is removed, so no broken picture stays in the album.
        if (::close(out) != 0 || !ok) {
            ::unlink(target.c_str());
            return fail("cannot write '" + target + "'");
        }
        savedAs = target;
        return true;
    }
    // On the direct path the temporary file is already gone.
    if (canLink) ::unlink(temp.c_str());
    return fail("no free name left for this second");
}

// Tells the log how an album copy went; on the game thread.
bool report(const std::string& fullPath, bool ok, const std::string& savedAs, const std::string& error) {
    if (ok) log::info("picture put into the album as " + savedAs);
    else log::error("cannot put '" + fullPath + "' into the photo album: " + error);
    return ok;
}

// One worker thread makes the album copies the game asks for without waiting.
class AlbumWorker {
public:
    static AlbumWorker& instance() {
        static AlbumWorker worker;
        return worker;
    }
    ~AlbumWorker() {
        {
            // Set under the lock, so the worker cannot miss it between testing its condition and
            // falling asleep.
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        // There is no thread to join if no copy was ever submitted.
        if (thread_.joinable()) thread_.join();
    }
    void submit(AlbumRequest request, AlbumCallback done) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back({std::move(request), std::move(done)});
            // The thread starts with the first job; testing under the lock keeps it to one.
            if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
        }
        wake_.notify_one();
    }

private:
    struct Job {
        AlbumRequest request;
        AlbumCallback done;
    };
    void run() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
                // Returns only once the queue is empty, so copies already submitted are still made
                // when the program stops.
                if (jobs_.empty()) return;
                // Taken out under the lock, which is then released, so submit() does not wait for
                // a slow disk.
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            // Shared with the closure below, which runs after this round of the loop has ended.
            auto result = std::make_shared<std::pair<std::string, std::string>>();  // saved as, error
            const bool ok = copyToAlbum(job.request, result->first, result->second);
            Director::instance().runOnGameThread([job = std::move(job), ok, result] {
                report(job.request.fullPath, ok, result->first, result->second);
                if (job.done) job.done(ok, result->first);
            });
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace

void setPicturesFolder(const std::string& folder) { picturesOverride() = folder; }

// The order is override, environment, the desktop's own setting, then Pictures in the home folder.
// The result may be empty, and the folder need not exist.
std::string picturesFolder() {
    if (!picturesOverride().empty()) return picturesOverride();
    if (const char* env = std::getenv("XDG_PICTURES_DIR"); env && *env == '/') return env;
    const std::string home = homeFolderOrNone();
    if (home.empty()) return {};
    std::string configured = userDirsPictures(home);
    return configured.empty() ? home + "/Pictures" : configured;
}

void setAlbumClock(std::function<std::time_t()> clock) { albumClock() = std::move(clock); }

void setAlbumHandler(std::function<bool(const std::string&)> handler) { albumHandler() = std::move(handler); }

bool saveImageToAlbum(const std::string& fullPath, std::string* savedAs) {
    if (albumHandler()) {
        // The handler does not say where the picture went, so no old path is left in savedAs.
        if (savedAs) savedAs->clear();
        return albumHandler()(fullPath);
    }
    std::string as, error;
    // report() takes as and error by reference and reads them only in its body, so it sees what
    // copyToAlbum() wrote, whatever order the arguments are evaluated in. On failure *savedAs is
    // left as it was.
    const bool ok = report(fullPath, copyToAlbum(albumRequest(fullPath), as, error), as, error);
    if (ok && savedAs) *savedAs = as;
    return ok;
}

void saveImageToAlbumAsync(const std::string& fullPath, AlbumCallback done) {
    // A host's own way in (the Android activity) is asked at once, on this thread; its answer
    // comes in the next frame like a copy's.
    if (albumHandler()) {
        const bool ok = albumHandler()(fullPath);
        Director::instance().runOnGameThread([ok, done = std::move(done)] {
            if (done) done(ok, "");
        });
        return;
    }
    // The settings are read here, before the job changes threads. A deterministic run copies on
    // this thread instead, so the file is done on return and only the report and callback come
    // later.
    if (!AsyncImageWriter::instance().deterministic()) {
        AlbumWorker::instance().submit(albumRequest(fullPath), std::move(done));
        return;
    }
    std::string as, error;
    const bool ok = copyToAlbum(albumRequest(fullPath), as, error);
    // The strings are captured by value, because the locals are gone when this runs.
    Director::instance().runOnGameThread([fullPath, ok, as, error, done = std::move(done)] {
        report(fullPath, ok, as, error);
        if (done) done(ok, as);
    });
}

void setUserDataFolder(const std::string& folder) { dataOverride() = folder; }

std::string userDataFolder() {
    std::string folder = dataOverride();
    if (folder.empty()) {
        const char* data = std::getenv("XDG_DATA_HOME");
        // XDG_DATA_HOME counts only as an absolute path. An override is used as it is, without the
        // added subfolder.
        folder = (data && *data == '/' ? std::string(data) : homeFolder() + "/.local/share") + "/tandelo";
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    // A failure is only logged and the path is returned all the same, so callers must expect that
    // writing there can fail. A folder that already exists is no error.
    if (ec) log::error("cannot create the data folder '" + folder + "': " + ec.message());
    return folder;
}

}  // namespace engine::platform::host
