// Reading an operator's preferences back into a transition entry: buffer and
// size change together, or not at all.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "host_image.h"
#include "host_main.h"
#include "lumoria2/output/operator_prefs.h"
#include "standin/standin.h"

namespace {

struct Entry {
    OperatorEntry entry = {};
    Entry(int32_t size) {
        entry.prefsSize = size;
        entry.prefs = size ? std::calloc(1, static_cast<size_t>(size)) : nullptr;
    }
    ~Entry() { std::free(entry.prefs); }
};

TEST(EntryTakeOperatorPrefs, TheOperatorsRecordReplacesTheEntrysOwn) {
    standinReset();
    HostOperator* op = mainLoadOperator("transition/soft_wipe.op", 0);
    ASSERT_NE(op, nullptr);
    const int32_t wanted[2] = {2, 33};
    ASSERT_EQ(opSetPrefs(op, wanted, 8), 0);
    for (int32_t before : {0, 4, 64}) {  // no buffer, a smaller one, a larger one
        SCOPED_TRACE(before);
        Entry e(before);
        ASSERT_EQ(entryTakeOperatorPrefs(&e.entry, op), 0);
        ASSERT_EQ(e.entry.prefsSize, 8);
        EXPECT_EQ(std::memcmp(e.entry.prefs, wanted, 8), 0);
    }
    mainUnloadOperator(op);
}

TEST(EntryTakeOperatorPrefs, WithoutAnOperatorTheEntryStaysAsItWas) {
    standinReset();
    Entry e(4);
    void* old = e.entry.prefs;
    EXPECT_EQ(entryTakeOperatorPrefs(&e.entry, nullptr), -1);
    EXPECT_EQ(e.entry.prefs, old);
    EXPECT_EQ(e.entry.prefsSize, 4);
}

}  // namespace
