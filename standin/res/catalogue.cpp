// String catalogues: <resources>/catalogue/<name>/*.txt, one file per
// subsystem, loaded together; one "number text" per line (UTF-8; "#" starts a
// comment line; "\n" in a text is a line break). A number given twice, in one
// file or in two, refuses the whole catalogue: no text is silently dropped.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "standin/core/state.h"
#include "host_logger.h"
#include "host_res.h"
#include "standin/res/catalogue.h"

bool standin::validCatalogueName(const char* name) {
    if (!name || !*name) return false;
    for (const char* c = name; *c; ++c)
        if (!(std::isalnum(static_cast<unsigned char>(*c)) || *c == '_' || *c == '-')) return false;
    return true;
}

namespace {

constexpr const char* kModule = "standin\\res";
constexpr int32_t kNumberTwice = 7202;  // a string number is given twice; the catalogue is refused

std::u16string unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return standinToText(out);
}

// The catalogue's files in name order, so that a report names the same file first every time.
std::vector<std::filesystem::path> catalogueFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".txt" && entry.is_regular_file(ec)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

HOST_API ResCatalogue* resLoadStrings(const char* name) {
    if (!standin::validCatalogueName(name)) return nullptr;  // a name, never a path
    const std::filesystem::path folder = std::filesystem::path(standin::state().resourceDir) / "catalogue" / name;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return nullptr;
    auto catalogue = std::make_unique<ResCatalogue>();
    std::map<int32_t, std::string> givenAt;  // number -> "file:line"
    for (const std::filesystem::path& file : catalogueFiles(folder)) {
        std::ifstream in(file);
        std::string line;
        for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
            if (line.empty() || line[0] == '#') continue;
            char* end = nullptr;
            const long number = std::strtol(line.c_str(), &end, 10);
            if (end == line.c_str()) continue;
            const std::string here = file.filename().string() + ":" + std::to_string(lineNumber);
            const auto [given, isNew] = givenAt.emplace(static_cast<int32_t>(number), here);
            if (!isNew) {
                const std::string what = folder.string() + ": string " + std::to_string(number) + " in " + here +
                                         " is given already in " + given->second;
                loggerMessage(LOG_LEVEL_ERROR, kNumberTwice, kModule, 0, what.c_str());
                return nullptr;
            }
            std::string text(end);
            if (!text.empty() && text[0] == ' ') text.erase(0, 1);
            if (!text.empty() && text.back() == '\r') text.pop_back();
            catalogue->strings[static_cast<int32_t>(number)] = unescape(text);
        }
    }
    return catalogue.release();
}

HOST_API void resFreeStrings(ResCatalogue* catalogue) { delete catalogue; }

HOST_API const xchar* resGetString(ResCatalogue* catalogue, int32_t number) {
    static const xchar kEmpty[1] = {0};
    if (!catalogue) return kEmpty;
    auto it = catalogue->strings.find(number);
    const std::u16string& text = it == catalogue->strings.end() ? catalogue->empty : it->second;
    return reinterpret_cast<const xchar*>(text.c_str());
}

void standinSetResourceDir(const std::string& directory) { standin::state().resourceDir = directory; }
std::string standinResourceDir() { return standin::state().resourceDir; }
