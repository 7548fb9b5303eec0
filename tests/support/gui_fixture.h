// Shared set-up of the GUI toolkit tests: a fresh stand-in, small helpers for
// texts, list items and screen pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "host_gui.h"
#include "host_list.h"
#include "host_msgq.h"
#include "host_requester.h"
#include "standin/gui/toolkit.h"
#include "standin/standin.h"
#include "list_free.h"

namespace guitest {

inline const xchar* x(const char16_t* s) { return reinterpret_cast<const xchar*>(s); }
inline std::u16string text(const xchar* s) { return s ? reinterpret_cast<const char16_t*>(s) : u""; }

// A zeroed list item as the plug-in makes them; the list or the toolkit frees it.
inline ListItem* newItem(int32_t flags, const char16_t* label, int32_t userValue) {
    auto* item = static_cast<ListItem*>(std::calloc(1, sizeof(ListItem)));
    item->flags = flags;
    item->text = x(label);
    item->userValue = userValue;
    return item;
}

inline void freeItems(HostList& list) { common::listFreeAll(&list); }

class Gui : public ::testing::Test {
protected:
    void SetUp() override {
        standinReset();
        standinSetLogLevel(0);
        listInit(&items);
    }
    void TearDown() override {
        closeWindow();
        if (queue) msgQDelete(queue);
        freeItems(items);
        standinReset();
    }
    // Opens a window of w x h with its own queue.
    VgPanel* openWindow(int w, int h, int style = 0, const char16_t* title = u"Test") {
        queue = msgQCreate(100, sizeof(GuiMessage), 0);
        record = RequestRecord{};
        record.width = static_cast<int16_t>(w);
        record.height = static_cast<int16_t>(h);
        record.queue = queue;
        record.style = style;
        record.title = x(title);
        EXPECT_EQ(vreqCreateRequest(&record), 0);
        return record.panel;
    }
    void closeWindow() {
        if (record.panel) vreqDeleteRequest(&record);
    }
    GuiMessage receive() {
        GuiMessage m = {};
        EXPECT_EQ(vgMsgQReceive(queue, &m, -1), 44);
        return m;
    }
    // Every screen pixel, for before/after comparisons.
    static std::vector<uint32_t> grab() {
        std::vector<uint32_t> out;
        for (int yy = 0; yy < vgGetScreenHeight(); ++yy)
            for (int xx = 0; xx < vgGetScreenWidth(); ++xx) out.push_back(standinScreenPixel(xx, yy));
        return out;
    }

    MsgQueue* queue = nullptr;
    RequestRecord record = {};
    HostList items = {};
};

}  // namespace guitest
