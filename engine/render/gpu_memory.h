#pragma once
// Storage for the GL objects the renderer makes, and what it holds: textures (atlas pages,
// pictures of their own, render targets, group buffers) and depth-stencil buffers. Every such
// storage is given and deleted through here, so the figure cannot drift from the GL calls. On a
// software driver it is process memory, so frame figures report it beside resident memory.
#include <cstdint>

namespace engine::gpu_memory {

// Gives texture `name`, bound to GL_TEXTURE_2D, RGBA8 storage of width × height and counts it.
void storeTexture(unsigned name, int width, int height);
// Deletes the texture and stops counting it.
void deleteTexture(unsigned name);
// Gives renderbuffer `name`, bound to GL_RENDERBUFFER, depth 24 / stencil 8 storage and counts it.
void storeDepthStencil(unsigned name, int width, int height);
void deleteRenderbuffer(unsigned name);

// Bytes held by every texture and renderbuffer stored and not deleted.
uint64_t bytes();

}  // namespace engine::gpu_memory
