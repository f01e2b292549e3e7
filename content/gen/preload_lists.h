#pragma once
// The lists of files the game reads ahead of a scene, for every scene group of the manifest, one
// entry a line: <out>/preload/<scene>.txt its pictures (always written), and, when the group has
// any, <scene>.skeletons.txt (JSON and atlas file, tab-separated), <scene>.particles.txt and
// <scene>.sounds.txt (effects and voices; music streams as it plays).
#include <string>
#include <vector>

#include "content/gen/cache.h"
#include "content/lib/manifest.h"

namespace content {

struct PreloadListsResult {
    size_t written = 0;  // lists new or changed
    size_t removed = 0;  // lists of groups the manifest no longer has
    std::vector<std::string> errors;
};

// Writes the lists whose text changed (so that a run without changes writes nothing) and
// removes the lists of groups that are gone.
PreloadListsResult writePreloadLists(const Manifest& manifest, const OutputCache& cache);

}  // namespace content
