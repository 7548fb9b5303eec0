// The element information box: what an element is, its name and size, and
// its length.
#pragma once

#include <cstdint>
#include <string>

struct Element;

// The lines of the box, separated by line feeds; empty when there is nothing
// to show (no element, or a scene element without its scene).
std::u16string elementInfoText(const Element* element);
// Shows the box for the element at a 0-based grid position; nothing for -1.
void showElementInfo(int32_t position);
