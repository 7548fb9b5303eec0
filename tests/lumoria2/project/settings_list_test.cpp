// The transitions list of the settings dialogs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host_gui.h"
#include "host_msgq.h"
#include "host_requester.h"
#include "host_res.h"
#include "lumoria2/project/settings_list.h"
#include "lumoria2/project/show_settings.h"
#include "lumoria2/entry/startup.h"
#include "standin/standin.h"
#include "list_free.h"

namespace {

// Checks how showTransitionList turns the transitions and jingle title held in the global
// showSettings into lines of a list view. The fixture opens a request, puts a view over its own
// list on the panel, and loads the image catalogue. A test fills showSettings, makes the call,
// then compares what shown() reads back from that list.
class TransitionList : public ::testing::Test {
protected:
    void SetUp() override {
        standinReset();
        standinSetLogLevel(0);
        resetSettings();
        listInit(&lines);
        queue = msgQCreate(100, sizeof(GuiMessage), 0);
        record.width = 400;
        record.height = 300;
        record.queue = queue;
        ASSERT_EQ(vreqCreateRequest(&record), 0);
        view = vgAddListview(record.panel, 10, 10, 300, 200, &lines, 0, nullptr);
        ASSERT_NE(view, 0);
        imageCatalogue = resLoadImages("lumoria2");
        ASSERT_NE(imageCatalogue, nullptr);
    }
    void TearDown() override {
        // The request goes first, since its record points at the queue and its view was built over
        // the list freed below.
        vreqDeleteRequest(&record);
        msgQDelete(queue);
        common::listFreeAll(&lines);
        resFreeImages(imageCatalogue);
        imageCatalogue = nullptr;
        resetSettings();
        standinReset();
    }

    void addTransition(const char* name) {
        // Zeroed memory leaves each field but the name at zero or null.
        auto* entry = static_cast<OperatorEntry*>(std::calloc(1, sizeof(OperatorEntry)));
        entry->operatorName = strdup(name);
        listAppend(&showSettings.transitionList, entry);
    }

    struct Line {
        int32_t flags;
        std::string text;
        // True only for a line whose image is picture 34 of the catalogue. The null test in
        // shown() keeps a line without an image from matching if that lookup gives null.
        bool jingleIcon;
        bool operator==(const Line&) const = default;
    };
    std::vector<Line> shown() const {
        std::vector<Line> out;
        for (auto* l = static_cast<const ListItem*>(listFirst(&lines)); l; l = static_cast<const ListItem*>(listNext(l)))
            out.push_back({l->flags, standinFromText(l->text), l->image && l->image == resGetImage(imageCatalogue, 34)});
        return out;
    }

    HostList lines = {};
    MsgQueue* queue = nullptr;
    RequestRecord record = {};
    VgElement view = 0;
};

TEST_F(TransitionList, OneLinePerTransitionThenASeparatorThenTheJingle) {
    addTransition("transition/soft_wipe.op");
    addTransition("transition/cross.op");
    showSettings.jingleTitle = static_cast<xchar*>(std::calloc(5, sizeof(xchar)));
    // Eight bytes are the four 16-bit units of "Bell"; the fifth unit, zeroed by calloc, ends the
    // string.
    std::memcpy(showSettings.jingleTitle, u"Bell", 8);
    ASSERT_EQ(showTransitionList(record.panel, view), 0);
    // "transition/soft_wipe.op" loses its folder and extension, the underscore becomes a space and
    // the first letter a capital.
    EXPECT_EQ(shown(), (std::vector<Line>{{LIST_ITEM_LINE, "Soft wipe", false},
                                          {LIST_ITEM_LINE, "Cross", false},
                                          {LIST_ITEM_SEPARATOR, "", false},
                                          {LIST_ITEM_LINE_IMAGE, "Bell", true}}));
    EXPECT_EQ(vgGetElementInfo(record.panel, view, INFO_LINE_COUNT), 4);
    EXPECT_EQ(standinLogCodes(), std::vector<int>{});
}

TEST_F(TransitionList, WithoutJingleOnlyTheSeparatorFollows) {
    addTransition("transition/cross.op");
    ASSERT_EQ(showTransitionList(record.panel, view), 0);
    EXPECT_EQ(shown(), (std::vector<Line>{{LIST_ITEM_LINE, "Cross", false}, {LIST_ITEM_SEPARATOR, "", false}}));
}

TEST_F(TransitionList, AViewThatTakesNoLinesIsLogged) {
    addTransition("transition/cross.op");
    // View 0 stands for no view, so the call fails and the fixture's list stays empty.
    EXPECT_EQ(showTransitionList(record.panel, 0), -1);
    EXPECT_EQ(standinLogCodes(), std::vector<int>{1317});
    EXPECT_EQ(listCount(&lines), 0);
}

}  // namespace
