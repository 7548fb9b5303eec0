// Pictures of picture items prepared at their output size, checked against
// the full-size chain (crop, quarter turn, levels, mirror, fine angle, then
// scaling), and the pictures kept between fields: what they are keyed by,
// when they are dropped and how much they hold.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/collage_fixture.h"
#include "gui/collage/collage_render.h"
#include "gui/collage/collage_sources.h"
#include "host_imagefile.h"
#include "lumoria2/picture/picture_source.h"
#include "support/pixels.h"

namespace {

struct Difference {
    int largest = 0;     // in any byte
    double mean = 0.0;   // over every byte
};

Difference compare(Image* a, Image* b) {
    Difference d;
    const size_t n = static_cast<size_t>(a->width) * a->height;
    const auto* p = words(a);
    const auto* q = words(b);
    double sum = 0;
    for (size_t i = 0; i < n; ++i)
        for (int shift = 0; shift < 32; shift += 8) {
            const int diff = std::abs(static_cast<int>((p[i] >> shift) & 0xFF) - static_cast<int>((q[i] >> shift) & 0xFF));
            d.largest = std::max(d.largest, diff);
            sum += diff;
        }
    d.mean = sum / (4.0 * n);
    return d;
}

class CollagePrepared : public CollageTest {
protected:
    void SetUp() override {
        CollageTest::SetUp();
        useSquarePixels();
        collagePictureCacheFree();
        collage = addCollage()->collage;
    }
    void TearDown() override {
        CollageTest::TearDown();
        collagePictureCacheFree();
        EXPECT_EQ(standinLiveImageCount(), 0);
    }

    // A photo whose every part tells where it came from: luma rises to the
    // right, Cb downwards, with a checked patch near the top left corner and
    // alternating rows along the bottom, with values beyond the legal range
    // unless `legal` (the levels clamp them, so that a picture within the
    // range is the one that neutral levels leave as it is).
    Element* addPatternedPhoto(int w, int h, bool legal = false) {
        Image* p = opAllocImage(w, h, IMAGE_FORMAT_YUVA, 0);
        p->pixelAspect = 1000;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint32_t luma = 20 + 200 * x / w, cb = 30 + 190 * y / h, cr = 128 + (x + y) % 40;
                if (x < w / 4 && y < h / 4 && ((x / 8 + y / 8) & 1)) luma = 230;
                if (y > h - h / 10) luma = legal ? ((x & 1) ? 235 : 16) : ((x & 1) ? 250 : 4);
                at(p, x, y) = (luma << 24) | (cb << 16) | (cr << 8) | 0xFF;
            }
        return photoOf(p, "pattern");
    }

    CollageItem* addItem(Element* photo, int w, int h) {
        CollageItem* item = placeItem(collage, ITEM_PICTURE, 360, 288, photo->uid);
        item->itemWidth = static_cast<int16_t>(w);
        item->itemHeight = static_cast<int16_t>(h);
        return item;
    }

    Image* render() { return collageRender(collage, 720, 576, 0, 0, 1.0, 1.0); }
    Image* preview() { return collagePreview(collage, 720, 576, 1.0, 1.0, 0, 1, nullptr, nullptr); }

    Collage* collage = nullptr;
};

struct Adjustment {
    const char* name;
    int16_t cropX, cropY, cropWidth, cropHeight;  // 0 width: the whole picture
    int16_t rotation;
    int32_t mirror;
    int32_t brightness, contrast, saturation, gamma;
    double fineAngle;
};

