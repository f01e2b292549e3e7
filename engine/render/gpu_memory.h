#pragma once
// What the GL objects the renderer made hold: textures (atlas pages, pictures of their own,
// render targets, group buffers) and depth-stencil buffers, by their storage size. On a software
// driver this is process memory, so frame figures report it beside resident memory.
#include <cstdint>

namespace engine::gpu_memory {

// Storage given to texture `name` (width × height × bytesPerPixel). Calling it again for the
// same name replaces the figure.
void textureStored(unsigned name, int width, int height, int bytesPerPixel = 4);
// The texture is deleted: its storage no longer counts. Names never stored are ignored.
void textureDeleted(unsigned name);
void renderbufferStored(unsigned name, int width, int height, int bytesPerPixel = 4);
void renderbufferDeleted(unsigned name);

// Bytes held by every texture and renderbuffer stored and not deleted.
uint64_t bytes();

}  // namespace engine::gpu_memory
