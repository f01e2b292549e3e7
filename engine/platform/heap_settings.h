#pragma once
// How the desktop process's allocator treats large blocks (decoded pictures, the software GL
// driver's textures and buffers).

namespace engine::platform {

// Gives every block of 128 KB or more a mapping of its own, returned to the system when freed.
// Without it glibc raises that threshold each time such a block is freed, the next pictures of
// a few megabytes land in the heap, and what a scene change frees stays with the process (a
// tour of every house peaked about 30 MB higher headless, 60 MB in a window). Call it once,
// first thing in main. Does nothing where the C library is not glibc.
void keepLargeBlocksReturnable();

}  // namespace engine::platform