// Prepared at output size and made the slow way the pictures agree: exactly
// up to the scaler's rounding, except for the fine angle, which turns a
// picture of about the output size instead of the full-size one. Tolerances:
// at most 2 in any byte without a fine angle (1 is seen); with one, a mean
// of 1.0 per byte and at most 64 in a byte (0.55 and 45 are seen: the
// bilinear turn of the small picture softens the checked patch and the
// alternating bottom rows differently). When the item is larger than the
// crop the turn happens at full size and the pictures agree as without one.
TEST_F(CollagePrepared, PreparedPicturesMatchTheFullSizeChain) {
    const Adjustment cases[] = {
        {"plain", 0, 0, 0, 0, 0, 0, 100, 100, 100, 0, 0.0},
        {"crop", 120, 60, 500, 330, 0, 0, 100, 100, 100, 0, 0.0},
        {"crop beyond the picture", -40, 300, 2000, 900, 0, 0, 100, 100, 100, 0, 0.0},
        {"quarter 90", 0, 0, 0, 0, 90, 0, 100, 100, 100, 0, 0.0},
        {"quarter 180", 0, 0, 0, 0, 180, 0, 100, 100, 100, 0, 0.0},
        {"quarter 270 cropped", 40, 20, 600, 380, 270, 0, 100, 100, 100, 0, 0.0},
        {"mirror", 0, 0, 0, 0, 0, 1, 100, 100, 100, 0, 0.0},
        {"mirror turned 90", 10, 10, 700, 400, 90, 1, 100, 100, 100, 0, 0.0},
        {"levels", 0, 0, 0, 0, 0, 0, 120, 140, 70, 30, 0.0},
        {"levels cropped", 200, 100, 400, 300, 0, 0, 80, 60, 150, -40, 0.0},
        {"fine angle", 0, 0, 0, 0, 0, 0, 100, 100, 100, 0, 7.5},
        {"everything", 30, 40, 640, 400, 90, 1, 110, 120, 90, 10, -12.0},
    };
    for (const bool legal : {false, true})
    for (const Adjustment& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << (legal ? ", within the legal range" : ""));
        stillCacheFree();
        Element* photo = addPatternedPhoto(800, 480, legal);
        if (c.cropWidth) {
            photo->cropX = c.cropX;
            photo->cropY = c.cropY;
            photo->cropWidth = c.cropWidth;
            photo->cropHeight = c.cropHeight;
        }
        photo->rotation = c.rotation;
        photo->mirror = c.mirror;
        photo->brightness = c.brightness;
        photo->contrast = c.contrast;
        photo->saturation = c.saturation;
        photo->gamma = c.gamma;
        photo->fineAngle = c.fineAngle;
        for (const int field : {0, -1}) {
            for (const auto& [w, h] : {std::pair{240, 180}, {180, 240}, {1000, 700}}) {
                SCOPED_TRACE(testing::Message() << "field " << field << ", " << w << " x " << h);
                collagePictureCacheFree();  // prepared here, not copied from the store
                Image* fast = collageItemPicture(photo, field, w, h);
                Image* slow = collageItemPictureReference(photo, field, w, h);
                ASSERT_NE(fast, nullptr);
                ASSERT_NE(slow, nullptr);
                ASSERT_EQ(fast->width, w);
                ASSERT_EQ(fast->height, h);
                ASSERT_EQ(slow->width, w);
                ASSERT_EQ(slow->height, h);
                EXPECT_EQ(fast->pixelAspect, 1000);
                const Difference d = compare(fast, slow);
                if (c.fineAngle == 0.0) {
                    EXPECT_LE(d.largest, 2);
                } else {
                    EXPECT_LE(d.mean, 1.0);
                    EXPECT_LE(d.largest, 64);
                }
                opFreeImage(fast);
                opFreeImage(slow);
            }
        }
    }
}

// A wrong turn or a mirror left out is far outside the tolerance above.
TEST_F(CollagePrepared, ComparisonSeesAWrongTurnOrMirror) {
    Element* photo = addPatternedPhoto(800, 480);
    Image* plain = collageItemPictureReference(photo, 0, 240, 240);
    photo->mirror = 1;
    Image* mirrored = collageItemPicture(photo, 0, 240, 240);
    photo->mirror = 0;
    photo->rotation = 180;
    Image* half = collageItemPicture(photo, 0, 240, 240);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(mirrored, nullptr);
    ASSERT_NE(half, nullptr);
    EXPECT_GT(compare(plain, mirrored).mean, 10.0);
    EXPECT_GT(compare(plain, half).mean, 10.0);
    EXPECT_GT(compare(mirrored, half).mean, 10.0);
    for (Image* p : {plain, mirrored, half}) opFreeImage(p);
}

