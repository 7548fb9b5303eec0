// Stand-in internals of resource catalogues: one record for string and image
// catalogues, and the rule for catalogue names.
#pragma once

#include <cstdint>
#include <map>
#include <string>

struct Image;

struct ResCatalogue {
    std::map<int32_t, std::u16string> strings;
    std::u16string empty;
    std::map<int32_t, Image*> images;  // owned
};

namespace standin {

// A catalogue name: letters, digits, '_' and '-' only, never a path.
bool validCatalogueName(const char* name);

}  // namespace standin
