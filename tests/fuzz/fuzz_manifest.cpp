// libFuzzer target: content manifest documents, read as the generator reads them (JSON with
// comments), checked, and their entries' output names and preload lists made.
#include <cstddef>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "content/lib/manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const nlohmann::json doc = nlohmann::json::parse(data, data + size, nullptr, /*allow_exceptions=*/false,
                                                     /*ignore_comments=*/true);
    if (doc.is_discarded()) return 0;
    content::Manifest manifest;
    content::addDocument(manifest, "fuzz", doc);
    content::checkUnique(manifest);
    for (const content::Entry& e : manifest.entries) (void)e.outputs();
    (void)manifest.picturesOf("fuzz");
    return 0;
}
