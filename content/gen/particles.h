#pragma once
#include <string>

#include "content/lib/manifest.h"

namespace content {

// Whether `style` names one of the emitter styles.
bool isKnownParticleStyle(const std::string& style);

// The property-list text for a particle entry: its style's keys, then its colours
// (colors[0] start, colors[1] finish), its "texture" and its "keys" overrides.
// Throws std::runtime_error for an unknown style.
std::string particleFile(const Entry& entry);

}  // namespace content
