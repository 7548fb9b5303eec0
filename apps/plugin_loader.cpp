#include "plugin_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

namespace {

template <typename T>
bool resolve(void* handle, const char* name, T& target, std::string& error) {
    target = reinterpret_cast<T>(dlsym(handle, name));
    if (!target) error = std::string("the plug-in does not export ") + name;
    return target != nullptr;
}

}  // namespace

bool loadPlugin(const std::string& path, PluginLibrary& plugin, std::string& error) {
    plugin = {};
    plugin.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!plugin.handle) {
        const char* reason = dlerror();
        error = "cannot load " + path + ": " + (reason ? reason : "unknown reason");
        return false;
    }
    GetOperatorInfoFn getInfo = nullptr;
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
    if (plugin.handle) dlclose(plugin.handle);
    plugin = {};
}

std::string executableFolder() {
    char exe[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return {};
    exe[n] = 0;
    const std::string path(exe);
    return path.substr(0, path.rfind('/') + 1);
}

std::string defaultPluginPath() {
    const std::string folder = executableFolder();
    return folder.empty() ? "liblumoria2.so" : folder + "../lib/liblumoria2.so";
}
