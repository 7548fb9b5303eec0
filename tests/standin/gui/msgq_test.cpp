// Message queues keep fixed-size messages in order and refuse overflow.
#include <gtest/gtest.h>

#include "standin/gui/msgq.h"
#include "host_gui.h"

namespace {

TEST(MessageQueue, FirstInFirstOutWithinCapacity) {
    MsgQueue* queue = msgQCreate(3, sizeof(GuiMessage), 0);
    ASSERT_NE(queue, nullptr);
    for (int i = 1; i <= 3; ++i) {
        GuiMessage m = {};
        m.type = GUI_MSG_ELEMENT;
        m.event.element = i;
        EXPECT_TRUE(standin::msgQPost(queue, &m));
    }
    GuiMessage extra = {};
    EXPECT_FALSE(standin::msgQPost(queue, &extra));
    EXPECT_EQ(msgQInfoGet(queue), 3);
    for (int i = 1; i <= 3; ++i) {
        GuiMessage m = {};
        ASSERT_TRUE(standin::msgQTake(queue, &m));
        EXPECT_EQ(m.event.element, i);
        // the ring wraps: a freed slot takes a new message
        if (i == 1) {
            EXPECT_TRUE(standin::msgQPost(queue, &extra));
        }
    }
    EXPECT_EQ(msgQInfoGet(queue), 1);
    EXPECT_EQ(msgQDelete(queue), 0);
    EXPECT_EQ(msgQCreate(0, 44, 0), nullptr);
    EXPECT_EQ(msgQInfoGet(nullptr), -1);
}

}  // namespace
