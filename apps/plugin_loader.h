// Loading the plug-in as a host does: dlopen, the tag list, the action entry
// found through it, and the exports by name.
#pragma once

#include <cstdint>
#include <string>

#include "host_image.h"
#include "operator.h"

struct Element;

struct PluginLibrary {
    void* handle = nullptr;
    const OperatorTag* info = nullptr;
    OperatorActionFn action = nullptr;  // found through the tag list
    Lumoria2VersionFn version = nullptr;
    GetFinalFieldFn getFinalField = nullptr;
    GetFinalPictureFn getFinalCollage = nullptr;
    GetFinalPictureFn getFinalCameraPath = nullptr;
    GetImageNewFn getImageNew = nullptr;
    DoPhotoFn doPhoto = nullptr;
    CollageQueryFn collageHasAnim = nullptr;
    CollageQueryFn collageHasFades = nullptr;
};

// Loads the library and resolves every entry point; false with a reason otherwise.
bool loadPlugin(const std::string& path, PluginLibrary& plugin, std::string& error);
void unloadPlugin(PluginLibrary& plugin);

// The folder of the running executable, ending in '/'; empty when it cannot be found.
std::string executableFolder();
// The plug-in built beside the running executable.
std::string defaultPluginPath();
