// Thumbnails the host keeps for the plug-in's elements: one PNG file per
// element uid in the project directory ("stamp-<uid>.png"), written with the
// element list and given back to the elements when the list is read.
#pragma once

#include <filesystem>

#include "host_list.h"
#include "project_records.h"

namespace standin {

std::filesystem::path stampPath(const char* projectDirectory, int32_t uid);
// Writes the stamp of every element that has one; a stamp that cannot be
// written is logged (the element list itself is stored already).
void storeStamps(const char* projectDirectory, const HostList* list);
// Gives an element without a stamp its stored one, when there is one.
void loadStamp(const char* projectDirectory, Element& element);

}  // namespace standin
