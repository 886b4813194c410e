// The process's operator new and delete, counting. Kept in a file of their own
// so the compiler never sees them inlined next to the calls they replace.
#include "allocation_count.h"

#include <cstdlib>
#include <new>

namespace {
std::size_t g_allocations = 0;
}  // namespace

void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace bench {

std::size_t allocations() {
    return g_allocations;
}

}  // namespace bench
