#pragma once
// The lists of pictures the game decodes ahead of a scene: <out>/preload/<scene>.txt, one file
// name a line, for every scene group of the manifest.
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
