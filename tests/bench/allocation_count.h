// Counts the heap allocations of the whole process, so a benchmark can say how
// many its timed loop made.
#pragma once

#include <cstddef>

namespace bench {

/// Every operator new so far.
std::size_t allocations();

}  // namespace bench
