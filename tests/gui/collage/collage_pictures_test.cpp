// Collages on real pictures: photo scenes and image files fitted, centred,
// ranged and painted, and the finished-collage export.
#include <cstring>
#include <string>

#include "support/collage_fixture.h"
#include "gui/collage/collage_render.h"
#include "host_imagefile.h"
#include "lumoria2/project/collage_references.h"
#include "lumoria2/entry/exports.h"
#include "lumoria2/picture/picture_source.h"
#include "support/pixels.h"

namespace {

// Pixels are words with luma in the top byte, then Cb, Cr and the opacity in the lowest byte. The
// tests shift by 24 to get luma and mask with 0xFF to get opacity.
constexpr uint32_t kRed = 0x515AF0FFu;
constexpr uint32_t kBackground = 0x3C8080FFu;

// Fixture with one collage on a background colour that is neither the default black nor the colour
// of the items, so a pixel tells which of them was painted. Each image a test receives has to be
// freed by it, or TearDown fails.
class CollagePictures : public CollageTest {
protected:
    void SetUp() override {
        CollageTest::SetUp();
        useSquarePixels();
        element = addCollage();
        collage = element->collage;
        collage->background.colour = kBackground;
    }
    void TearDown() override {
        // The base class cleans up first; only then can the count of live images be expected to be
        // 0.
        CollageTest::TearDown();
        EXPECT_EQ(standinLiveImageCount(), 0);
    }

    // The caller takes over the image: fileOf frees it after writing, addPhotoOf passes it on to
    // photoOf.
    static Image* solid(int w, int h, uint32_t word) {
        Image* p = opAllocImage(w, h, IMAGE_FORMAT_YUVA, 0);
        gxSetImage(p, word, 0);
        p->pixelAspect = 1000;
        return p;
    }

    static Element* addPhotoOf(int w, int h, uint32_t word = kRed) { return photoOf(solid(w, h, word), "photo"); }

    // A PNG file of w x h in one colour, and a reference to it.
    ImageFileRef fileOf(int w, int h, uint32_t word, int alpha) {
        // The counter gives each file of a test its own name, so a second call does not overwrite
        // the first file.
        const std::string path = file("file" + std::to_string(files++) + ".png");
        Image* p = solid(w, h, word);
        EXPECT_TRUE(standinWritePng(p, path));
        opFreeImage(p);
        ImageFileRef ref = {};
        // The opacity goes into the reference and not into the PNG, which is written from an
        // opaque colour.
        EXPECT_TRUE(standinImageFileRef(path, alpha, &ref));
        return ref;
    }

    int files = 0;
    Element* element = nullptr;
    Collage* collage = nullptr;
};

// The box is 720 / 3 by 576 / 3, that is 240 x 192. The smaller of the factors 240 / 400 = 0.6 and
// 192 / 300 = 0.64 wins, so the picture becomes 240 x 180.
TEST_F(CollagePictures, PictureItemsAreFittedIntoAThirdOfTheCanvas) {
    Element* photo = addPhotoOf(400, 300);
    CollageItem* p = collageItemNew(collage, ITEM_PICTURE, photo->uid, nullptr);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->source.fillKind, FILL_ELEMENT);
    EXPECT_EQ(p->source.elementId, photo->uid);
    EXPECT_EQ(p->source.fit, FIT_KEEP);
    EXPECT_EQ(p->source.colour, vgRGB2YUV(0xFFFFFFFFu));
    EXPECT_EQ(p->opacity, 255);
    EXPECT_EQ(p->itemWidth, 240);  // 400 x 300 into 240 x 192
    EXPECT_EQ(p->itemHeight, 180);

    // An id that no element has does not make the call fail; the item is still created.
    CollageItem* missing = collageItemNew(collage, ITEM_PICTURE, 424242, nullptr);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->itemWidth, 240);  // no picture: the box stays
    EXPECT_EQ(missing->itemHeight, 192);
}

