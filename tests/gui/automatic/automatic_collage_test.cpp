// Automatic collages: the places of 1 to 9 pictures as exact centres and
// sizes, what the new element stores, and the rendered collage showing each
// picture at its place.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <vector>

#include "support/collage_fixture.h"
#include "support/pixels.h"
#include "gui/automatic/automatic_collage.h"
#include "gui/collage/collage_render.h"

namespace {

class AutomaticCollage : public CollageTest {
protected:
    void TearDown() override {
        if (made) {
            collageFree(made->collage);
            std::free(made);
        }
        CollageTest::TearDown();
    }

    // `count` photos of 200 x 100, each of its own colour; their uids, zero-terminated.
    std::vector<int32_t> photos(int count) {
        std::vector<int32_t> uids;
        for (int i = 0; i < count; ++i) {
            Image* picture = opAllocImage(200, 100, IMAGE_FORMAT_YUVA, 0);
            gxSetImage(picture, colour(i), 0);
            uids.push_back(photoOf(picture, "photo")->uid);
        }
        uids.push_back(0);
        return uids;
    }
    static uint32_t colour(int i) { return 0x308080FFu + static_cast<uint32_t>(i) * 0x12000000u; }

    struct Place {
        int x, y, width, height;
        bool operator==(const Place&) const = default;
    };
    // The places of the made collage's items, by the uid they show.
    std::map<int32_t, Place> places() const {
        std::map<int32_t, Place> out;
        for (auto* i = static_cast<CollageItem*>(listFirst(&made->collage->items)); i;
             i = static_cast<CollageItem*>(listNext(i)))
            out[i->source.elementId] = {i->centreX, i->centreY, i->itemWidth, i->itemHeight};
        return out;
    }

    Element* made = nullptr;
};

struct LayoutCase {
    int count;
    std::vector<std::array<int, 2>> centres;  // in picture order
    int width, height;                        // each picture fitted into its box
};

class AutomaticCollageLayouts : public AutomaticCollage, public ::testing::WithParamInterface<LayoutCase> {};

// On 720 x 576 square pixels: boxes of a third (240 x 192) up to four
// pictures, a quarter (180 x 144) from five; a 2:1 picture fills the box width.
TEST_P(AutomaticCollageLayouts, PlacesEachPictureRowByRow) {
    useSquarePixels();
    const LayoutCase& c = GetParam();
    const std::vector<int32_t> uids = photos(c.count);
    CollageItem* first = nullptr;
    made = automaticCollageElement(720, 576, 250, uids.data(), &first);
    ASSERT_NE(made, nullptr);
    const std::map<int32_t, Place> got = places();
    ASSERT_EQ(got.size(), static_cast<size_t>(c.count));
    for (int i = 0; i < c.count; ++i) {
        const auto [x, y] = c.centres[static_cast<size_t>(i)];
        EXPECT_EQ(got.at(uids[static_cast<size_t>(i)]), (Place{x, y, c.width, c.height})) << "picture " << i;
    }
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->source.elementId, uids[0]);
    EXPECT_EQ(first->placed, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, AutomaticCollageLayouts,
    ::testing::Values(LayoutCase{1, {{360, 288}}, 240, 120},
                      LayoutCase{2, {{200, 288}, {520, 288}}, 240, 120},
                      LayoutCase{5, {{135, 160}, {360, 160}, {585, 160}, {135, 416}, {360, 416}}, 180, 90},
                      LayoutCase{9,
                                 {{135, 108}, {360, 108}, {585, 108}, {135, 288}, {360, 288}, {585, 288},
                                  {135, 468}, {360, 468}, {585, 468}},
                                 180, 90}),
    [](const auto& info) { return std::to_string(info.param.count) + "Pictures"; });

TEST_F(AutomaticCollage, TheNewElementHasTheChosenSizeAndLength) {
    made = automaticCollageElement(1000, 600, 375, nullptr, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->kind, ELEM_COLLAGE);
    EXPECT_EQ(made->avRecord, 0);
    EXPECT_EQ(made->duration, 375);
    EXPECT_EQ((std::array<int, 4>{made->sourceWidth, made->sourceHeight, made->cropWidth, made->cropHeight}),
              (std::array<int, 4>{1000, 600, 1000, 600}));
    ASSERT_NE(made->collage, nullptr);
    EXPECT_EQ(made->collage->width, 1000);
    EXPECT_EQ(made->collage->height, 600);
    EXPECT_EQ(made->collage->duration, 375);
    EXPECT_EQ(made->collage->background.colour, vgRGB2YUV(255));
    EXPECT_EQ(listCount(&made->collage->items), 0);
}

// A picture that cannot be had keeps its box, made even (1000 / 3 = 333 gives 332).
TEST_F(AutomaticCollage, APictureThatCannotBeHadKeepsItsEvenBox) {
    Element* gone = newElement(ELEM_PHOTO);
    const int32_t uids[] = {gone->uid, 0};
    made = automaticCollageElement(1000, 600, 125, uids, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(places().at(gone->uid), (Place{500, 300, 332, 200}));
}

TEST_F(AutomaticCollage, TakesOnlyTheFirstNinePictures) {
    useSquarePixels();
    std::vector<int32_t> uids = photos(10);
    made = automaticCollageElement(720, 576, 125, uids.data(), nullptr);
    ASSERT_NE(made, nullptr);
    const std::map<int32_t, Place> got = places();
    EXPECT_EQ(got.size(), 9u);
    EXPECT_EQ(got.count(uids[9]), 0u);
}

// The rendered collage shows each picture at its centre on the background.
TEST_F(AutomaticCollage, RendersThePicturesInPlace) {
    useSquarePixels();
    const std::vector<int32_t> uids = photos(5);
    made = automaticCollageElement(720, 576, 125, uids.data(), nullptr);
    ASSERT_NE(made, nullptr);
    Image* frame = collageRender(made->collage, 720, 576, 0, 0, 1.0, 1.0);
    ASSERT_NE(frame, nullptr);
    const std::map<int32_t, Place> got = places();
    for (int i = 0; i < 5; ++i) {
        const Place& p = got.at(uids[static_cast<size_t>(i)]);
        EXPECT_EQ(luma(frame, p.x, p.y), static_cast<int>(colour(i) >> 24)) << "picture " << i;
        // Inside the picture near its left edge, and just outside its box.
        EXPECT_EQ(luma(frame, p.x - p.width / 2 + 2, p.y), static_cast<int>(colour(i) >> 24)) << "picture " << i;
        EXPECT_EQ(at(frame, p.x, p.y - p.height / 2 - 3), vgRGB2YUV(255)) << "picture " << i;
    }
    EXPECT_EQ(at(frame, 2, 2), vgRGB2YUV(255));
    opFreeImage(frame);
}

}  // namespace
