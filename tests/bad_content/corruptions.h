#pragma once
// The ways a content file arrives broken, made from the good file's bytes.
#include <optional>
#include <string>

namespace bad_content {

enum class Kind { Picture, Skeleton, Atlas, Particles, Sound, Font };
enum class Corruption { Missing, Empty, Truncated, WrongMagic, AbsurdHeader, DeepNesting, AbsurdNumbers };

const char* name(Kind kind);
const char* name(Corruption corruption);

// The broken file's bytes, or nullopt for a missing file. Only the corruptions that mean
// something for a kind are asked for (see applies()).
std::optional<std::string> corrupt(Kind kind, Corruption corruption, const std::string& good);
bool applies(Kind kind, Corruption corruption);

}  // namespace bad_content
