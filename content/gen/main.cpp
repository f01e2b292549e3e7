// content_gen: makes the game's content files from the manifest.
//
//   content_gen --manifest DIR --out DIR [--jobs N]
//
// Only files whose inputs changed are made again (see cache.h); files that the manifest no
// longer lists are removed. It also writes the pictures of each scene group to
// OUT/preload/SCENE.txt (preload_lists.h). Exit status 0 when every file was made, 1 otherwise.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <thread>

#include "content/gen/cache.h"
#include "content/gen/draw.h"
#include "content/gen/jobs.h"
#include "content/gen/particles.h"
#include "content/gen/preload_lists.h"
#include "content/gen/pictures.h"
#include "content/gen/skeletons.h"
#include "content/gen/sounds.h"
#include "content/lib/manifest.h"

namespace fs = std::filesystem;
using namespace content;

namespace {

struct Options {
    fs::path manifest, out;
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
};

bool parseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) return false;
        if (a == "--manifest") o.manifest = argv[++i];
        else if (a == "--out") o.out = argv[++i];
        else if (a == "--jobs") o.jobs = unsigned(std::max(1, std::atoi(argv[++i])));
        else return false;
    }
    return !o.manifest.empty() && !o.out.empty();
}

// The generator's own bytes: a new build of it remakes everything it draws.
std::string selfHash() {
    std::ifstream in("/proc/self/exe", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return hashText(bytes.str());
}

void writeText(const OutputCache& cache, const std::string& file, const std::string& text) {
    auto tmp = cache.temporary(file);
    {
        std::ofstream out(tmp, std::ios::binary);
        out << text;
        if (!out) throw std::runtime_error(file + ": cannot write");
    }
    cache.publish(tmp, file);
}

// Copies the first font file of "from" that exists.
std::string makeFont(const Entry& e, const OutputCache& cache) {
    const auto& from = e.fields["from"];
    for (size_t i = 0; i < from.size(); ++i) {
        fs::path source = from[i].get<std::string>();
        std::error_code ec;
        if (!fs::is_regular_file(source, ec)) continue;
        if (i > 0)
            std::cerr << "content: warning: " << e.file << " copied from " << source.string() << "; install "
                      << e.fields["package"].get<std::string>() << " for " << from[0].get<std::string>() << "\n";
        auto tmp = cache.temporary(e.file);
        fs::copy_file(source, tmp, fs::copy_options::overwrite_existing);
        cache.publish(tmp, e.file);
        return "";
    }
    return e.file + ": none of its font files exist; install " + e.fields["package"].get<std::string>();
}

// Which font file would be copied, and its size: a change of either remakes the font.
std::string fontKeyPart(const Entry& e) {
    for (const auto& f : e.fields["from"]) {
        std::error_code ec;
        auto size = fs::file_size(f.get<std::string>(), ec);
        if (!ec) return f.get<std::string>() + ":" + std::to_string(size);
    }
    return "missing";
}

struct Job {
    const Entry* entry;
    std::string key;
};

std::string make(const Entry& e, const OutputCache& cache) {
    switch (e.section) {
        case Section::Picture: {
            auto tmp = cache.temporary(e.file);
            drawPicture(e, tmp);
            cache.publish(tmp, e.file);
            return "";
        }
        case Section::Sound:
            return makeSound(e, cache);
        case Section::Particle:
            writeText(cache, e.file, particleFile(e));
            return "";
        case Section::Skeleton: {
            auto files = e.outputs();  // json, atlas, page
            auto page = cache.temporary(files[2]);
            SkeletonFiles made = makeSkeleton(e, page);
            cache.publish(page, files[2]);
            writeText(cache, files[0], made.json);
            writeText(cache, files[1], made.atlas);
            return "";
        }
        case Section::Font:
            return makeFont(e, cache);
    }
    return "unknown section";
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseArgs(argc, argv, options)) {
        std::cerr << "usage: content_gen --manifest DIR --out DIR [--jobs N]\n";
        return 2;
    }
    auto start = std::chrono::steady_clock::now();
    Manifest manifest = loadManifest(options.manifest);
    if (!manifest.errors.empty()) {
        for (const auto& e : manifest.errors) std::cerr << "content: manifest: " << e << "\n";
        return 1;
    }
    bool needsSounds = false;
    for (const auto& e : manifest.entries) needsSounds = needsSounds || e.section == Section::Sound;
    if (needsSounds) {
        std::string missing = missingSoundTools();
        if (!missing.empty()) {
            std::cerr << "content: missing programs: " << missing << " (Debian packages espeak-ng, sox, lame)\n";
            return 1;
        }
    }

    OutputCache cache(options.out);
    std::string self = selfHash();
    std::vector<Job> work;
    size_t upToDate = 0;
    for (const auto& e : manifest.entries) {
        // Sounds depend on their recipe only, so that a new build of the drawing code does not
        // speak every prompt again.
        std::string key = e.section == Section::Sound ? soundKey(e)
                          : e.section == Section::Font ? hashText(e.fields.dump() + fontKeyPart(e))
                                                       : hashText(self + e.fields.dump());
        bool fresh = true;
        for (const auto& f : e.outputs()) fresh = fresh && cache.upToDate(f, key);
        if (fresh) {
            ++upToDate;
            continue;
        }
        for (const auto& f : e.outputs()) cache.forget(f);
        work.push_back({&e, key});
    }

    auto errors = runParallel(work.size(), options.jobs, [&](size_t i) {
        const Job& job = work[i];
        std::string error = make(*job.entry, cache);
        if (error.empty())
            for (const auto& f : job.entry->outputs()) cache.record(f, job.key);
        return error;
    });
    size_t failed = 0;
    for (const auto& e : errors)
        if (!e.empty()) {
            std::cerr << "content: " << e << "\n";
            ++failed;
        }

    // Remove what an earlier manifest listed and this one does not.
    auto files = manifest.allFiles();
    std::set<std::string> listed(files.begin(), files.end());
    size_t removed = 0;
    for (const auto& f : cache.knownFiles())
        if (!listed.count(f)) {
            std::error_code ec;
            fs::remove(options.out / f, ec);
            cache.forget(f);
            ++removed;
        }
    // The pictures of each scene group, for the game to decode ahead of the scene.
    PreloadListsResult lists = writePreloadLists(manifest, cache);
    for (const auto& e : lists.errors) std::cerr << "content: " << e << "\n";
    if (lists.written || lists.removed)
        std::printf("content: preload lists: %zu written, %zu removed\n", lists.written, lists.removed);

    std::error_code ec;
    for (const auto& item : fs::directory_iterator(options.out / ".tmp", ec)) fs::remove(item.path(), ec);

    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("content: %zu entries: %zu made, %zu up to date, %zu failed, %zu stale files removed (%.1f s)\n",
                manifest.entries.size(), work.size() - failed, upToDate, failed, removed, seconds);
    return failed || !lists.errors.empty() ? 1 : 0;
}