// The factors are 240 / 200 = 1.2 and 192 / 100 = 1.92, and the smaller gives 240 x 120. The
// opacity of 128 comes from the reference, while a picture item starts at 255.
TEST_F(CollagePictures, FileItemsTakeTheFilesOpacityAndProportions) {
    const ImageFileRef ref = fileOf(200, 100, kRed, 128);
    CollageItem* f = collageItemNew(collage, ITEM_IMAGE_FILE, 0, &ref);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->source.fillKind, FILL_IMAGE_FILE);
    EXPECT_EQ(f->source.imageFileChosen, 1);
    EXPECT_EQ(f->opacity, 128);
    EXPECT_EQ(f->itemWidth, 240);
    EXPECT_EQ(f->itemHeight, 120);
    EXPECT_EQ(std::memcmp(&f->source.imageFile, &ref, sizeof ref), 0);
}

TEST_F(CollagePictures, ImageFilesAreReadWithTheirOpacity) {
    ImageFileRef ref = fileOf(8, 6, kRed, 255);
    EXPECT_EQ(txGetAlpha(&ref), 255);
    // A value above 255 is accepted with result 0 but stored as 255, so callers cannot tell from
    // the result that it was clamped.
    ASSERT_EQ(txSetAlpha(&ref, 300), 0);
    EXPECT_EQ(txGetAlpha(&ref), 255);
    ASSERT_EQ(txSetAlpha(&ref, 51), 0);
    Image* asDecoded = txGetOpImage(&ref, IMAGE_FORMAT_YUVA, 0);
    // The last argument decides about the opacity: with 4 the reference's 51 lands in the pixels,
    // with 0 they keep what was decoded.
    Image* withOpacity = txGetOpImage(&ref, IMAGE_FORMAT_YUVA, 4);
    ASSERT_NE(asDecoded, nullptr);
    ASSERT_NE(withOpacity, nullptr);
    EXPECT_EQ(asDecoded->width, 8);
    EXPECT_EQ(at(asDecoded, 3, 3) & 0xFF, 0xFFu);
    EXPECT_EQ(at(withOpacity, 3, 3) & 0xFF, 51u);
    // Shifting the opacity byte away compares colour alone, which must not change when the opacity
    // is applied.
    EXPECT_EQ(at(withOpacity, 3, 3) >> 8, at(asDecoded, 3, 3) >> 8);
    opFreeImage(asDecoded);
    opFreeImage(withOpacity);

    const ImageFileRef none = {};
    EXPECT_EQ(txGetOpImage(&none, IMAGE_FORMAT_YUVA, 0), nullptr);
    EXPECT_EQ(txGetAlpha(&none), 255);
    ImageFileRef gone = {};
    // A reference can be made for a file that does not exist. The failure appears only on reading,
    // as a null image.
    ASSERT_TRUE(standinImageFileRef(file("missing.png"), 255, &gone));
    EXPECT_EQ(txGetOpImage(&gone, IMAGE_FORMAT_YUVA, 0), nullptr);
    EXPECT_TRUE(standinLogged(7301));
    EXPECT_FALSE(standinImageFileRef(std::string(120, 'x'), 255, &gone));
}