// Later fields copy the kept picture: the photo is fetched once, every field
// is the same as the first, and a kept picture is no host image.
TEST_F(CollagePrepared, LaterFieldsReuseThePreparedPicture) {
    Element* photo = addPatternedPhoto(800, 480);
    photo->brightness = 120;
    photo->rotation = 90;
    CollageItem* item = addItem(photo, 300, 200);
    item->frameOn = 1;
    item->shadowOn = 1;
    item->angle = 10.0;
    const int images = standinLiveImageCount();
    Image* first = render();
    const int fetches = standinPhotoFetches();
    Image* second = render();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(standinPhotoFetches(), fetches);
    EXPECT_TRUE(samePixels(first, second));
    EXPECT_GT(collagePictureCacheCount(), 0);
    opFreeImage(first);
    opFreeImage(second);
    EXPECT_EQ(standinLiveImageCount(), images);

    // The still painter shares the photo's prepared picture.
    Image* still = preview();
    ASSERT_NE(still, nullptr);
    EXPECT_EQ(standinPhotoFetches(), fetches);
    opFreeImage(still);
}

// Whatever changes, a painter with kept pictures paints what one without
// them paints: every change of the element, the item or the painting size
// is seen.
TEST_F(CollagePrepared, EveryChangeIsSeenByTheKeptPictures) {
    Element* photo = addPatternedPhoto(800, 480);
    CollageItem* item = addItem(photo, 300, 200);
    item->frameOn = 1;
    item->shadowOn = 1;
    item->angle = 10.0;
    CollageItem* area = placeItem(collage, ITEM_COLOUR, 150, 150);
    area->frameOn = 1;
    area->shadowOn = 1;
    CollageItem* text = placeItem(collage, ITEM_TEXT, 500, 450);
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"crop", [&] { photo->cropX = 100, photo->cropWidth = 600; }},
        {"quarter turn", [&] { photo->rotation = 270; }},
        {"mirror", [&] { photo->mirror = 1; }},
        {"brightness", [&] { photo->brightness = 130; }},
        {"contrast", [&] { photo->contrast = 70; }},
        {"saturation", [&] { photo->saturation = 40; }},
        {"gamma", [&] { photo->gamma = 25; }},
        {"fine angle", [&] { photo->fineAngle = 4.0; }},
        {"item size", [&] { item->itemWidth = 260; }},
        {"item opacity", [&] { item->opacity = 100; }},
        {"item angle", [&] { item->angle = -20.0; }},
        {"frame width", [&] { item->frameWidth = 12; }},
        {"frame colour", [&] { item->frame.colour = 0x9F2B10FFu; }},
        {"shadow colour", [&] { item->shadowColour = 0xD0808080u; }},
        {"another photo", [&] { photo->avRecord = addPatternedPhoto(640, 480)->avRecord; }},
        {"area colour", [&] { area->source.colour = 0x60C050FFu; }},
        {"area angle", [&] { area->angle = 33.0; }},
        {"text", [&] { text->text[0] = 'Q'; }},
        {"text style", [&] { text->style.faceColour = 0x30D0A0FFu; }},
        {"text angle", [&] { text->angle = 15.0; }},
    };
    Image* before = render();
    ASSERT_NE(before, nullptr);
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        change();
        Image* kept = render();
        Image* keptStill = preview();
        collagePictureCacheFree();
        Image* fresh = render();
        Image* freshStill = preview();
        ASSERT_NE(kept, nullptr);
        ASSERT_NE(fresh, nullptr);
        ASSERT_NE(keptStill, nullptr);
        ASSERT_NE(freshStill, nullptr);
        EXPECT_TRUE(samePixels(kept, fresh));
        EXPECT_TRUE(samePixels(keptStill, freshStill));
        EXPECT_FALSE(samePixels(before, kept));  // each change shows
        opFreeImage(before);
        before = kept;
        for (Image* p : {keptStill, fresh, freshStill}) opFreeImage(p);
    }
    opFreeImage(before);
    // Painting at another size makes pictures of that size.
    Image* small = collageRender(collage, 360, 288, 0, 0, 2.0, 2.0);
    collagePictureCacheFree();
    Image* smallFresh = collageRender(collage, 360, 288, 0, 0, 2.0, 2.0);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(smallFresh, nullptr);
    EXPECT_TRUE(samePixels(small, smallFresh));
    opFreeImage(small);
    opFreeImage(smallFresh);
}

