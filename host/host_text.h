// The host's 16-bit text functions: counting, copying, joining and formatting
// zero-terminated 16-bit strings.
#pragma once

#include "host_types.h"

HOST_API int32_t xcslen(const xchar* text);                   // characters before the terminator
HOST_API xchar* xcscpy(xchar* target, const xchar* source);   // copies with the terminator; returns target
HOST_API xchar* xcscat(xchar* target, const xchar* source);   // appends source; returns target

// Formats into `target` like sprintf. The format is a 16-bit text; %s takes a
// 16-bit text, %hs an 8-bit one, %c a character, %d %i %u %x %X (with l, h and
// width, precision, '-', '0' flags) numbers, %% a percent sign. Returns the
// characters written, without the terminator.
HOST_API int32_t sxprintf(xchar* target, const xchar* format, ...);