// A kept background covers the canvas with the larger of 720 / 1000 = 0.72 and 576 / 400 = 1.44.
// That makes 1440 x 576 with an excess of 720 x 0; the centre is half the excess, and the offsets
// may run from 0 to all of it.
TEST_F(CollagePictures, BackgroundIsCentredAndRangedByItsPicture) {
    Element* photo = addPhotoOf(1000, 400);
    CollageFill& bg = collage->background;
    bg.fillKind = FILL_ELEMENT;
    bg.elementId = photo->uid;
    bg.fit = FIT_KEEP;
    // Start values that are wrong on both axes, so centring has to write each of them, even the
    // vertical 0.
    bg.offsetX = bg.offsetY = 77;
    // 1000 x 400 fits as 720 x 288 and covers as 1440 x 576.
    collageCentreBackground(element);
    EXPECT_EQ(bg.offsetX, 360);
    EXPECT_EQ(bg.offsetY, 0);
    const OffsetRange keep = collageOffsetRange(element);
    EXPECT_EQ(keep.minimumX, 0);
    EXPECT_EQ(keep.minimumY, 0);
    EXPECT_EQ(keep.maximumX, 720);
    EXPECT_EQ(keep.maximumY, 0);

    bg.fit = FIT_TILE;
    collageCentreBackground(element);
    EXPECT_EQ(bg.offsetX, 0);
    // A tiled background may be shifted by one picture size either way, here 1000 across and 400
    // down.
    const OffsetRange tile = collageOffsetRange(element);
    EXPECT_EQ(tile.minimumX, -1000);
    EXPECT_EQ(tile.minimumY, -400);
    EXPECT_EQ(tile.maximumX, 1000);
    EXPECT_EQ(tile.maximumY, 400);

    // Zoom: 2 x 720 / 1000 = 144 %, 2 x 576 / 400 = 288 %.
    bg.zoom = 200;
    // The smaller of the two limits is the maximum. The call also changes the collage: the zoom of
    // 200 is beyond 144 and is written back as 144.
    const ZoomRange zoom = collageZoomRange(element, 0);
    EXPECT_EQ(zoom.minimum, 25);
    EXPECT_EQ(zoom.maximum, 144);
    EXPECT_EQ(bg.zoom, 144u);

    bg.fillKind = FILL_COLOUR;
    bg.zoom = 900;
    // For a colour there is no picture to limit the zoom, so the range is a fixed 25 to 400. This
    // call leaves the stored 900 alone although it is beyond the range.
    const ZoomRange colour = collageZoomRange(element, 1);
    EXPECT_EQ(colour.minimum, 25);
    EXPECT_EQ(colour.maximum, 400);
    EXPECT_EQ(bg.zoom, 900u);
    const OffsetRange none = collageOffsetRange(element);
    EXPECT_EQ(none.maximumX, 0);
}

// Both items show the same photo. Only the one that keeps proportions gets a new height from its
// width; the stretched one stays at 180.
TEST_F(CollagePictures, RefitTakesTheNewProportionsOfAKeptPicture) {
    Element* photo = addPhotoOf(400, 300);
    CollageItem* kept = collageItemNew(collage, ITEM_PICTURE, photo->uid, nullptr);
    CollageItem* free = collageItemNew(collage, ITEM_PICTURE, photo->uid, nullptr);
    free->source.fit = FIT_STRETCH;
    kept->itemWidth = 301;
    photo->cropWidth = 200;  // now 200 x 300: 2:3
    // The photo's still was fetched when the items were made, before the crop. Dropping the cache
    // makes the refit see the cropped picture and not the old 4:3 one.
    stillCacheFree();
    collagesRefit(photo, "project");
    EXPECT_EQ(kept->itemHeight, 450);  // 301 * 3 / 2 = 451.5 -> 451 -> 450
    EXPECT_EQ(free->itemHeight, 180);
}

// The field is painted at half size, so the 200 x 100 item covers x 130 to 230 and y 119 to 169.
// The point 131, 120 is just inside its corner and 128, 144 just outside its left edge.
TEST_F(CollagePictures, PictureItemShowsItsElementWithItsOpacity) {
    Element* photo = addPhotoOf(64, 64);
    CollageItem* p = collageItemNew(collage, ITEM_PICTURE, photo->uid, nullptr);
    p->centreX = 360;
    p->centreY = 288;
    p->itemWidth = 200;
    p->itemHeight = 100;
    Image* field = collageRender(collage, 360, 288, 0, 0, 2.0, 2.0);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(at(field, 180, 144), kRed);
    EXPECT_EQ(at(field, 131, 120), kRed);
    EXPECT_EQ(at(field, 128, 144), kBackground);
    opFreeImage(field);

    p->opacity = 128;
    field = collageRender(collage, 360, 288, 0, 0, 2.0, 2.0);
    ASSERT_NE(field, nullptr);
    // About half of each luma is mixed: (81 + 60) / 2 = 70, with 1 allowed for rounding.
    EXPECT_NEAR(static_cast<int>(at(field, 180, 144) >> 24), (0x51 + 0x3C) / 2, 1);
    opFreeImage(field);

    // Once the element leaves the project the item is skipped.
    listUnlink(&ElementList, photo);
    listAppend(&DeletedElementList, photo);
    field = collageRender(collage, 360, 288, 0, 0, 2.0, 2.0);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(at(field, 180, 144), kBackground);
    opFreeImage(field);
}

