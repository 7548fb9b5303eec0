// The project store: the plug-in's element list kept in one file of the
// project directory, and the host's base directory and active project.
//
// File layout (little-endian):
//   header   "LM2E", u32 format version (1), u32 record count, u32 element count
//   records  the AV records the elements refer to, each as storeAVRecord writes it
//   elements each Element in its 104-byte 32-bit layout: the link header as
//            zeros, AV record handles as 1-based indices into the records (0 =
//            none), the stamp word 0 (thumbnails are files of their own,
//            nsl/stored_stamps.h), the
//            collage and camera-path words 1 when that record follows the
//            element, in that order, else 0; then those records: a collage as
//            its 188-byte record (the item list header as zeros and the item
//            count) followed by its items of 2864 bytes; a camera path as its
//            28-byte record (its rendered clip as a record index) followed
//            by its keys of 44 bytes.
// The bytes depend only on the list, never on the build that wrote them. A
// new file is written under a unique temporary name and renamed over the old one.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "byte_stream.h"
#include "standin/core/state.h"
#include "host_image.h"
#include "host_list.h"
#include "host_logger.h"
#include "host_main.h"
#include "host_nsl.h"
#include "standin/nsl/av_records.h"
#include "standin/nsl/stored_camera_path.h"
#include "standin/nsl/stored_collage.h"
#include "standin/nsl/stored_stamps.h"
#include "standin/nsl/temporary_file.h"
#include "project_records.h"

