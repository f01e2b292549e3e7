#include "content/gen/preload_lists.h"

#include <fstream>
#include <set>
#include <sstream>

namespace content {
namespace fs = std::filesystem;

namespace {
const char* kFolder = "preload";

std::string listText(const Manifest& manifest, const std::string& scene) {
    std::string text;
    for (const auto& file : manifest.picturesOf(scene)) text += file + "\n";
    return text;
}

// The group's entries of one section, one line each: `line` makes it from the entry.
template <class Line>
std::string sectionText(const Manifest& manifest, const std::string& scene, Section section, Line line) {
    std::string text;
    for (const auto& e : manifest.entries)
        if (e.scene == scene && e.section == section) {
            const std::string l = line(e);
            if (!l.empty()) text += l + "\n";
        }
    return text;
}

// Every list of a group: file name and text. The picture list is always there; the lists of
// skeletons ("JSON<tab>atlas"), particle files and sound effects only when the group has some.
std::vector<std::pair<std::string, std::string>> groupLists(const Manifest& manifest, const std::string& scene) {
    std::vector<std::pair<std::string, std::string>> lists = {{scene + ".txt", listText(manifest, scene)}};
    const auto add = [&](const char* kind, std::string text) {
        if (!text.empty()) lists.emplace_back(scene + "." + kind + ".txt", std::move(text));
    };
    add("skeletons", sectionText(manifest, scene, Section::Skeleton, [](const Entry& e) {
            const std::vector<std::string> files = skeletonFiles(e.file);
            return files[0] + "\t" + files[1];
        }));
    add("particles", sectionText(manifest, scene, Section::Particle, [](const Entry& e) { return e.file; }));
    // Music streams from its file as it plays: only effects and voices are decoded ahead.
    add("sounds", sectionText(manifest, scene, Section::Sound, [](const Entry& e) {
            return e.fields.value("kind", "") == "music" ? std::string() : e.file;
        }));
    return lists;
}

bool sameText(const fs::path& path, const std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str() == text;
}
}  // namespace

// Writes one list when its text changed; counts it or records what went wrong.
static void writeList(const fs::path& folder, const std::string& file, const std::string& text, const OutputCache& cache,
               PreloadListsResult& result) {
    if (sameText(folder / file, text)) return;
    const fs::path tmp = cache.temporary(file);
    {
        std::ofstream out(tmp, std::ios::binary);
        out << text;
        if (!out) {
            result.errors.push_back(std::string(kFolder) + "/" + file + ": cannot write");
            return;
        }
    }
    std::error_code ec;
    fs::rename(tmp, folder / file, ec);
    if (ec) {
        result.errors.push_back(std::string(kFolder) + "/" + file + ": " + ec.message());
        fs::remove(tmp, ec);
        return;
    }
    ++result.written;
}

PreloadListsResult writePreloadLists(const Manifest& manifest, const OutputCache& cache) {
    PreloadListsResult result;
    const fs::path folder = cache.outDir() / kFolder;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        result.errors.push_back(folder.string() + ": " + ec.message());
        return result;
    }
    std::set<std::string> current;
    for (const auto& scene : manifest.scenes)
        for (const auto& [file, text] : groupLists(manifest, scene)) {
            current.insert(file);
            writeList(folder, file, text, cache, result);
        }
    std::vector<fs::path> stale;
    for (const auto& item : fs::directory_iterator(folder, ec))
        if (item.path().extension() == ".txt" && !current.count(item.path().filename().string())) stale.push_back(item.path());
    for (const auto& path : stale)
        if (fs::remove(path, ec)) ++result.removed;
    return result;
}

}  // namespace content
