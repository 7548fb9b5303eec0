// 16-bit texts: counting, copying, joining and formatting, and the UTF-8
// conversions the stand-in uses for its own files and messages.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "host_text.h"
#include "standin/standin.h"

// Counts 16-bit units, not characters, so a surrogate pair counts as two. A null text has length
// 0.
HOST_API int32_t xcslen(const xchar* text) {
    int32_t n = 0;
    while (text && text[n]) ++n;
    return n;
}

// The target needs room for the source and its terminator; no size is passed to check against.
HOST_API xchar* xcscpy(xchar* target, const xchar* source) {
    int32_t i = 0;
    for (; source[i]; ++i) target[i] = source[i];
    target[i] = 0;
    return target;
}

// The target must already be terminated, and the source must not be the target itself: the first
// unit copied would overwrite the terminator the copy loop stops at.
HOST_API xchar* xcscat(xchar* target, const xchar* source) {
    xcscpy(target + xcslen(target), source);
    return target;
}

namespace {

// Each byte becomes one unit without UTF-8 decoding. The unsigned cast keeps bytes above 0x7F from
// being sign-extended.
void appendNarrow(std::u16string& out, const char* s) {
    for (; *s; ++s) out.push_back(static_cast<unsigned char>(*s));
}

}  // namespace

// The result is built completely in out before target is written, so target may also be one of the
// arguments. The caller must provide room for the returned length plus a terminator.
HOST_API int32_t sxprintf(xchar* target, const xchar* format, ...) {
    std::u16string out;
    va_list args;
    va_start(args, format);
    for (const xchar* f = format; *f; ++f) {
        if (*f != '%') {
            out.push_back(*f);
            continue;
        }
        // Collect the conversion into a narrow printf spec.
        std::string spec = "%";
        ++f;
        while (*f && std::string("-+ #0").find(static_cast<char>(*f)) != std::string::npos) spec += char(*f++);
        while (*f >= '0' && *f <= '9') spec += char(*f++);
        if (*f == '.') {
            spec += char(*f++);
            while (*f >= '0' && *f <= '9') spec += char(*f++);
        }
        // The length letters are kept out of spec, because they mean something different for texts
        // and for numbers; the integer case adds its own "l" back.
        bool isLong = false, isShort = false;
        while (*f == 'l' || *f == 'h') {
            (*f == 'l' ? isLong : isShort) = true;
            ++f;
        }
        // A format that ends inside a conversion drops the unfinished part.
        if (!*f) break;
        char buffer[128];
        switch (*f) {
            case '%': out.push_back('%'); break;
            case 'c': out.push_back(static_cast<xchar>(va_arg(args, int))); break;
            case 's':
                // An "h" marks a narrow text; otherwise the argument is a 16-bit one. Reading the
                // wrong pointer type would misread the text.
                if (isShort) {
                    const char* s = va_arg(args, const char*);
                    appendNarrow(out, s ? s : "(null)");
                } else {
                    const xchar* s = va_arg(args, const xchar*);
                    std::u16string text;
                    for (; s && *s; ++s) text.push_back(*s);
                    // width and precision on 16-bit texts: precision cuts, width pads
                    size_t dot = spec.find('.');
                    if (dot != std::string::npos) {
                        // The leading "0" makes "%.s" parse as precision 0, where std::stoul would
                        // throw on an empty string.
                        size_t precision = std::stoul("0" + spec.substr(dot + 1));
                        if (text.size() > precision) text.resize(precision);
                    }
                    const bool left = spec.find('-') != std::string::npos;
                    std::string widthText;
                    // Reading stops at the dot so precision digits stay out of the width: "%-8.3s"
                    // with "Lumen" gives "Lum" and five spaces.
                    for (size_t i = 1; i < spec.size() && spec[i] != '.'; ++i)
                        if (spec[i] >= '0' && spec[i] <= '9') widthText += spec[i];
                    size_t width = widthText.empty() ? 0 : std::stoul(widthText);
                    std::u16string pad(width > text.size() ? width - text.size() : 0, u' ');
                    out += left ? text + pad : pad + text;
                }
                break;
            case 'd':
            case 'i':
            case 'u':
            case 'x':
            case 'X': {
                spec += isLong ? "l" : "";
                spec += char(*f);
                if (*f == 'd' || *f == 'i') {
                    // The type taken from args must agree with the "l" in spec, or later arguments
                    // are read out of step.
                    if (isLong) std::snprintf(buffer, sizeof buffer, spec.c_str(), va_arg(args, long));
                    else std::snprintf(buffer, sizeof buffer, spec.c_str(), isShort ? short(va_arg(args, int)) : va_arg(args, int));
                } else {
                    if (isLong) std::snprintf(buffer, sizeof buffer, spec.c_str(), va_arg(args, unsigned long));
                    else std::snprintf(buffer, sizeof buffer, spec.c_str(), va_arg(args, unsigned int));
                }
                appendNarrow(out, buffer);
                break;
            }
            default:  // unknown conversion: kept as written
                // No argument is consumed here, as the type of an unknown conversion cannot be
                // known.
                out += u"%";
                out.push_back(*f);
                break;
        }
    }
    va_end(args);
    for (size_t i = 0; i < out.size(); ++i) target[i] = out[i];
    target[out.size()] = 0;
    return static_cast<int32_t>(out.size());
}

std::u16string standinToText(const std::string& utf8) {
    std::u16string out;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char c = utf8[i];
        uint32_t cp = c;
        // The lead byte tells how many continuation bytes follow. A stray continuation byte falls
        // below 0xC0 and is kept as a single unit.
        size_t extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        // The shifted mask strips the length marker, leaving 5, 4 or 3 payload bits for 1, 2 or 3
        // extra bytes.
        if (extra) cp = c & (0x3F >> extra);
        if (i + extra >= utf8.size()) {  // truncated sequence: keep the byte as it is
            extra = 0;
            cp = c;
        }
        // Each continuation byte adds six bits: E2 82 AC gives 2, then 0x82, then 0x20AC.
        for (size_t k = 1; k <= extra; ++k) cp = (cp << 6) | (utf8[i + k] & 0x3F);
        i += extra + 1;
        if (cp >= 0x10000) {
            // Code points beyond 16 bits become a surrogate pair: 0x1F600 leaves 0xF600, which
            // splits into D83D and DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string standinFromText(const xchar* text) {
    std::string out;
    for (; text && *text; ++text) {
        uint32_t cp = *text;
        // Looking at text[1] stays inside the text, since at worst it is the terminator. An
        // unpaired surrogate fails this test and is written as three bytes.
        if (cp >= 0xD800 && cp < 0xDC00 && text[1] >= 0xDC00 && text[1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[1] - 0xDC00);
            ++text;
        }
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    return out;
}
