// content_check_names: compares the file names the game asks for with the content manifest.
//
//   content_check_names --manifest DIR [--names FILE]... [--sources DIR]... [--strict]
//
// --names FILE   names, one per line ("-" reads standard input): prints "missing: NAME" for
//                each the manifest does not make.
// --sources DIR  scans C++ sources for content file names (literals and printf patterns):
//                prints "missing: NAME" for those the manifest does not make and
//                "unused: NAME" for manifest files no source mentions.
// Exit status 1 when something is missing (or, with --strict, unused), 2 on bad usage.
#include <fstream>
#include <iostream>

#include "content/lib/manifest.h"
#include "content/lib/names.h"

int main(int argc, char** argv) {
    std::string manifestDir;
    std::vector<std::string> nameFiles;
    std::vector<std::filesystem::path> sourceDirs;
    bool strict = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--strict") {
            strict = true;
        } else if (i + 1 < argc && a == "--manifest") {
            manifestDir = argv[++i];
        } else if (i + 1 < argc && a == "--names") {
            nameFiles.push_back(argv[++i]);
        } else if (i + 1 < argc && a == "--sources") {
            sourceDirs.push_back(argv[++i]);
        } else {
            manifestDir.clear();
            break;
        }
    }
    if (manifestDir.empty()) {
        std::cerr << "usage: content_check_names --manifest DIR [--names FILE]... [--sources DIR]... [--strict]\n";
        return 2;
    }
    content::Manifest manifest = content::loadManifest(manifestDir);
    for (const auto& e : manifest.errors) std::cerr << "manifest: " << e << "\n";
    if (!manifest.errors.empty()) return 1;

    bool missing = false, unused = false;
    for (const auto& file : nameFiles) {
        std::vector<std::string> names;
        std::ifstream in;
        if (file != "-") in.open(file);
        std::istream& source = file == "-" ? std::cin : in;
        for (std::string line; std::getline(source, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty()) names.push_back(line);
        }
        for (const auto& n : content::notInManifest(manifest, names)) {
            std::cout << "missing: " << n << "\n";
            missing = true;
        }
    }
    if (!sourceDirs.empty()) {
        content::SourceNames sources = content::scanSources(sourceDirs);
        for (const auto& n : content::missingFromManifest(manifest, sources)) {
            std::cout << "missing: " << n << "\n";
            missing = true;
        }
        for (const auto& n : content::unusedEntries(manifest, sources)) {
            std::cout << "unused: " << n << "\n";
            unused = true;
        }
    }
    return missing || (strict && unused) ? 1 : 0;
}
