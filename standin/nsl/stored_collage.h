// The stored form of an element's collage: the 188-byte collage record, then
// its items of 2864 bytes each, member by member in the 32-bit layout.
#pragma once

#include "byte_stream.h"

struct Collage;

namespace standin {

void storeCollage(common::MemoryWriter& out, const Collage& collage);
// A new collage (malloc'd, items too, as the plug-in frees them), or null
// for a malformed record. Texts are terminated whatever the file holds.
Collage* loadCollage(common::MemoryReader& in);
// Frees a collage and its items.
void releaseCollage(Collage* collage);

}  // namespace standin
