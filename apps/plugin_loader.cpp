/*
 * Opens a plug-in library and fills a PluginLibrary with its entry points. The handle is opened
 * first, each export is looked up by name, and the action entry comes last, because it is found in
 * the tag list that getInfo returns. Any failure goes through unloadPlugin, so a caller sees a
 * complete plug-in or an empty struct.
 */
#include "plugin_loader.h"

#include "portable.h"

namespace {

template <typename T>
bool resolve(void* handle, const char* name, T& target, std::string& error) {
    target = reinterpret_cast<T>(portable::librarySymbol(handle, name));
    if (!target) error = std::string("the plug-in does not export ") + name;
    return target != nullptr;
}

}  // namespace

bool loadPlugin(const std::string& path, PluginLibrary& plugin, std::string& error) {
    plugin = {};
    plugin.handle = portable::openLibrary(path.c_str());
    if (!plugin.handle) {
        error = "cannot load " + path + ": " + portable::libraryError();
        return false;
    }
    GetOperatorInfoFn getInfo = nullptr;
    // The && chain stops at the first missing export, so the error names that one.
    bool ok = resolve(plugin.handle, OPERATOR_INFO_NAME, getInfo, error) &&
              resolve(plugin.handle, OPERATOR_VERSION_NAME, plugin.version, error) &&
              resolve(plugin.handle, EXPORT_FINAL_FIELD, plugin.getFinalField, error) &&
              resolve(plugin.handle, EXPORT_FINAL_COLLAGE, plugin.getFinalCollage, error) &&
              resolve(plugin.handle, EXPORT_FINAL_CAMERA_PATH, plugin.getFinalCameraPath, error) &&
              resolve(plugin.handle, EXPORT_IMAGE_NEW, plugin.getImageNew, error) &&
              resolve(plugin.handle, EXPORT_DO_PHOTO, plugin.doPhoto, error) &&
              resolve(plugin.handle, EXPORT_COLLAGE_HAS_ANIM, plugin.collageHasAnim, error) &&
              resolve(plugin.handle, EXPORT_COLLAGE_HAS_FADES, plugin.collageHasFades, error);
    if (ok) {
        plugin.info = getInfo();
        plugin.action = operatorActionEntry(plugin.info);
        if (!plugin.action) {
            error = "the operator description names no action entry";
            ok = false;
        }
    }
    if (!ok) unloadPlugin(plugin);
    return ok;
}

void unloadPlugin(PluginLibrary& plugin) {
    if (plugin.handle) portable::closeLibrary(plugin.handle);
    // Clears the function pointers too, since they point into the library just closed.
    plugin = {};
}

std::string executableFolder() {
    const std::string path = portable::executablePath();
    if (path.empty()) return {};
    // "/opt/bin/tool" gives "/opt/bin/"; without a slash, npos + 1 wraps to 0 and the result is
    // empty.
    return path.substr(0, path.rfind('/') + 1);
}

std::string defaultPluginPath() {
    const std::string folder = executableFolder();
    return folder.empty() ? "liblumoria2.so" : folder + "../lib/liblumoria2.so";
}
