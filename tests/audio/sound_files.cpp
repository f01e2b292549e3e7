/*
 * Makes the sound files that the audio tests play. A SoundFolder owns one new temporary folder
 * from construction to destruction and writes WAV, garbage or given bytes into it. MP3 files take
 * two steps: a sine tone is written as WAV, then lame, found by searching PATH, runs as a child
 * process to encode it.
 */
#include "tests/audio/sound_files.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

extern char** environ;

namespace engine::test {
namespace {

std::string findOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        std::string candidate = folder + "/" + program;
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

// Runs a program with fixed arguments (no shell) and returns its exit status.
int run(const std::string& program, std::vector<std::string> args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    // A child ended by a signal has no exit code and gives -1, as a failed start does.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// WAV numbers are little-endian, whatever the host's byte order: 22050 is 0x5622 and goes out as
// 22 56.
void put16(std::ofstream& out, uint16_t v) { out.put(char(v & 0xff)).put(char(v >> 8)); }
void put32(std::ofstream& out, uint32_t v) { put16(out, uint16_t(v & 0xffff)); put16(out, uint16_t(v >> 16)); }

}  // namespace

bool haveLame() { return !findOnPath("lame").empty(); }

SoundFolder::SoundFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tandelo-audio-XXXXXX").string();
    // mkdtemp replaces the X's inside pattern itself, so pattern then holds the real folder name.
    if (!mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
}

SoundFolder::~SoundFolder() {
    // With an error code, remove_all reports a failure here instead of throwing out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string SoundFolder::writeTone(const std::string& name, double seconds) const {
    const uint32_t rate = 22050;
    const uint32_t samples = uint32_t(seconds * rate);
    std::ofstream out(file(name), std::ios::binary);
    out.write("RIFF", 4);
    // The size counts what follows this field: 36 header bytes and two per sample. One second
    // gives 22050 samples, 44100 data bytes and 44136 here.
    put32(out, 36 + samples * 2);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, rate);
    put32(out, rate * 2);
    put16(out, 2);
    put16(out, 16);
    out.write("data", 4);
    put32(out, samples * 2);
    for (uint32_t i = 0; i < samples; ++i)
        put16(out, uint16_t(int16_t(8000 * std::sin(2 * M_PI * 440 * i / rate))));
    // The stream closes on return, so the file is complete before lame opens it.
    return file(name);
}

std::string SoundFolder::writeMp3Tone(const std::string& name, double seconds) const {
    std::string lame = findOnPath("lame");
    if (lame.empty()) return "";
    std::string wav = writeTone(name + ".wav", seconds);
    std::string mp3 = file(name);
    // 64 kbit/s frames are large enough for the Info frame that records the exact length.
    if (run(lame, {"--quiet", "-b", "64", wav, mp3}) != 0) return "";
    std::filesystem::remove(wav);
    return mp3;
}

std::string SoundFolder::writeGarbage(const std::string& name) const {
    std::ofstream out(file(name), std::ios::binary);
    out << "this is not a sound file\n";
    return file(name);
}

std::string SoundFolder::writeBytes(const std::string& name, const std::string& bytes) const {
    std::ofstream(file(name), std::ios::binary) << bytes;
    return file(name);
}

}  // namespace engine::test
