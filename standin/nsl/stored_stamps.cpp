// Stored thumbnails of the elements, one PNG file per element uid.
#include "standin/nsl/stored_stamps.h"

#include <string>
#include <system_error>

#include "standin/core/state.h"
#include "host_image.h"
#include "host_logger.h"
#include "host_nsl.h"
#include "standin/nsl/temporary_file.h"
#include "standin/scenes/photo_codec.h"

namespace standin {

namespace {
// Keeps each thumbnail in a PNG file named from the project directory and the uid alone, so
// storing, loading and deleting meet at the same file through stampPath. Storing writes a
// temporary file and renames it over the real one, so a failed write leaves the earlier thumbnail
// in place. Failures to store or read are logged, not returned.
constexpr const char* kModule = "standin\\nsl";
constexpr int32_t kStampNotWritten = 7106;  // a thumbnail could not be stored
constexpr int32_t kStampNotRead = 7107;     // a stored thumbnail could not be read back
}  // namespace

std::filesystem::path stampPath(const char* projectDirectory, int32_t uid) {
    return std::filesystem::path(projectDirectory ? projectDirectory : "") / ("stamp-" + std::to_string(uid) + ".png");
}

void storeStamps(const char* projectDirectory, const HostList* list) {
    for (auto* e = static_cast<const Element*>(listFirst(list)); e; e = static_cast<const Element*>(listNext(e))) {
        if (!e->stamp) continue;
        const std::filesystem::path path = stampPath(projectDirectory, e->uid);
        std::filesystem::path temporary;
        std::error_code ec;
        // This only reserves a unique name: the descriptor is closed at once, since writePng takes
        // the file by its name.
        const int fd = openTemporaryBeside(path, temporary);
        if (fd >= 0) portable::closeFile(fd);
        if (fd >= 0 && writePng(e->stamp, temporary.string())) std::filesystem::rename(temporary, path, ec);
        else ec = std::make_error_code(std::errc::io_error);
        if (ec) {
            // An empty name means no temporary file was made, so there is nothing to remove.
            if (!temporary.empty()) std::filesystem::remove(temporary, ec);
            loggerMessage(LOG_LEVEL_ERROR, kStampNotWritten, kModule, 0,
                          ("cannot store the thumbnail " + path.string()).c_str());
        }
    }
}

void loadStamp(const char* projectDirectory, Element& element) {
    if (element.stamp) return;
    const std::filesystem::path path = stampPath(projectDirectory, element.uid);
    std::error_code ec;
    // An element may simply have no stored thumbnail, so a missing file is not logged.
    if (!std::filesystem::is_regular_file(path, ec)) return;
    std::string reason;
    // An unreadable one is made anew by the list view.
    element.stamp = decodePhotoFile(path.string(), reason);
    if (!element.stamp) loggerMessage(LOG_LEVEL_ERROR, kStampNotRead, kModule, 0, reason.c_str());
}

}  // namespace standin

HOST_API int32_t nslDeleteLumoria2Stamp(const char* projectDirectory, const Element* element) {
    ++standin::state().stampDeletions;
    if (!element) return 0;
    std::error_code ec;
    // The error code is dropped: a thumbnail that was never stored gives 0 as well.
    std::filesystem::remove(standin::stampPath(projectDirectory, element->uid), ec);
    return 0;
}