namespace {

constexpr char kFileName[] = "elements.lm2";
constexpr char kMagic[4] = {'L', 'M', '2', 'E'};
constexpr uint32_t kFormatVersion = 1;
constexpr size_t kElementBytes = 104;

constexpr const char* kModule = "standin\\nsl";
constexpr int32_t kUnreadable = 7101;         // the stored list cannot be read; the file is kept aside
constexpr int32_t kPartNotStorable = 7102;    // an element has a record this store cannot write yet
constexpr int32_t kWriteFailed = 7103;        // the new file could not be written; the old one stays
constexpr int32_t kUnknownRecord = 7104;      // an element refers to an AV record the host does not have
constexpr int32_t kPartNotReleasable = 7105;  // an element has a record this store cannot free yet

void logError(int32_t code, const std::string& what) {
    loggerMessage(LOG_LEVEL_ERROR, code, kModule, 0, what.c_str());
}

class RecordTable {
public:
    // 1-based index of a handle's record in the table, 0 for none.
    uint32_t add(AVRecord record, int32_t uid) {
        if (!record) return 0;
        if (auto it = index_.find(record); it != index_.end()) return it->second;
        const standin::AVRecordData* data = standin::findAVRecord(record);
        if (!data) {
            logError(kUnknownRecord, "the element of uid " + std::to_string(uid) + ": AV record " + std::to_string(record) +
                                         " does not exist and is stored as none");
            return 0;
        }
        records_.push_back(*data);
        return index_[record] = static_cast<uint32_t>(records_.size());
    }
    const std::vector<standin::AVRecordData>& records() const { return records_; }

private:
    std::map<AVRecord, uint32_t> index_;
    std::vector<standin::AVRecordData> records_;
};

// The records an element may carry after its 104 bytes. Each knows whether
// the element has it and how to write, read and free it; a record whose
// model does not exist yet has none of these and stops a write rather than
// losing it. Text members are terminated when read.
struct Part {
    const char* name;
    bool (*present)(const Element&);
    void (*write)(common::MemoryWriter&, const Element&, RecordTable&);
    // `handles` are the file's AV records, by index from 1.
    bool (*read)(common::MemoryReader&, Element&, const std::vector<AVRecord>& handles);
    void (*release)(Element&);
};

const Part kParts[] = {
    {"collage", [](const Element& e) { return e.collage != nullptr; },
     [](common::MemoryWriter& out, const Element& e, RecordTable&) { standin::storeCollage(out, *e.collage); },
     [](common::MemoryReader& in, Element& e, const std::vector<AVRecord>&) {
         return (e.collage = standin::loadCollage(in)) != nullptr;
     },
     [](Element& e) {
         standin::releaseCollage(e.collage);
         e.collage = nullptr;
     }},
    {"camera path", [](const Element& e) { return e.cameraPath != nullptr; },
     [](common::MemoryWriter& out, const Element& e, RecordTable& table) {
         standin::storeCameraPath(out, *e.cameraPath, table.add(e.cameraPath->renderedClip, e.uid));
     },
     [](common::MemoryReader& in, Element& e, const std::vector<AVRecord>& handles) {
         uint32_t clip = 0;
         if (!(e.cameraPath = standin::loadCameraPath(in, clip))) return false;
         if (clip > handles.size()) return in.fail();
         // The path gets its own copy of its clip, as the element does of its records.
         return !clip || (e.cameraPath->renderedClip = nslCopyAVRecord(handles[clip - 1], 0)) != 0;
     },
     [](Element& e) {
         standin::releaseCameraPath(e.cameraPath);
         e.cameraPath = nullptr;
     }},
};

std::filesystem::path storePath(const char* projectDirectory) {
    return std::filesystem::path(projectDirectory ? projectDirectory : "") / kFileName;
}

// The words of an element that stand for what it points to: its AV records
// as 1-based indices into the file's records (0 = none), its stamp (always
// 0), and for each part 1 when that record follows the element.
struct ElementWords {
    uint32_t avRecord = 0;
    uint32_t renderedRecord = 0;
    uint32_t stamp = 0;
    uint32_t present[std::size(kParts)] = {};
};

// The element's 104 bytes in stored order, once for storing (`io` a writer,
// a const element) and loading (`io` a reader).
template <typename Io, typename E>
void elementMembers(Io& io, E& e, ElementWords& words) {
    io.pad(12);  // link header
    common::members(io, e.kind, e.uid, words.avRecord, words.renderedRecord, e.rotation);
    io.pad(2);
    common::members(io, e.mirror, e.cropX, e.cropY, e.cropWidth, e.cropHeight, e.brightness, e.contrast, e.saturation,
                    e.gamma, e.inShow, words.stamp, e.duration, e.sourceWidth, e.sourceHeight);
    io.pad(4);
    common::members(io, e.fineAngle, e.editRect, words.present);
}

// ---------------------------------------------------------------- writing

void writeElement(common::MemoryWriter& out, const Element& e, RecordTable& table) {
    ElementWords words;
    words.avRecord = table.add(e.avRecord, e.uid);
    words.renderedRecord = table.add(e.renderedRecord, e.uid);
    // The stamp stays 0: the list view makes a new one.
    for (size_t i = 0; i < std::size(kParts); ++i) words.present[i] = kParts[i].present(e) ? 1 : 0;
    elementMembers(out, e, words);
}

// The whole file for a list, or false when an element carries a record that
// cannot be stored yet.
bool serialise(const HostList* list, std::vector<uint8_t>& file) {
    common::MemoryWriter elements;
    RecordTable table;
    uint32_t count = 0;
    for (auto* e = static_cast<const Element*>(listFirst(list)); e; e = static_cast<const Element*>(listNext(e))) {
        for (const Part& part : kParts)
            if (part.present(*e) && !part.write) {
                logError(kPartNotStorable, "the element of uid " + std::to_string(e->uid) + " has a " + part.name +
                                               ", which this host cannot store yet; the stored list is kept");
                return false;
            }
        writeElement(elements, *e, table);
        for (const Part& part : kParts)
            if (part.present(*e)) part.write(elements, *e, table);
        ++count;
    }
    common::MemoryWriter out;
    out.raw(kMagic, sizeof kMagic);
    out.u32(kFormatVersion);
    out.u32(static_cast<uint32_t>(table.records().size()));
    out.u32(count);
    for (const auto& record : table.records()) standin::storeAVRecord(out, record);
    out.raw(elements.bytes().data(), elements.size());
    file = out.bytes();
    return true;
}

// ---------------------------------------------------------------- reading

void releaseElement(Element* e) {
    if (e->avRecord) nslDeleteAVRecord(e->avRecord);
    if (e->renderedRecord) nslDeleteAVRecord(e->renderedRecord);
    opFreeImage(e->stamp);
    for (const Part& part : kParts)
        if (part.present(*e) && part.release) part.release(*e);
    std::free(e);
}

bool readElement(common::MemoryReader& in, const std::vector<AVRecord>& handles, Element& e) {
    ElementWords words;
    elementMembers(in, e, words);
    const uint32_t av = words.avRecord, rendered = words.renderedRecord;
    if (!in.ok() || av > handles.size() || rendered > handles.size() || words.stamp != 0) return in.fail();
    // Each element gets its own copies of the records it refers to.
    if (av && !(e.avRecord = nslCopyAVRecord(handles[av - 1], 0))) return in.fail();
    if (rendered && !(e.renderedRecord = nslCopyAVRecord(handles[rendered - 1], 0))) return in.fail();
    for (size_t i = 0; i < std::size(kParts); ++i) {
        if (words.present[i] > 1) return in.fail();
        if (words.present[i] && (!kParts[i].read || !kParts[i].read(in, e, handles))) return in.fail();
    }
    return true;
}

// Reads the whole file; the elements are appended to `out` only when all of it is sound.
bool parse(const std::vector<uint8_t>& file, std::vector<Element*>& out) {
    common::MemoryReader in(file.data(), file.size());
    char magic[4] = {};
    uint32_t version = 0, recordCount = 0, elementCount = 0;
    if (!in.raw(magic, 4) || std::memcmp(magic, kMagic, 4) != 0 || !in.u32(version) || version != kFormatVersion ||
        !in.u32(recordCount) || !in.u32(elementCount) || recordCount > in.left() / standin::kStoredAVRecordMinBytes)
        return false;
    std::vector<AVRecord> handles;
    auto dropHandles = [&] {
        for (AVRecord h : handles) nslDeleteAVRecord(h);
    };
    for (uint32_t i = 0; i < recordCount; ++i) {
        standin::AVRecordData data;
        if (!standin::loadAVRecord(in, data)) {
            dropHandles();
            return false;
        }
        handles.push_back(standin::addAVRecord(data));
    }
    bool sound = elementCount <= in.left() / kElementBytes;
    for (uint32_t i = 0; sound && i < elementCount; ++i) {
        auto* e = static_cast<Element*>(std::calloc(1, sizeof(Element)));
        if (!e) {
            sound = false;
            break;
        }
        out.push_back(e);
        sound = readElement(in, handles, *e);
    }
    dropHandles();  // the elements hold their own copies
    if (sound && in.left() == 0) return true;
    for (Element* e : out) releaseElement(e);
    out.clear();
    return false;
}

// A name beside the file that no other file has: "<name>.unreadable", then "-2", "-3", ...
std::filesystem::path asideName(const std::filesystem::path& path) {
    std::error_code ec;
    for (int n = 1;; ++n) {
        std::filesystem::path aside = path;
        aside += n == 1 ? ".unreadable" : ".unreadable-" + std::to_string(n);
        if (!std::filesystem::exists(aside, ec)) return aside;
    }
}

std::string defaultBasePath() {
    auto withSlash = [](std::string p) { return p.empty() || p.back() == '/' ? p : p + "/"; };
    if (const char* dir = std::getenv("LUMORIA2_HOST_DIR"); dir && *dir) return withSlash(dir);
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) return withSlash(data) + "lumoria2-host/";
    if (const char* home = std::getenv("HOME"); home && *home) return withSlash(home) + ".local/share/lumoria2-host/";
    return "";
}

}  // namespace

