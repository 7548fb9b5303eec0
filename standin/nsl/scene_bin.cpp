// The host project's scene bin: scenes the plug-in hands over join the scene
// list, and the project directory keeps them in a file of their own, so the
// next session (and `lumoria2 project show`) finds them again.
//
// File layout (little-endian): "LM2B", u32 format version (1), u32 count,
// then each scene's record as storeAVRecord writes it.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "byte_stream.h"
#include "host_logger.h"
#include "host_main.h"
#include "host_nsl.h"
#include "standin/core/state.h"
#include "standin/nsl/av_records.h"
#include "standin/nsl/temporary_file.h"

namespace {

constexpr char kFileName[] = "scenebin.lm2";
constexpr char kMagic[4] = {'L', 'M', '2', 'B'};
constexpr uint32_t kFormatVersion = 1;
constexpr const char* kModule = "standin\\nsl";
constexpr int32_t kBinNotWritten = 7111;  // the scene bin file could not be written; the scenes stay in memory
constexpr int32_t kBinUnreadable = 7112;  // a scene bin file cannot be read; it is left as it is

void logError(int32_t code, const std::string& what) {
    loggerMessage(LOG_LEVEL_ERROR, code, kModule, 0, what.c_str());
}

// The active project's directory of plug-in data, or empty without a base.
std::filesystem::path activeProjectDirectory() {
    const char* base = nslGetLumoria2Path();
    if (!base) return {};
    return std::filesystem::path(base) / "lumoria2" / ("project" + std::to_string(mainGetActiveProjectNumber() + 1));
}

void writeBin() {
    const std::filesystem::path dir = activeProjectDirectory();
    if (dir.empty()) return;
    common::MemoryWriter out;
    out.raw(kMagic, 4);
    out.u32(kFormatVersion);
    const auto& s = standin::state();
    out.u32(static_cast<uint32_t>(s.sceneBin.size()));
    for (AVRecord r : s.sceneBin)
        if (const standin::AVRecordData* data = standin::findAVRecord(r)) standin::storeAVRecord(out, *data);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::filesystem::path path = dir / kFileName;
    std::filesystem::path temporary;
    if (!standin::writeFileDurably(path, temporary, out.bytes()) || (std::filesystem::rename(temporary, path, ec), ec)) {
        if (!temporary.empty()) std::filesystem::remove(temporary, ec);
        logError(kBinNotWritten, "cannot write " + path.string());
    }
}

// The records of a bin file; false when it cannot be read.
bool readBin(const std::filesystem::path& path, std::vector<standin::AVRecordData>& records) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return false;
    std::vector<uint8_t> bytes(size);
    FILE* f = std::fopen(path.string().c_str(), "rb");
    if (!f) return false;
    const bool read = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
    std::fclose(f);
    if (!read) return false;
    common::MemoryReader in(bytes.data(), bytes.size());
    char magic[4] = {};
    uint32_t version = 0, count = 0;
    if (!in.raw(magic, 4) || !std::equal(magic, magic + 4, kMagic) || !in.u32(version) || version != kFormatVersion ||
        !in.u32(count) || count > bytes.size() / standin::kStoredAVRecordMinBytes)
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        standin::AVRecordData data;
        if (!standin::loadAVRecord(in, data)) return false;
        records.push_back(std::move(data));
    }
    return true;
}

bool inSceneList(AVRecord record) {
    const auto& scenes = standin::state().scenes;
    return std::find(scenes.begin(), scenes.end(), record) != scenes.end();
}

}  // namespace

HOST_API AVRecord mainGetActSceneSample(int32_t project) {
    const auto& s = standin::state();
    if (project != mainGetActiveProjectNumber() + 1 || s.scenes.empty()) return 0;
    return s.scenes.back();
}

HOST_API int32_t mainMakeUniqueName(int32_t project, const xchar* name, AVRecord copy, int32_t maxLength) {
    auto& s = standin::state();
    auto it = s.records.find(copy);
    if (project != mainGetActiveProjectNumber() + 1 || !name || maxLength < 1 || it == s.records.end()) return -1;
    const std::u16string wanted(reinterpret_cast<const char16_t*>(name));
    const auto taken = [&](const std::u16string& candidate) {
        for (AVRecord scene : s.scenes)
            if (const standin::AVRecordData* d = standin::findAVRecord(scene); d && d->name == candidate) return true;
        return false;
    };
    const size_t limit = static_cast<size_t>(maxLength);
    std::u16string result = wanted.substr(0, limit);
    for (int n = 2; taken(result); ++n) {
        const std::string number8 = " " + std::to_string(n);
        const std::u16string number(number8.begin(), number8.end());
        if (number.size() >= limit) return -1;
        result = wanted.substr(0, limit - number.size()) + number;
    }
    it->second.name = result;
    return 0;
}

HOST_API int32_t nslAddScene(AVRecord after, AVRecord record) {
    auto& s = standin::state();
    if (!standin::findAVRecord(record) || inSceneList(record)) return -1;
    auto at = std::find(s.scenes.begin(), s.scenes.end(), after);
    s.scenes.insert(at == s.scenes.end() ? at : at + 1, record);
    // The bin keeps the scene-list order of the scenes added to it.
    s.sceneBin.push_back(record);
    std::vector<AVRecord> ordered;
    for (AVRecord scene : s.scenes)
        if (std::find(s.sceneBin.begin(), s.sceneBin.end(), scene) != s.sceneBin.end()) ordered.push_back(scene);
    s.sceneBin = ordered;
    writeBin();
    return 0;
}

std::vector<std::u16string> standinSceneBin() {
    std::vector<std::u16string> names;
    for (AVRecord r : standin::state().sceneBin)
        if (const standin::AVRecordData* d = standin::findAVRecord(r)) names.push_back(d->name);
    return names;
}

const char* standinSceneBinFileName() { return kFileName; }

namespace {

// The records kept in a folder: their number (0 without a file), or -1
// (logged) when the file cannot be read.
int keptRecords(const std::string& folder, std::vector<standin::AVRecordData>& records) {
    const std::filesystem::path path = std::filesystem::path(folder) / kFileName;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return 0;
    if (!readBin(path, records)) {
        logError(kBinUnreadable, "the scene bin " + path.string() + " cannot be read");
        return -1;
    }
    return static_cast<int>(records.size());
}

}  // namespace

int standinReadSceneBin(const std::string& folder, std::vector<std::u16string>& names) {
    std::vector<standin::AVRecordData> records;
    const int count = keptRecords(folder, records);
    for (const auto& r : records) names.push_back(r.name);
    return count;
}

int standinLoadSceneBin(const std::string& folder) {
    std::vector<standin::AVRecordData> records;
    const int count = keptRecords(folder, records);
    if (count <= 0) return count;
    auto& s = standin::state();
    for (const auto& r : records) {
        const AVRecord record = standin::addAVRecord(r);
        s.scenes.push_back(record);
        s.sceneBin.push_back(record);
    }
    return static_cast<int>(records.size());
}
