// Golden pictures of a collage holding every item kind with frames, shadows,
// turns and a styled text from a real font, at two sizes. The goldens were
// made by this compositor; a change of scaler, font rasteriser or compositor
// shows here. Both pictures are compared after the same trip through PNG's
// RGB. Tolerance (the 32-bit build's arithmetic rounds a few pixels the
// other way): at most 1 % of the pixels may differ, none by more than 2 in a byte. LUMORIA2_UPDATE_GOLDEN=1 in the
// environment writes new goldens instead of comparing.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/collage_fixture.h"
#include "gui/collage/collage_render.h"
#include "host_imagefile.h"
#include "lumoria2/picture/picture_source.h"
#include "support/pixels.h"

namespace fs = std::filesystem;

namespace {

class CollageGolden : public CollageTest {
protected:
    void SetUp() override {
        CollageTest::SetUp();
        useSquarePixels();
    }

    // A picture with a diagonal colour ramp and, optionally, a transparent disc.
    static Image* ramp(int w, int h, bool hole) {
        Image* p = opAllocImage(w, h, IMAGE_FORMAT_YUVA, 0);
        p->pixelAspect = 1000;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t r = 255 * x / w, g = 255 * y / h, b = 255 - 255 * (x + y) / (w + h);
                const int dx = x - w / 2, dy = y - h / 2;
                const uint32_t a = hole && dx * dx + dy * dy < (h / 4) * (h / 4) ? 0 : 255;
                at(p, x, y) = vgRGB2YUV((r << 24) | (g << 16) | (b << 8) | a);
            }
        return p;
    }

    Collage* buildCollage() {
        Element* photo = photoOf(ramp(400, 300, false), "ramp");

        const std::string holes = file("holes.png");
        Image* f = ramp(160, 120, true);
        EXPECT_TRUE(standinWritePng(f, holes));
        opFreeImage(f);
        ImageFileRef ref = {};
        EXPECT_TRUE(standinImageFileRef(holes, 200, &ref));

        Element* k = addCollage();
        Collage* c = k->collage;
        c->background.fillKind = FILL_ELEMENT;
        c->background.elementId = photo->uid;
        c->background.fit = FIT_TILE;
        c->background.zoom = 50;

        CollageItem* area = placeItem(c, ITEM_COLOUR, 560, 430);
        area->source.colour = vgRGB2YUV(0xFFC000B0u);
        area->angle = 30.0;
        area->shadowOn = 1;

        CollageItem* fileItem = placeItem(c, ITEM_IMAGE_FILE, 180, 420, 0, &ref);
        fileItem->frameOn = 1;
        fileItem->frame.fillKind = FILL_IMAGE_FILE;
        fileItem->frame.imageFile = ref;

        CollageItem* picture = placeItem(c, ITEM_PICTURE, 300, 200, photo->uid);
        picture->frameOn = 1;
        picture->frameWidth = 8;
        picture->shadowOn = 1;
        picture->shadowDistance = 12;
        picture->shadowDirection = 3;
        picture->angle = 345.0;

        CollageItem* text = placeItem(c, ITEM_TEXT, 420, 100);
        text->fontSize = 80;
        text->angle = 10.0;
        text->style.outlineSize = 3;
        text->style.shadowSize = 4;
        const std::u16string words = u"Collage\nline two";
        for (size_t i = 0; i <= words.size(); ++i) text->text[i] = words.c_str()[i];
        return c;
    }

    void compare(Image* picture, const std::string& name) {
        std::string golden = LUMORIA2_FIXTURE_DIR;  // appended, not chained: see the toolkit demo's golden test
        golden += "/collage/";
        golden += name;
        if (std::getenv("LUMORIA2_UPDATE_GOLDEN")) {
            ASSERT_TRUE(standinWritePng(picture, golden));
            return;
        }
        // PNG keeps RGB: the picture goes through the same conversion as the
        // golden did, and the image-file library reads both from short paths.
        const std::string copy = file(name);
        fs::copy_file(golden, copy);
        const std::string written = file("new_" + name);
        ASSERT_TRUE(standinWritePng(picture, written));
        ImageFileRef ref = {}, writtenRef = {};
        ASSERT_TRUE(standinImageFileRef(copy, 255, &ref));
        ASSERT_TRUE(standinImageFileRef(written, 255, &writtenRef));
        Image* expected = txGetOpImage(&ref, IMAGE_FORMAT_YUVA, 0);
        ASSERT_NE(expected, nullptr) << golden;
        picture = txGetOpImage(&writtenRef, IMAGE_FORMAT_YUVA, 0);
        ASSERT_NE(picture, nullptr);
        ASSERT_EQ(expected->width, picture->width);
        ASSERT_EQ(expected->height, picture->height);
        int differing = 0, worst = 0;
        for (int y = 0; y < picture->height; ++y)
            for (int x = 0; x < picture->width; ++x) {
                const uint32_t a = at(picture, x, y), b = at(expected, x, y);
                if (a == b) continue;
                ++differing;
                int most = 0;
                for (int shift = 0; shift < 32; shift += 8)
                    most = std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
                worst = std::max(worst, most);
            }
        const int pixels = picture->width * picture->height;
        EXPECT_LE(differing, pixels / 100) << name << ": " << differing << " pixels differ";
        EXPECT_LE(worst, 2) << name;
        opFreeImage(expected);
        opFreeImage(picture);
    }
};

TEST_F(CollageGolden, EveryItemKindAtTwoSizes) {
    Collage* c = buildCollage();
    struct Size {
        int w, h;
        const char* name;
    };
    for (Size s : {Size{720, 576, "full_720x576.png"}, Size{360, 288, "half_360x288.png"}}) {
        Image* field = collageRender(c, s.w, s.h, 0, 0, 720.0 / s.w, 576.0 / s.h);
        ASSERT_NE(field, nullptr);
        compare(field, s.name);
        opFreeImage(field);
    }
    EXPECT_FALSE(standinLogged(9055));
}

}  // namespace
