// Every host header compiles on its own; on 32-bit builds this also checks
// every record layout (the asserts live beside the records).
#include <gtest/gtest.h>

#include "host_gui.h"
#include "host_image.h"
#include "host_list.h"
#include "host_logger.h"
#include "host_main.h"
#include "host_msgq.h"
#include "host_nsl.h"
#include "host_requester.h"
#include "host_res.h"
#include "host_screen.h"
#include "host_text.h"
#include "project_records.h"

namespace {

TEST(RecordLayouts, MembersKeepTheirOrder) {
    // On 32-bit the offsets are asserted exactly; everywhere the element's
    // members must at least follow each other in the documented order.
    EXPECT_LT(offsetof(Element, kind), offsetof(Element, uid));
    EXPECT_LT(offsetof(Element, stamp), offsetof(Element, duration));
    EXPECT_LT(offsetof(Element, fineAngle), offsetof(Element, editRect));
    EXPECT_LT(offsetof(Element, collage), offsetof(Element, cameraPath));
    EXPECT_EQ(offsetof(Element, fineAngle) % 8, 0u);
    EXPECT_EQ(sizeof(GuiMessage), 44u);  // queue messages are 44 bytes on every build
    EXPECT_EQ(sizeof(ActionRecord), 32u);
    EXPECT_EQ(HOST_LAYOUT_32 != 0, sizeof(void*) == 4);
}

}  // namespace
