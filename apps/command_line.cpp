/*
 * Turns a command's arguments into calls on its option table and checks the number texts those
 * calls receive. readCommandLine makes one forward pass and stops at the first refusal, leaving an
 * error record for the caller. The callables built by textOption and oneOperand hold references,
 * so the strings they fill must outlive the table and the pass. readInteger and readOutputFormat
 * both rest on readIntegers, which does the parsing.
 */
#include "command_line.h"

#include <cstdlib>
#include <utility>

#include "standin/standin.h"

bool readCommandLine(std::span<const std::string> args, std::span<const CommandOption> options,
                     const std::function<bool(const std::string& operand)>& operand,
                     const std::string& operandRefused, CommandLineError& error) {
    using Fault = CommandLineError::Fault;
    auto fail = [&](Fault fault, const std::string& argument, std::string message) {
        error = {fault, argument, {}, std::move(message)};
        return false;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const CommandOption* option = nullptr;
        // The search runs on after a match, so of two entries with one name the later wins;
        // options a caller appends can replace earlier ones.
        for (const CommandOption& o : options)
            if (o.name == a) option = &o;
        if (!option) {
            // A lone "-" counts as an unknown option, while an empty argument goes on to the
            // operand reader.
            if (!a.empty() && a[0] == '-') return fail(Fault::UnknownOption, a, "unknown option " + a);
            if (!operand(a)) return fail(Fault::RefusedOperand, a, operandRefused);
            continue;
        }
        if (!option->takesValue) {
            option->take({});
            continue;
        }
        if (i + 1 >= args.size()) {
            const std::string& missing = !option->missing.empty() ? option->missing : option->refused;
            return fail(Fault::MissingValue, a, !missing.empty() ? missing : a + " needs a value");
        }
        // The next argument is taken whatever it looks like, so a value may begin with '-'; the
        // increment keeps the loop from reading it again.
        const std::string& value = args[++i];
        if (!option->take(value)) {
            // fail replaces the whole record with an empty value, so the value is stored after it.
            fail(Fault::RefusedValue, a, !option->refused.empty() ? option->refused : a + " needs a value");
            error.value = value;
            return false;
        }
    }
    error = {};
    return true;
}

CommandOption textOption(std::string name, std::string& target) {
    return {std::move(name), true, [&target](const std::string& v) {
                target = v;
                return true;
            }};
}

std::function<bool(const std::string&)> oneOperand(std::string& target) {
    return [&target](const std::string& operand) {
        // An empty operand is accepted but leaves the target empty, so another may still follow.
        if (!target.empty()) return false;
        target = operand;
        return true;
    };
}

bool readInteger(const std::string& text, long low, long high, int& out) {
    return readIntegers(text, low, high, std::span<int>(&out, 1));
}

bool readIntegers(const std::string& text, long low, long high, std::span<int> out) {
    const char* p = text.c_str();
    for (size_t i = 0; i < out.size(); ++i) {
        char* end = nullptr;
        const long v = std::strtol(p, &end, 10);
        // end == p means no digits were found. A number too big for long comes back as the nearest
        // long limit, which the range test refuses when the bounds are narrower.
        if (end == p || v < low || v > high) return false;
        out[i] = static_cast<int>(v);
        p = end;
        if (i + 1 < out.size()) {
            if (*p != ',') return false;
            ++p;
        }
    }
    // Leftover text refuses the whole: "1,2,3" read into two integers stops at the second comma.
    // Entries already parsed stay written in out.
    return *p == 0;
}

bool readOutputFormat(const std::string& text, StandinOutputFormat& format) {
    const size_t x = text.find('x'), colon = text.find(':');
    if (x == std::string::npos || (colon != std::string::npos && colon < x)) return false;
    int width = 0, height = 0, aspect = 1067;
    if (!readInteger(text.substr(0, x), -32768, 32767, width)) return false;
    // For "720x576:1067" x is 3 and colon is 7, so the height is the 3 characters from position 4.
    // Without a colon the rest of the text is the height.
    if (!readInteger(text.substr(x + 1, colon == std::string::npos ? std::string::npos : colon - x - 1), -32768,
                     32767, height))
        return false;
    if (colon != std::string::npos && !readInteger(text.substr(colon + 1), -32768, 32767, aspect)) return false;
    if (width < 16 || width > 8192 || height < 16 || height > 8192 || height % 2 || aspect < 100 || aspect > 10000)
        return false;
    format = {width, height, aspect};
    return true;
}
