#include "engine/render/gpu_memory.h"

#include <mutex>
#include <unordered_map>

namespace engine::gpu_memory {
namespace {
struct Ledger {
    std::mutex mutex;
    // GL names textures and renderbuffers apart: the same number can be one of each.
    std::unordered_map<unsigned, uint64_t> textures, renderbuffers;
    uint64_t total = 0;
};

Ledger& ledger() {
    static Ledger* l = new Ledger;  // outlives static destructors that delete GL objects
    return *l;
}

void store(std::unordered_map<unsigned, uint64_t>& held, unsigned name, int width, int height, int bytesPerPixel) {
    if (!name || width <= 0 || height <= 0) return;
    Ledger& l = ledger();
    const uint64_t size = uint64_t(width) * uint64_t(height) * uint64_t(bytesPerPixel);
    std::lock_guard lock(l.mutex);
    uint64_t& entry = held[name];
    l.total = l.total - entry + size;
    entry = size;
}

void drop(std::unordered_map<unsigned, uint64_t>& held, unsigned name) {
    Ledger& l = ledger();
    std::lock_guard lock(l.mutex);
    auto it = held.find(name);
    if (it == held.end()) return;
    l.total -= it->second;
    held.erase(it);
}
}  // namespace

void textureStored(unsigned name, int width, int height, int bytesPerPixel) {
    store(ledger().textures, name, width, height, bytesPerPixel);
}
void textureDeleted(unsigned name) { drop(ledger().textures, name); }
void renderbufferStored(unsigned name, int width, int height, int bytesPerPixel) {
    store(ledger().renderbuffers, name, width, height, bytesPerPixel);
}
void renderbufferDeleted(unsigned name) { drop(ledger().renderbuffers, name); }

uint64_t bytes() {
    Ledger& l = ledger();
    std::lock_guard lock(l.mutex);
    return l.total;
}

}  // namespace engine::gpu_memory
