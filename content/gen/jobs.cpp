/*
 * Spreads numbered jobs over threads, and runs outside programs while collecting their output.
 * Threads take the next number from a shared atomic counter and write only to that job's result
 * slot, so the results need no lock.
 */
#include "content/gen/jobs.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>

extern char** environ;

namespace content {

std::vector<std::string> runParallel(size_t count, unsigned workers, const std::function<std::string(size_t)>& job) {
    std::vector<std::string> errors(count);
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < count; i = next++) {
            try {
                errors[i] = job(i);
            } catch (const std::exception& e) {
                // An exception leaving a thread would end the process, so it becomes the job's
                // message.
                errors[i] = e.what();
            }
        }
    };
    std::vector<std::thread> threads;
    // The caller works too: 3 jobs and 8 workers give n = 3, so two threads are started.
    unsigned n = std::max(1u, std::min<unsigned>(workers, unsigned(count)));
    for (unsigned t = 0; t + 1 < n; ++t) threads.emplace_back(work);
    work();
    for (auto& t : threads) t.join();
    return errors;
}

CommandResult runCommand(const std::vector<std::string>& argv) {
    CommandResult result;
    int fds[2];
    // Close-on-exec keeps children started meanwhile by other threads from holding the write end
    // open, which would delay end of file here.
    if (argv.empty() || pipe2(fds, O_CLOEXEC) != 0) return result;
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    pid_t pid;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's own write end open, read would never return 0.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        result.output = "cannot start " + argv[0];
        return result;
    }
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // Output past the limit is still read, so the child does not block on a full pipe.
        if (result.output.size() < 65536) result.output.append(buffer, size_t(n));
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string all = path;
    for (size_t start = 0; start <= all.size();) {
        size_t end = all.find(':', start);
        if (end == std::string::npos) end = all.size();
        // An empty PATH entry gives a relative name, so the current directory is tried.
        std::filesystem::path candidate = std::filesystem::path(all.substr(start, end - start)) / program;
        if (access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace content