HOST_API int32_t nslReadLumoria2Project(const char* projectDirectory, HostList* list) {
    if (!list) return -1;
    const std::filesystem::path path = storePath(projectDirectory);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return 0;  // a new project: nothing stored yet
    std::vector<uint8_t> file;
    bool read = false;
    if (FILE* f = std::fopen(path.string().c_str(), "rb")) {
        const auto size = std::filesystem::file_size(path, ec);
        if (!ec) {
            file.resize(size);
            read = std::fread(file.data(), 1, file.size(), f) == file.size();
        }
        std::fclose(f);
    }
    std::vector<Element*> elements;
    if (read && parse(file, elements)) {
        for (Element* e : elements) {
            standin::loadStamp(projectDirectory, *e);
            listAppend(list, e);
        }
        return 0;
    }
    // Keep the user's file out of the way of the next write.
    const std::filesystem::path aside = asideName(path);
    std::filesystem::rename(path, aside, ec);
    logError(kUnreadable, "the stored element list " + path.string() + " cannot be read; " +
                              (ec ? "it could not be moved aside" : "kept as " + aside.string()));
    return -1;
}

HOST_API int32_t nslWriteLumoria2Project(const char* projectDirectory, const HostList* list, int32_t) {
    if (!list) return -1;
    std::vector<uint8_t> file;
    if (!serialise(list, file)) return -1;
    const std::filesystem::path path = storePath(projectDirectory);
    std::filesystem::path temporary;
    std::error_code ec;
    if (!standin::writeFileDurably(path, temporary, file)) {
        if (!temporary.empty()) std::filesystem::remove(temporary, ec);
        logError(kWriteFailed, "cannot write beside " + path.string() + "; the stored list is kept");
        return -1;
    }
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        logError(kWriteFailed, "cannot replace " + path.string() + "; the stored list is kept");
        return -1;
    }
    standin::storeStamps(projectDirectory, list);
    return 0;
}

HOST_API int32_t nslFreeLumoria2Project(const char*, HostList* list, int32_t) {
    if (!list) return 0;
    while (auto* e = static_cast<Element*>(listFirst(list))) {
        listUnlink(list, e);
        for (const Part& part : kParts)
            if (part.present(*e) && !part.release)
                logError(kPartNotReleasable, "the element of uid " + std::to_string(e->uid) + " has a " + part.name +
                                                 ", which this host cannot free yet");
        releaseElement(e);
    }
    return 0;
}

HOST_API const char* nslGetLumoria2Path(void) {
    auto& s = standin::state();
    if (!s.basePathConfigured) {
        s.basePath = defaultBasePath();
        s.basePathMissing = s.basePath.empty();
        s.basePathConfigured = true;
    }
    return s.basePathMissing ? nullptr : s.basePath.c_str();
}

HOST_API int32_t mainGetActiveProjectNumber(void) {
    auto& s = standin::state();
    if (s.activeProject < 0) {
        const char* number = std::getenv("LUMORIA2_PROJECT_NUMBER");
        s.activeProject = number && *number ? std::max(0, std::atoi(number)) : 0;
    }
    return s.activeProject;
}

void standinSetBasePath(const char* path) {
    auto& s = standin::state();
    s.basePathConfigured = true;
    s.basePathMissing = path == nullptr;
    s.basePath = path ? path : "";
}

void standinSetActiveProject(int number) { standin::state().activeProject = number; }

const char* standinProjectFileName() { return kFileName; }
