// The crop requester: the user draws the element's crop rectangle on its
// turned, levelled and mirrored picture.
#pragma once

#include <cstdint>

struct Element;

// 1 when the user chose a new rectangle (stored in the element), 0 when the
// requester was cancelled (the element is untouched), -1 when the picture or
// the requester fails.
int32_t cropRequester(Element* element);
