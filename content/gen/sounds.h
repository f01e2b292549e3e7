#pragma once
#include <string>

#include "content/gen/cache.h"
#include "content/lib/manifest.h"

namespace content {

// The words a voice entry says: its "text", else its file name without a leading number
// prefix ("2_"), without ".mp3" and with underscores as spaces.
std::string spokenText(const Entry& entry);

// Whether `effect` names one of the synthesised effects.
bool isKnownEffect(const std::string& effect);

// Everything the sound is made from; a change of it remakes the file.
std::string soundKey(const Entry& entry);

// Makes the MP3 for a sound entry (espeak-ng or sox, then lame) into the cache's folder.
// Returns an error message, or "" on success.
std::string makeSound(const Entry& entry, const OutputCache& cache);

// The external programs the sounds need, missing ones first in a message ("" if all there).
std::string missingSoundTools();

}  // namespace content
