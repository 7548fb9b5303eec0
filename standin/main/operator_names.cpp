// Display names of operators: the stand-in's operators are named by their
// file, so "transition/soft_wipe.op" shows as "Soft wipe".
#include <cctype>
#include <map>
#include <string>

#include "host_main.h"
#include "standin/standin.h"

HOST_API const xchar* mainGetOperatorName(const char* operatorName, int32_t) {
    static std::map<std::string, std::u16string> names;  // the host keeps every name it gave out
    const std::string file = operatorName ? operatorName : "";
    auto it = names.find(file);
    if (it == names.end()) {
        std::string name = file.substr(file.find_last_of('/') == std::string::npos ? 0 : file.find_last_of('/') + 1);
        if (const size_t dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.erase(dot);
        for (char& c : name)
            if (c == '_') c = ' ';
        if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        it = names.emplace(file, standinToText(name)).first;
    }
    return reinterpret_cast<const xchar*>(it->second.c_str());
}
