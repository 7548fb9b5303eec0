// The reader of the tool's command lines: options in order with their
// values, the errors of each kind of refusal, and the shared value readers.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "command_line.h"
#include "support/output_capture.h"
#include "tool_files.h"
#include "standin/standin.h"

namespace {

using Fault = CommandLineError::Fault;

// A small command: --n takes 0..9, --name any text, --flag none, --size
// nothing, and one operand.
struct Command {
    std::vector<std::string> taken;  // "option=value" and "operand" in the order read
    CommandLineError error;
    bool read(const std::vector<std::string>& args) {
        int n = 0;
        const CommandOption options[] = {
            {"--n", true,
             [&](const std::string& v) {
                 // Recorded before the check, so a refused value shows up in taken as well.
                 taken.push_back("--n=" + v);
                 return readInteger(v, 0, 9, n);
             },
             "--n takes 0 to 9"},
            {"--name", true,
             [&](const std::string& v) {
                 taken.push_back("--name=" + v);
                 return true;
             }},
            {"--flag", false,
             [&](const std::string& v) {
                 taken.push_back("--flag=" + v);
                 return true;
             }},
            {"--size", true,
             [&](const std::string& v) {
                 taken.push_back("--size=" + v);
                 // Refuses whatever it is given, so that this option can show its two texts apart:
                 // one for a bad value, one for a missing value.
                 return false;
             },
             "--size takes WxH", "--size needs a value"},
        };
        auto operand = [&](const std::string& a) {
            // rfind at position 0 can match only at the start, which makes this a prefix test. An
            // operand straight after another is refused before it is recorded.
            if (!taken.empty() && taken.back().rfind("operand", 0) == 0) return false;
            taken.push_back("operand " + a);
            return true;
        };
        return readCommandLine(args, options, operand, "one file only", error);
    }
};

TEST(CommandLine, OptionsTakeTheirValuesInOrder) {
    Command c;
    // The options and the operand are mixed and --n comes twice, to show that nothing is regrouped
    // or merged. --flag has no value, yet its handler is called, with an empty string.
    ASSERT_TRUE(c.read({"--n", "3", "file", "--flag", "--name", "-x", "--n", "4"}));
    const std::vector<std::string> want = {"--n=3", "operand file", "--flag=", "--name=-x", "--n=4"};
    EXPECT_EQ(c.taken, want);  // a value may begin with '-'
    EXPECT_EQ(c.error.fault, Fault::None);
}

TEST(CommandLine, EachRefusalSaysWhatAndStopsThere) {
    // In the row with --n 12, the first --n leaves one entry, then 12 is recorded and refused as
    // above 9. That makes two entries, and --name after it is never read.
    const struct {
        std::vector<std::string> args;
        Fault fault;
        std::string argument, value, message;
        size_t taken;  // arguments taken before the refusal
    } cases[] = {
        {{"--name"}, Fault::MissingValue, "--name", "", "--name needs a value", 0},
        {{"--n"}, Fault::MissingValue, "--n", "", "--n takes 0 to 9", 0},  // the refusal text serves both
        {{"--size"}, Fault::MissingValue, "--size", "", "--size needs a value", 0},
        {{"--size", "big"}, Fault::RefusedValue, "--size", "big", "--size takes WxH", 0},
        {{"--n", "1", "--n", "12", "--name", "a"}, Fault::RefusedValue, "--n", "12", "--n takes 0 to 9", 1},
        {{"a", "--bogus", "b"}, Fault::UnknownOption, "--bogus", "", "unknown option --bogus", 1},
        {{"-"}, Fault::UnknownOption, "-", "", "unknown option -", 0},
        {{"a", "b", "--bogus"}, Fault::RefusedOperand, "b", "", "one file only", 1},
    };
    for (const auto& k : cases) {
        // A new command for each row, so that entries and errors do not carry over.
        Command c;
        EXPECT_FALSE(c.read(k.args)) << k.message;
        EXPECT_EQ(c.error.fault, k.fault) << k.message;
        EXPECT_EQ(c.error.argument, k.argument) << k.message;
        EXPECT_EQ(c.error.value, k.value) << k.message;
        EXPECT_EQ(c.error.message, k.message);
        // A refused value was handed over before it was refused.
        EXPECT_EQ(c.taken.size(), k.taken + (k.fault == Fault::RefusedValue ? 1 : 0)) << k.message;
    }
}

// The list must hold exactly as many numbers as the array, three here, so both 1,2 and 1,2,3,4 are
// refused. The limits belong to the range: 10 passes, 11 and -11 do not.
TEST(CommandLine, IntegerListsAreWholeAndInRange) {
    const struct {
        const char* text;
        bool ok;
        // Compared only for accepted rows; the 0 in the others is a filler.
        int last;
    } cases[] = {{"1,-2,3", true, 3},  {"1,2", false, 0},    {"1,2,3,", false, 0}, {"1,2,3,4", false, 0},
                 {"1,,3", false, 0},   {"1,2,10", true, 10}, {"1,2,11", false, 0}, {"1,2,-11", false, 0},
                 {"a,2,3", false, 0}, {"", false, 0}};
    for (const auto& c : cases) {
        int out[3] = {};
        EXPECT_EQ(readIntegers(c.text, -10, 10, out), c.ok) << c.text;
        if (c.ok) {
            // Every accepted row begins with 1, so the first number needs no column of its own.
            EXPECT_EQ(out[0], 1) << c.text;
            EXPECT_EQ(out[2], c.last) << c.text;
        }
    }
    int one = 0;
    EXPECT_TRUE(readInteger("7", 1, 7, one));
    EXPECT_EQ(one, 7);
    // The whole text has to be a number; digits followed by anything else are refused.
    EXPECT_FALSE(readInteger("7x", 1, 7, one));
    EXPECT_FALSE(readInteger("0", 1, 7, one));
}

// The accepted rows reach down to 16x16:100 and up to 8192x8192:10000, while 15, 8193 and 99, one
// step outside, are refused. Without an aspect the reader fills in 1067, but a colon with nothing
// after it is an error.
TEST(CommandLine, OutputFormatIsAFrameOfTwoFieldsAndAnAspect) {
    const struct {
        const char* text;
        bool ok;
        StandinOutputFormat want;
    } cases[] = {
        {"720x576", true, {720, 576, 1067}},  {"16x16:100", true, {16, 16, 100}},
        {"8192x8192:10000", true, {8192, 8192, 10000}},
        {"720x577", false, {}},  // a frame of two fields has an even height
        {"15x16", false, {}},    {"8193x576", false, {}},   {"720x576:99", false, {}},
        {"720x576:", false, {}}, {"720:1000x576", false, {}}, {"720", false, {}},
        {"720x576x2", false, {}},
    };
    for (const auto& c : cases) {
        // Start values that no accepted row gives, so a reader that writes before it refuses is
        // caught.
        StandinOutputFormat f = {1, 2, 3};
        ASSERT_EQ(readOutputFormat(c.text, f), c.ok) << c.text;
        const StandinOutputFormat want = c.ok ? c.want : StandinOutputFormat{1, 2, 3};  // untouched when refused
        EXPECT_EQ(f.width, want.width) << c.text;
        EXPECT_EQ(f.frameHeight, want.frameHeight) << c.text;
        EXPECT_EQ(f.pixelAspect, want.pixelAspect) << c.text;
    }
}

}  // namespace

TEST(CommandLine, NoExceptionLeavesACommand) {
    struct Case {
        // The throwing lambdas spell out their int result, because a body that only throws would
        // be deduced as void and would not fit this type.
        std::function<int()> command;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {[] { return 3; }, 3, ""},
        {[]() -> int { throw std::bad_alloc(); }, 1, "tool: out of memory\n"},
        {[]() -> int { throw std::length_error("too long a thing"); }, 1, "tool: too long a thing\n"},
    };
    // The command's own status passes through with nothing written, while an exception turns into
    // status 1 and a line that begins with the tool's name. Running out of memory has a text of
    // its own; the other exception is reported by its message.
    for (const Case& c : cases) {
        // Opened anew for each case, so the text compared below is that case's output alone.
        Capture err;
        EXPECT_EQ(runGuarded("tool", c.command, err.file()), c.status);
        // text() flushes the stream before it reads, so the message is complete although the
        // stream is still open.
        EXPECT_EQ(err.text(), c.says);
    }
}
