#pragma once

#include <cstddef>

namespace roamer {

// GL takes offsets into the bound buffer disguised as pointers; this is the
// one place that does the disguising.
inline const void* BufferOffset(std::size_t bytes) {
    return reinterpret_cast<const void*>(bytes); // NOLINT(performance-no-int-to-ptr)
}

} // namespace roamer
