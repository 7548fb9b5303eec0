// Loading the plug-in as a host does: dlopen, the tag list, the action entry
// found through it, and the exports by name.
#pragma once

#include <cstdint>
#include <string>

#include "host_image.h"

struct Element;

struct PluginLibrary {
    void* handle = nullptr;
    const OperatorTag* info = nullptr;
    int32_t (*action)(ActionRecord*) = nullptr;  // found through the tag list
    int32_t (*version)(int32_t) = nullptr;
    Image* (*getFinalField)(Element*, int32_t) = nullptr;
    Image* (*getFinalCollage)(Element*, int32_t, int32_t, int32_t) = nullptr;
    Image* (*getFinalCameraPath)(Element*, int32_t, int32_t, int32_t) = nullptr;
    Image* (*getImageNew)(Element*, int32_t) = nullptr;
    Image* (*doPhoto)(Element*, Image*) = nullptr;
    int32_t (*collageHasAnim)(Element*) = nullptr;
    int32_t (*collageHasFades)(Element*) = nullptr;
};

constexpr uintptr_t kTagActionEntry = 0x4F504503;

// Loads the library and resolves every entry point; false with a reason otherwise.
bool loadPlugin(const std::string& path, PluginLibrary& plugin, std::string& error);
void unloadPlugin(PluginLibrary& plugin);

// The folder of the running executable, ending in '/'; empty when it cannot be found.
std::string executableFolder();
// The plug-in built beside the running executable.
std::string defaultPluginPath();
