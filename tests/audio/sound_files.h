#pragma once
// Sound files made on the fly for the audio tests, in a fresh temporary folder.
#include <filesystem>
#include <string>

namespace engine::test {

class SoundFolder {
public:
    SoundFolder();   // creates the folder
    ~SoundFolder();  // and removes it with its files
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

    // Writes a mono 16-bit sine tone of the given length as WAV.
    std::string writeTone(const std::string& name, double seconds) const;
    // Encodes a tone to MP3 with lame. Returns "" when lame is not installed.
    std::string writeMp3Tone(const std::string& name, double seconds) const;
    // Writes bytes that no decoder accepts.
    std::string writeGarbage(const std::string& name) const;
    // Writes exactly these bytes.
    std::string writeBytes(const std::string& name, const std::string& bytes) const;

private:
    std::filesystem::path path_;
};

// True when lame is on the PATH.
bool haveLame();

}  // namespace engine::test
