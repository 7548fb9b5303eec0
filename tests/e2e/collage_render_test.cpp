// A collage element rendered through the exports as the host does: the host
// hands back an element whose collage it keeps, and asks for fields and for
// whether the collage fades or plays videos.
#include <cstdlib>
#include <cstring>

#include "host_gui.h"
#include "host_image.h"
#include "host_list.h"
#include "support/plugin_host.h"
#include "project_records.h"
#include "support/pixels.h"

namespace {

// Renders a one-item collage through the plug-in's exports and checks pixels and query answers.
// SetUp builds the element, the collage and a coloured item that fades in, all as fixture members
// linked by pointer, so a test can change the item and the next call sees it. Rendered images
// belong to the test, which must free them before TearDown counts the live ones.
class CollageExports : public PluginHost {
protected:
    void SetUp() override {
        PluginHost::SetUp();
        element.kind = ELEM_COLLAGE;
        element.uid = 9;
        element.duration = 125;
        element.collage = &collage;
        collage.collageId = 1;
        collage.width = 720;
        collage.height = 576;
        collage.duration = 125;
        collage.background.fillKind = FILL_COLOUR;
        collage.background.colour = kBackground;
        collage.background.fit = FIT_KEEP;
        collage.background.zoom = 100;
        listInit(&collage.items);
        item.itemId = 2;
        item.itemKind = ITEM_COLOUR;
        item.source.fillKind = FILL_COLOUR;
        item.source.colour = kItem;
        item.placed = 1;
        item.centreX = 360;
        item.centreY = 288;
        item.itemWidth = 200;
        item.itemHeight = 100;
        // Full opacity lets the finished fade give exactly kItem, which the pixel test compares
        // without tolerance.
        item.opacity = 255;
        item.fadeInStart = 0;
        item.fadeInLength = 10;  // fields 0 to 20
        listAppend(&collage.items, &item);
    }
    void TearDown() override {
        listUnlink(&collage.items, &item);
        PluginHost::TearDown();
        // Counted after the base class has torn down, so images released there are not taken for
        // leaks.
        EXPECT_EQ(standinLiveImageCount(), 0);
    }

    static constexpr uint32_t kBackground = 0x3C8080FFu;
    static constexpr uint32_t kItem = 0x515AF0FFu;
    Element element = {};
    Collage collage = {};
    CollageItem item = {};
};

TEST_F(CollageExports, FieldsFadeTheItemInOverTheBackground) {
    ASSERT_NE(plugin.getFinalCollage, nullptr);
    // Field 0 is the start of the fade, where the item is still invisible; field 40 lies well past
    // its end at field 20.
    Image* first = plugin.getFinalCollage(&element, 0, 0, 0);
    Image* later = plugin.getFinalCollage(&element, 0, 40, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(later, nullptr);
    const StandinOutputFormat out = standinOutputFormat();
    EXPECT_EQ(first->width, out.width);
    EXPECT_EQ(first->height, out.frameHeight);
    EXPECT_EQ(at(first, out.width / 2, out.frameHeight / 2), kBackground);
    EXPECT_EQ(at(later, out.width / 2, out.frameHeight / 2), kItem);
    // The item spans columns 260 to 460 of the 720 wide collage, so a point near the left edge
    // shows background even after the fade.
    EXPECT_EQ(at(later, 40, out.frameHeight / 2), kBackground);
    opFreeImage(first);
    opFreeImage(later);
}

TEST_F(CollageExports, QueriesAnswerFromTheCollage) {
    EXPECT_EQ(plugin.collageHasFades(&element), 1);
    EXPECT_EQ(plugin.collageHasAnim(&element), 0);  // no videos
    // A fade of length 0 counts as no fade.
    item.fadeInLength = 0;
    EXPECT_EQ(plugin.collageHasFades(&element), 0);
    Element photo = {};
    photo.kind = ELEM_PHOTO;
    EXPECT_EQ(plugin.collageHasFades(&photo), 0);
    EXPECT_EQ(plugin.collageHasAnim(nullptr), 0);
    EXPECT_EQ(plugin.getFinalCollage(&photo, 0, 0, 0), nullptr);
    EXPECT_EQ(plugin.getFinalCollage(nullptr, 0, 0, 0), nullptr);
}

}  // namespace
