// Font files of the title library: the Debian fonts folder, or the folder
// named by LUMORIA2_FONT_DIR.
#pragma once

#include <string>

namespace standin {

constexpr const char* kDefaultFontDirectory = "/usr/share/fonts/truetype/dejavu";
constexpr const char* kDefaultFontStem = "DejaVuSans";

std::string fontDirectory();
// The file of the face with that name (case, spaces and hyphens aside), or
// the default face for an unknown name; empty when neither is there.
std::string fontFileFor(const std::string& name);

}  // namespace standin
