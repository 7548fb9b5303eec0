// The one reader of command lines for every command of the tool: a command
// names its options in a table, and the reader walks the arguments in order,
// hands each option its value and each other argument to the command as an
// operand. The readers of the values the commands share are here too.
#pragma once

#include <functional>
#include <span>
#include <string>

struct StandinOutputFormat;

struct CommandOption {
    std::string name;  // "-o", "--field"
    bool takesValue = false;
    // Takes the value (empty for a switch); false refuses it.
    std::function<bool(const std::string& value)> take;
    // The error for a refused value, and for a missing one unless `missing`
    // is given; with neither, a missing value is "NAME needs a value".
    std::string refused = {};
    std::string missing = {};
};

// Why a command line was refused.
struct CommandLineError {
    enum class Fault { None, MissingValue, RefusedValue, UnknownOption, RefusedOperand };
    Fault fault = Fault::None;
    std::string argument;  // the option or operand
    std::string value;     // the refused value
    std::string message;   // the text of the command's error line
};

// Reads `args` in order: an argument that names an option of the table is
// that option (with the next argument as its value when it takes one); any
// other argument beginning with '-' is an unknown option; the rest go to
// `operand`, which returns false to refuse one with `operandRefused` as the
// message. True when every argument was taken; false with `error` otherwise,
// after the options before the refused argument have taken their values.
bool readCommandLine(std::span<const std::string> args, std::span<const CommandOption> options,
                     const std::function<bool(const std::string& operand)>& operand,
                     const std::string& operandRefused, CommandLineError& error);

// An option whose value is kept as given in `target` (the last one counts).
CommandOption textOption(std::string name, std::string& target);
// An operand reader that keeps the first operand in `target` and refuses
// any other while `target` holds one.
std::function<bool(const std::string&)> oneOperand(std::string& target);

// A decimal integer from `low` to `high`, the whole text.
bool readInteger(const std::string& text, long low, long high, int& out);
// `out.size()` decimal integers from `low` to `high`, separated by commas.
bool readIntegers(const std::string& text, long low, long high, std::span<int> out);

// Reads the host's output format WxH[:ASPECT]: a frame of two fields (16 to
// 8192 pixels, an even height) and the pixel aspect in thousandths (100 to
// 10000, 1067 when left out). False for anything else.
bool readOutputFormat(const std::string& text, StandinOutputFormat& format);
// What `--output` says when it refuses a format.
inline constexpr char kOutputFormatRefused[] =
    "--output takes WxH[:ASPECT]: 16 to 8192 pixels, an even height, an aspect of 100 to 10000";