// A photo background is kept too: later fields do not fetch the photo, and
// every change of the fill or the element paints what a fresh painter
// paints, offsets written back included.
TEST_F(CollagePrepared, PhotoBackgroundIsKeptAndFollowsEveryChange) {
    Element* photo = addPatternedPhoto(800, 480);
    CollageFill& fill = collage->background;
    fill.fillKind = FILL_ELEMENT;
    fill.elementId = photo->uid;
    fill.fit = FIT_KEEP;
    fill.zoom = 100;
    opFreeImage(render());
    opFreeImage(render());
    const int fetches = standinPhotoFetches();
    opFreeImage(render());
    EXPECT_EQ(standinPhotoFetches(), fetches);

    const std::pair<const char*, std::function<void()>> changes[] = {
        {"offset beyond the excess", [&] { fill.offsetX = 30000; }},
        {"negative offset", [&] { fill.offsetX = -50; }},
        {"tile", [&] { fill.fit = FIT_TILE; }},
        {"tile offset", [&] { fill.offsetY = 60; }},
        {"tile offset beyond a tile", [&] { fill.offsetY = 20000, fill.offsetX = 90; }},
        {"zoom", [&] { fill.zoom = 40; }},
        {"stretch", [&] { fill.fit = FIT_STRETCH; }},
        {"brightness", [&] { photo->brightness = 140; }},
        {"crop", [&] { photo->cropWidth = 300; }},
        {"mirror", [&] { photo->mirror = 1; }},
    };
    Image* before = render();
    ASSERT_NE(before, nullptr);
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        change();
        const CollageFill start = fill;
        Image* kept[2] = {render(), render()};
        const CollageFill keptFill = fill;
        fill = start;
        collagePictureCacheFree();
        Image* fresh[2] = {render(), render()};
        for (int i = 0; i < 2; ++i) {
            ASSERT_NE(kept[i], nullptr);
            ASSERT_NE(fresh[i], nullptr);
            EXPECT_TRUE(samePixels(kept[i], fresh[i]));
        }
        EXPECT_EQ(keptFill.offsetX, fill.offsetX);
        EXPECT_EQ(keptFill.offsetY, fill.offsetY);
        EXPECT_FALSE(samePixels(before, kept[0]));
        opFreeImage(before);
        before = kept[0];
        for (Image* p : {kept[1], fresh[0], fresh[1]}) opFreeImage(p);
    }
    opFreeImage(before);

    // An offset that painting corrects is corrected every time it comes back.
    fill.fit = FIT_KEEP;
    fill.offsetX = 30000;
    opFreeImage(render());
    const int16_t corrected = fill.offsetX;
    EXPECT_LT(corrected, 30000);
    fill.offsetX = 30000;
    opFreeImage(render());
    EXPECT_EQ(fill.offsetX, corrected);
}

