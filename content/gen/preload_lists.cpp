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

bool sameText(const fs::path& path, const std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str() == text;
}
}  // namespace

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
    for (const auto& scene : manifest.scenes) {
        const std::string file = scene + ".txt";
        current.insert(file);
        const std::string text = listText(manifest, scene);
        if (sameText(folder / file, text)) continue;
        const fs::path tmp = cache.temporary(file);
        {
            std::ofstream out(tmp, std::ios::binary);
            out << text;
            if (!out) {
                result.errors.push_back(std::string(kFolder) + "/" + file + ": cannot write");
                continue;
            }
        }
        fs::rename(tmp, folder / file, ec);
        if (ec) {
            result.errors.push_back(std::string(kFolder) + "/" + file + ": " + ec.message());
            fs::remove(tmp, ec);
            continue;
        }
        ++result.written;
    }
    std::vector<fs::path> stale;
    for (const auto& item : fs::directory_iterator(folder, ec))
        if (item.path().extension() == ".txt" && !current.count(item.path().filename().string())) stale.push_back(item.path());
    for (const auto& path : stale)
        if (fs::remove(path, ec)) ++result.removed;
    return result;
}

}  // namespace content
