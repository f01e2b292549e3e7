#pragma once
// Cross-checks between the manifest and the file names the game's code asks for.
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "content/lib/manifest.h"

namespace content {

// Names in `names` that the manifest does not make, in the order given, without repeats.
std::vector<std::string> notInManifest(const Manifest& manifest, const std::vector<std::string>& names);

// Content file names found in source code: string literals ending in a content extension.
// Literals with printf conversions ("LS_House%d.png", "Setting_%02d.png") are kept as
// patterns that match any number in their place, and so are names built from a prefix, a
// number and a suffix within one expression ("LS_House" + std::to_string(k) + ".png" gives
// "LS_House%d.png"; a helper call numbered("boy-", k, "") gives "boy-%d"). A stem given with
// a number to a helper that adds the extension, numbered("Leaf", k), gives "Leaf%d", which
// matches "Leaf3.png" (patterns without extension match names without theirs).
struct SourceNames {
    std::set<std::string> literals;
    std::vector<std::string> patterns;  // as written, "LS_House%d.png"

    bool mentions(const std::string& fileName) const;

private:
    mutable std::vector<std::string> compiledFrom_;  // the patterns compiled_ was built from
    mutable std::vector<std::regex> compiled_;
};

// Adds the names found in one source text.
void scanSourceText(const std::string& text, SourceNames& into);
// Scans every .cpp/.h/.hpp/.cc file under the given folders (missing folders are skipped).
SourceNames scanSources(const std::vector<std::filesystem::path>& roots);

// What the sources ask for that the manifest does not make: literals that are not manifest
// files (nor written at run time), and patterns that match no manifest file (nor skeleton
// name). Sorted.
std::vector<std::string> missingFromManifest(const Manifest& manifest, const SourceNames& sources);

// Manifest output files that no literal or pattern mentions, sorted. Pictures that a
// particle entry uses as its "texture" count as used; a skeleton counts as used when its
// name, its JSON or its atlas is mentioned (its page picture is named by the atlas).
std::vector<std::string> unusedEntries(const Manifest& manifest, const SourceNames& sources);

}  // namespace content