// Freeing the still cache says element pictures may have changed: the kept
// pictures go too, and the photo is fetched again.
TEST_F(CollagePrepared, StillCacheFreeDropsTheKeptPictures) {
    Element* photo = addPatternedPhoto(800, 480);
    addItem(photo, 300, 200);
    opFreeImage(render());
    ASSERT_GT(collagePictureCacheCount(), 0);
    const int fetches = standinPhotoFetches();
    stillCacheFree();
    opFreeImage(render());
    EXPECT_EQ(standinPhotoFetches(), fetches + 1);
}

// Image files are read for every field: a file changed on disk shows at once.
TEST_F(CollagePrepared, ImageFileItemsAreNotKept) {
    const std::string path = file("item.png");
    Image* p = opAllocImage(64, 48, IMAGE_FORMAT_YUVA, 0);
    gxSetImage(p, 0x515AF0FFu, 0);
    ASSERT_TRUE(standinWritePng(p, path));
    ImageFileRef ref = {};
    ASSERT_TRUE(standinImageFileRef(path, 255, &ref));
    placeItem(collage, ITEM_IMAGE_FILE, 360, 288, 0, &ref);
    Image* first = render();
    gxSetImage(p, 0xD2108AFFu, 0);
    ASSERT_TRUE(standinWritePng(p, path));
    opFreeImage(p);
    Image* second = render();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_GT(std::abs(static_cast<int>(at(first, 360, 288) >> 24) - static_cast<int>(at(second, 360, 288) >> 24)), 40);
    opFreeImage(first);
    opFreeImage(second);
}

// The kept pictures never hold more than their limit. Pictures of earlier
// paints go least recently used first; a paint that needs more than the
// limit keeps what it kept first instead of dropping each picture before it
// comes round again. Freeing them empties the store.
TEST_F(CollagePrepared, KeptPicturesStayWithinTheirLimit) {
    Image* p = opAllocImage(512, 512, IMAGE_FORMAT_YUVA, 0);  // 1 MB
    gxSetImage(p, 0x908080FF, 0);
    const int limit = static_cast<int>(kCollagePictureCacheBytes >> 20);
    const auto keyOf = [](int i) {
        CollageKey key;
        key.add(i);
        return key;
    };
    const auto isKept = [&](int i) {
        Image* q = collageKeptPicture(keyOf(i));
        const bool same = q && samePixels(q, p);
        opFreeImage(q);
        return same;
    };
    collageKeptPaintStarts();
    for (int i = 0; i < limit; ++i) collageKeepPicture(keyOf(i), p);
    EXPECT_EQ(collagePictureCacheBytes(), kCollagePictureCacheBytes);
    EXPECT_EQ(collagePictureCacheCount(), limit);

    collageKeptPaintStarts();
    EXPECT_TRUE(isKept(0));
    for (int i = limit; i < limit + 10; ++i) {
        collageKeepPicture(keyOf(i), p);
        EXPECT_LE(collagePictureCacheBytes(), kCollagePictureCacheBytes);
    }
    EXPECT_TRUE(isKept(0));
    EXPECT_FALSE(isKept(1));
    EXPECT_FALSE(isKept(10));
    EXPECT_TRUE(isKept(11));
    EXPECT_TRUE(isKept(limit + 9));

    collageKeptPaintStarts();
    for (int i = 1000; i < 1000 + limit + 5; ++i) {
        collageKeepPicture(keyOf(i), p);
        EXPECT_LE(collagePictureCacheBytes(), kCollagePictureCacheBytes);
    }
    EXPECT_TRUE(isKept(1000));
    EXPECT_TRUE(isKept(1000 + limit - 1));
    EXPECT_FALSE(isKept(1000 + limit));
    EXPECT_FALSE(isKept(0));

    opFreeImage(p);
    collagePictureCacheFree();
    EXPECT_EQ(collagePictureCacheBytes(), 0u);
    EXPECT_EQ(collagePictureCacheCount(), 0);
}

}  // namespace
