/*
 * Makes and deletes GL storage and keeps a running byte total of it in one ledger behind a mutex.
 * A store call issues the GL command and then records a size under the object's name; a delete
 * call drops that record. The object must be bound before a store call, since GL sizes whatever is
 * bound while the ledger goes by the name passed in.
 */
#include "engine/render/gpu_memory.h"

#include <GLES3/gl3.h>

#include <mutex>
#include <unordered_map>

namespace engine::gpu_memory {
namespace {
// Both formats take 4 bytes a pixel.
constexpr uint64_t kBytesPerPixel = 4;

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

// A name stored again replaces its old size: 64 × 64 counts 16384 bytes, then 128 × 64 under the
// same name takes those off and adds 32768.
void count(std::unordered_map<unsigned, uint64_t>& held, unsigned name, int width, int height) {
    if (!name || width <= 0 || height <= 0) return;
    Ledger& l = ledger();
    const uint64_t size = uint64_t(width) * uint64_t(height) * kBytesPerPixel;
    std::lock_guard lock(l.mutex);
    uint64_t& entry = held[name];
    l.total = l.total - entry + size;
    entry = size;
}

void forget(std::unordered_map<unsigned, uint64_t>& held, unsigned name) {
    Ledger& l = ledger();
    std::lock_guard lock(l.mutex);
    auto it = held.find(name);
    if (it == held.end()) return;
    l.total -= it->second;
    held.erase(it);
}
}  // namespace

void storeTexture(unsigned name, int width, int height) {
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, width, height);
    count(ledger().textures, name, width, height);
}

void deleteTexture(unsigned name) {
    glDeleteTextures(1, &name);
    forget(ledger().textures, name);
}

void storeDepthStencil(unsigned name, int width, int height) {
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    count(ledger().renderbuffers, name, width, height);
}

void deleteRenderbuffer(unsigned name) {
    glDeleteRenderbuffers(1, &name);
    forget(ledger().renderbuffers, name);
}

uint64_t bytes() {
    Ledger& l = ledger();
    std::lock_guard lock(l.mutex);
    return l.total;
}

}  // namespace engine::gpu_memory
