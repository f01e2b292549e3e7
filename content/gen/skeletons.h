#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "content/lib/manifest.h"

namespace content {

// The animation names the skeleton maker knows how to animate.
std::vector<std::string> knownAnimations();

struct SkeletonFiles {
    std::string json;   // skeleton JSON text
    std::string atlas;  // atlas text naming the page picture
};

// Builds a skeleton entry: writes its atlas page picture to `pagePath` and returns the JSON
// and atlas texts. Throws std::runtime_error for an unknown character or animation.
SkeletonFiles makeSkeleton(const Entry& entry, const std::filesystem::path& pagePath);

}  // namespace content
