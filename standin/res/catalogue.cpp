// String catalogues: <resources>/catalogue/<name>.txt, one "number text" per
// line (UTF-8; "#" starts a comment line; "\n" in a text is a line break).
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "standin/core/state.h"
#include "host_res.h"
#include "standin/res/catalogue.h"

bool standin::validCatalogueName(const char* name) {
    if (!name || !*name) return false;
    for (const char* c = name; *c; ++c)
        if (!(std::isalnum(static_cast<unsigned char>(*c)) || *c == '_' || *c == '-')) return false;
    return true;
}

namespace {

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

}  // namespace

HOST_API ResCatalogue* resLoadStrings(const char* name) {
    if (!standin::validCatalogueName(name)) return nullptr;  // a name, never a path
    std::ifstream in(standin::state().resourceDir + "/catalogue/" + name + ".txt");
    if (!in) return nullptr;
    auto* catalogue = new ResCatalogue;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        char* end = nullptr;
        const long number = std::strtol(line.c_str(), &end, 10);
        if (end == line.c_str()) continue;
        std::string text(end);
        if (!text.empty() && text[0] == ' ') text.erase(0, 1);
        if (!text.empty() && text.back() == '\r') text.pop_back();
        catalogue->strings[static_cast<int32_t>(number)] = unescape(text);
    }
    return catalogue;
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
