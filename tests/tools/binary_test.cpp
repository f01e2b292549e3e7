// The `tandelo` binary as a person runs it: exit statuses and messages, with the engine's own
// services wired in.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace {

// A file that cannot be opened reads as "", so a missing output shows up in the caller's
// comparison and not here.
std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Gives a test its own temporary folder, which holds its scripts, the captured output and the
// writable folder of the binary. Tests write a script, call run and then read out and err, which
// hold the output of the latest run.
class Binary : public ::testing::Test {
protected:
    void SetUp() override {
        binary = TANDELO_BINARY;
        ASSERT_EQ(::access(binary.c_str(), X_OK), 0) << binary << " is not built";
        // mkdtemp overwrites the six X's in place, so it needs a writable string. The folder
        // member is set only after it succeeds.
        std::string pattern = ::testing::TempDir() + "tandelo-binary-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        // TearDown also runs when an assertion in SetUp failed. The folder is still empty then,
        // and there is nothing to delete.
        if (!folder.empty()) std::system(("rm -rf '" + folder + "'").c_str());
    }

    // Returns the full path, but scripts can also be named by file name alone because run changes
    // into the folder first.
    std::string write(const std::string& name, const std::string& text) {
        const std::string path = folder + "/" + name;
        std::ofstream(path) << text;
        return path;
    }

    // Runs the binary in the test's folder; returns its exit status.
    int run(const std::string& args) {
        // The cd makes relative script and dump names land in the test's folder. Only the paths
        // added here are quoted; args goes to the shell as it is, so a caller quotes its own
        // paths.
        const std::string command = "cd '" + folder + "' && '" + binary + "' " + args + " --writable '" + folder +
                                    "/writable' >out.txt 2>err.txt";
        const int status = std::system(command.c_str());
        out = slurp(folder + "/out.txt");
        err = slurp(folder + "/err.txt");
        // std::system returns a wait status, not an exit code. A shell that did not exit normally
        // gives -1, which matches none of the expected statuses.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string binary, folder, out, err;
};

TEST_F(Binary, TheTitleTourEndsWithTheBackKeyOnTheTitle) {
    const std::string tour = TANDELO_TITLE_TOUR;
    EXPECT_EQ(run("--headless --script '" + tour + "'"), 0) << err;
    // Compares the whole of stdout, so the game may print nothing else there. Ending with a line
    // left over still counts as success.
    EXPECT_EQ(out, tour + ":16: the game ended; 1 later line was not run\n");
}

TEST_F(Binary, ExitStatusesTellBadInputFromFailedExpectations) {
    const std::string bad = write("bad.txt", "wait 1\ntap 1.2.3 4\n");
    EXPECT_EQ(run("--script bad.txt"), 2);
    EXPECT_EQ(err, "bad.txt:2: '1.2.3' is not a number\n");

    // The script is well formed, so the game starts and the expectation fails while running:
    // status 1, where unreadable input gives 2.
    write("fail.txt", "wait 0.1\nexpect global whichLevel 3\n");
    EXPECT_EQ(run("--headless --script fail.txt"), 1);
    // After the start-up line the game writes as it launches.
    EXPECT_NE(err.find("\nfail.txt:2: expected global whichLevel to be 3, it is 4\n"), std::string::npos) << err;

    EXPECT_EQ(run("--headless --seed x"), 2);
    EXPECT_EQ(err, "tandelo: --seed needs a whole number from 0 to 4294967295, got 'x'\nTry 'tandelo --help'.\n");
}

// A real SIGINT or SIGTERM stops a long wait at the next frame: the process ends soon, with the
// shell's status for the signal and the line it was on.
TEST_F(Binary, SignalsStopAScriptAtTheNextFrame) {
    write("long.txt", "dump started.json\nwait 600\ntap 1 1\n");
    // A shell reports a signal as 128 plus its number: 128 + 15 = 143 for SIGTERM and 128 + 2 =
    // 130 for SIGINT.
    for (const auto& [signal, status] : {std::pair{SIGTERM, 143}, std::pair{SIGINT, 130}}) {
        // Without this the second round would find the first round's dump and send its signal
        // before the new process is ready.
        std::remove((folder + "/started.json").c_str());
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::chdir(folder.c_str());
            // The redirected streams stay open across execl, so the binary writes into these
            // files.
            std::freopen("err.txt", "w", stderr);
            std::freopen("out.txt", "w", stdout);
            ::execl(binary.c_str(), binary.c_str(), "--headless", "--script", "long.txt", "--writable",
                    (folder + "/writable").c_str(), nullptr);
            // Reached only when execl fails. _Exit leaves without running the exit handlers copied
            // from the test process, and 127 fails the status check below.
            std::_Exit(127);
        }
        // The dump says the script runs (and the handlers are in place).
        for (int i = 0; i < 600 && ::access((folder + "/started.json").c_str(), F_OK) != 0; ++i) ::usleep(100000);
        ::kill(child, signal);
        int raw = 0;
        ASSERT_EQ(::waitpid(child, &raw, 0), child);
        // The exit status has a meaning only for a process that exited by itself. A signal that
        // was not handled would end it here with WIFEXITED false.
        ASSERT_TRUE(WIFEXITED(raw)) << "ended by signal " << WTERMSIG(raw);
        EXPECT_EQ(WEXITSTATUS(raw), status);
        err = slurp(folder + "/err.txt");
        // The frame number is left out of the match because it depends on when the signal arrives.
        EXPECT_NE(err.find(std::string("long.txt:2: stopped by ") + (signal == SIGTERM ? "SIGTERM" : "SIGINT") +
                           " at frame "),
                  std::string::npos)
            << err;
        EXPECT_NE(err.find("; 1 later line was not run\n"), std::string::npos) << err;
    }
}

TEST_F(Binary, DumpsAndTextInputUseTheEngineServices) {
    write("dump.txt", "wait 1\ndump state.json\n");
    ASSERT_EQ(run("--headless --script dump.txt"), 0) << err;
    // With exceptions off, an empty or broken file parses to a discarded value, which the
    // is_object check turns into an ordinary test failure.
    const nlohmann::json dump = nlohmann::json::parse(slurp(folder + "/state.json"), nullptr, false);
    ASSERT_TRUE(dump.is_object());
    EXPECT_EQ(dump["scene"], "MainScreen");
    EXPECT_EQ(dump["audio"]["music"]["file"], "bg_music.mp3");
    EXPECT_EQ(dump["globals"]["whichLevel"], 4);

    write("type.txt", "type hello\n");
    EXPECT_EQ(run("--headless --script type.txt"), 1);
    EXPECT_NE(err.find("\ntype.txt:1: type: no text field has the keyboard\n"), std::string::npos) << err;
}

}  // namespace
