// Built into every test program: after the last test, every code logged
// during the run must have words (standin/core/log_texts.cpp), so a new log
// code cannot come without its text.
#include <gtest/gtest.h>

#include <string>

#include "standin/standin.h"

namespace {

class EveryLoggedCodeHasWords : public ::testing::Environment {
public:
    void TearDown() override {
        std::string missing;
        for (const StandinLogEntry& e : standinCodesWithoutText())
            missing += " " + std::to_string(e.code) + " (" + e.module + ")";
        EXPECT_TRUE(missing.empty()) << "logged codes without a text:" << missing;
    }
};

[[maybe_unused]] ::testing::Environment* const kCheck =
    ::testing::AddGlobalTestEnvironment(new EveryLoggedCodeHasWords);

}  // namespace
