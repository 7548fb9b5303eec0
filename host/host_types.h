// Basic types shared by every host library: handles, 16-bit texts and the
// layout checks used by the record headers. Declarations only.
#pragma once

#include <cstddef>
#include <cstdint>

// A 16-bit text character; host texts are zero-terminated arrays of these.
typedef uint16_t xchar;

// A host AV record (a scene, a copy of one, a rendered clip). 0 = none.
typedef int32_t AVRecord;

// The records below have fixed byte layouts on the host's 32-bit target. On
// 32-bit builds every offset and size is checked; on 64-bit builds pointers
// widen and the members only keep their order.
#if UINTPTR_MAX == 0xFFFFFFFFu
#define HOST_LAYOUT_32 1
#define HOST_ASSERT_OFFSET(type, member, offset) \
    static_assert(offsetof(type, member) == (offset), #type "." #member " offset")
#define HOST_ASSERT_SIZE(type, size) static_assert(sizeof(type) == (size), #type " size")
#else
#define HOST_LAYOUT_32 0
#define HOST_ASSERT_OFFSET(type, member, offset) static_assert(true)
#define HOST_ASSERT_SIZE(type, size) static_assert(true)
#endif

#if defined(__GNUC__)
#define HOST_API extern "C" __attribute__((visibility("default")))
#else
#define HOST_API extern "C"
#endif