TEST_F(CollagePictures, TurnedItemStandsUpright) {
    CollageItem* a = collageItemNew(collage, ITEM_COLOUR, 0, nullptr);
    a->source.colour = kRed;
    a->centreX = 360;
    a->centreY = 288;
    a->itemWidth = 200;
    a->itemHeight = 100;
    a->angle = 90.0;
    Image* field = collageRender(collage, 360, 288, 0, 0, 2.0, 2.0);
    ASSERT_NE(field, nullptr);
    // 100 x 50 pixels turned: 50 wide, 100 high.
    EXPECT_EQ(at(field, 180, 100), kRed);
    EXPECT_EQ(at(field, 180, 188), kRed);
    // These points lie within the unturned box, x 130 to 230, but outside the turned one, x 155 to
    // 205. They would be red if the angle were ignored.
    EXPECT_EQ(at(field, 140, 144), kBackground);
    EXPECT_EQ(at(field, 220, 144), kBackground);
    opFreeImage(field);
}

// A stretched background reaches the corners of the field whatever the picture's size. If the
// picture cannot be read, painting goes on with the fill's own colour and logs the failure.
TEST_F(CollagePictures, ElementBackgroundFillsTheField) {
    Element* photo = addPhotoOf(90, 72);
    collage->background.fillKind = FILL_ELEMENT;
    collage->background.elementId = photo->uid;
    collage->background.fit = FIT_STRETCH;
    Image* field = collageRender(collage, 360, 288, 0, 0, 2.0, 2.0);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(at(field, 0, 0), kRed);
    EXPECT_EQ(at(field, 359, 287), kRed);
    opFreeImage(field);

    ImageFileRef gone = {};
    ASSERT_TRUE(standinImageFileRef(file("gone.png"), 255, &gone));
    collage->background.fillKind = FILL_IMAGE_FILE;
    collage->background.imageFile = gone;
    // Cleared so that the entry found below can only come from this painting.
    standinClearLog();
    field = collageRender(collage, 360, 288, 0, 0, 2.0, 2.0);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(at(field, 10, 10), kBackground);
    EXPECT_TRUE(standinLogged(9055));
    opFreeImage(field);
}

// Both stamps show the 720 x 576 canvas at an eighth of its size and differ only in the seventh
// argument, so a different pixel can only be due to that one.
TEST_F(CollagePictures, StampOfAnElementLeftOutIsDimmed) {
    Image* included = collagePreview(collage, 90, 72, 8.0, 8.0, 1, 1, nullptr, nullptr);
    Image* left = collagePreview(collage, 90, 72, 8.0, 8.0, 1, 0, nullptr, nullptr);
    ASSERT_NE(included, nullptr);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(at(included, 5, 5), kBackground);
    EXPECT_NE(at(left, 5, 5), kBackground);
    opFreeImage(included);
    opFreeImage(left);
}

// The area keeps its default 240 x 192 around the centre, so 360, 288 lies on it and 20, 20 on the
// background. The frame returned belongs to the caller.
TEST_F(CollagePictures, FinishedCollageIsFittedToTheOutputFrame) {
    CollageItem* a = collageItemNew(collage, ITEM_COLOUR, 0, nullptr);
    a->source.colour = kRed;
    a->centreX = 360;
    a->centreY = 288;
    Image* frame = lumoria2GetFinalCollage(element, 0, 0, 0);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->width, 720);
    EXPECT_EQ(frame->height, 576);
    EXPECT_EQ(at(frame, 360, 288), kRed);
    EXPECT_EQ(at(frame, 20, 20), kBackground);
    opFreeImage(frame);
    // A null element and an element without a collage both give null, not an empty frame.
    EXPECT_EQ(lumoria2GetFinalCollage(nullptr, 0, 0, 0), nullptr);
    EXPECT_EQ(lumoria2GetFinalCollage(addPhotoOf(8, 8), 0, 0, 0), nullptr);
}

}  // namespace
