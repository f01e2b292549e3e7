#include "engine/platform/heap_settings.h"

#include <cstdlib>  // defines __GLIBC__ where the C library is glibc

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace engine::platform {

void keepLargeBlocksReturnable() {
#ifdef __GLIBC__
    // Setting the threshold also stops glibc from moving it (and fixes the trim threshold).
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

}  // namespace engine::platform
