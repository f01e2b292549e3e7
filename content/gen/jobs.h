#pragma once
// Running work in parallel and running external tools.
#include <functional>
#include <string>
#include <vector>

namespace content {

// Runs job(i) for i in [0, count) on up to `workers` threads. A job reports failure by
// returning a non-empty message; all messages are returned in job order.
std::vector<std::string> runParallel(size_t count, unsigned workers, const std::function<std::string(size_t)>& job);

struct CommandResult {
    int status = -1;     // exit status, -1 if it could not start or was killed
    std::string output;  // stdout and stderr together
};

// Runs a program found on PATH with the given arguments, without a shell: arguments are
// passed as they are, whatever characters they hold.
CommandResult runCommand(const std::vector<std::string>& argv);

// Whether a program is on PATH.
bool onPath(const std::string& program);

}  // namespace content
