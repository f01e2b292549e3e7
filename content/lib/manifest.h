#pragma once
// The content manifest: every file the game loads by name, grouped by scene, with what the
// generator needs to make it. One JSON file per scene in content/manifest/ (format in
// content/README.md). Entries with a "range" stand for one file per number in the range.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace content {

enum class Section { Picture, Sound, Particle, Skeleton, Font };

const char* sectionKey(Section section);  // "pictures", "sounds", ...

// One file (or, for a skeleton, one group of files) after range expansion.
struct Entry {
    Section section = Section::Picture;
    std::string scene;     // manifest file stem, "title"
    std::string file;      // "MainScreen_Bag_2.png"; for skeletons the name, "boy-1"
    int index = 0;         // the number the range put in, 0 outside a range
    nlohmann::json fields;   // the entry with "%d" replaced in every string, plus "index"

    // File names this entry makes in the content folder (a skeleton makes several).
    std::vector<std::string> outputs() const;
};

struct Manifest {
    std::vector<Entry> entries;
    std::vector<std::string> errors;  // empty when every file is well-formed
    // Names the game writes itself at run time (saved pictures): not content, but code
    // mentions them, so the name checks accept them.
    std::vector<std::string> written;

    // The scene of every document read, in file order (also those without entries).
    std::vector<std::string> scenes;

    // Every output file name, sorted.
    std::vector<std::string> allFiles() const;
    // The pictures of one scene group that the game loads through its picture cache (picture
    // entries and skeleton atlas pages), in manifest order.
    std::vector<std::string> picturesOf(const std::string& scene) const;
    const Entry* find(const std::string& fileName) const;  // by any output name
};

// Reads every *.json file of `dir` (sorted by name) and checks it.
Manifest loadManifest(const std::filesystem::path& dir);

// Adds the entries of one manifest document (already parsed) named `scene`; errors go to
// `into.errors`. Exposed so that tests can feed small documents.
void addDocument(Manifest& into, const std::string& scene, const nlohmann::json& doc);

// Final checks across documents (unique names). loadManifest calls it.
void checkUnique(Manifest& manifest);

// A file name that is safe to join to the content folder: no folders, no "..", no control
// characters, not hidden. Spaces, "!", "?" and "," are fine: the game's voices use them.
bool isSafeFileName(const std::string& name);

// The skeleton files made for skeleton `name`.
std::vector<std::string> skeletonFiles(const std::string& name);

}  // namespace content
