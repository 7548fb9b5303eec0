// Plane sizes of the host image formats, shared by every image service.
#pragma once

#include <cstddef>
#include <cstdint>

namespace standin {

struct PlaneSizes {
    size_t first = 0;
    size_t second = 0;
    size_t third = 0;
    size_t total() const { return first + second + third; }
};

// Byte sizes of the planes of a width x height image; all zero for an unknown format.
PlaneSizes planeSizes(int32_t format, int32_t width, int32_t height);

}  // namespace standin
