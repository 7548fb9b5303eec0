// Golden pictures of a collage holding every item kind with frames, shadows,
// turns and a styled text from a real font, at two sizes. The goldens were
// made by this compositor; a change of scaler, font rasteriser or compositor
// shows here. Both pictures are compared after the same trip through PNG's
// RGB. Tolerance (the 32-bit build's arithmetic rounds a few pixels the
// other way): at most 1 % of the pixels may differ, none by more than 2 in a byte. LUMORIA2_UPDATE_GOLDEN=1 in the
// environment writes new goldens instead of comparing.
#include <unistd.h>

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
        standinSetOutputFormat({720, 576, 1000});
        CollageTest::SetUp();
        standinSetOutputFormat({720, 576, 1000});
        ASSERT_EQ(takeOutputFormat(), 0);
        dir = fs::temp_directory_path() / ("collage_golden_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        CollageTest::TearDown();
        stillCacheFree();
        fs::remove_all(dir);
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
        Element* photo = newElement(ELEM_PHOTO);
        Image* p = ramp(400, 300, false);
        photo->avRecord = standinAddPictureScene("ramp", p);
        opFreeImage(p);
        photo->cropWidth = 400;
        photo->cropHeight = 300;

        const std::string file = (dir / "holes.png").string();
        Image* f = ramp(160, 120, true);
        EXPECT_TRUE(standinWritePng(f, file));
        opFreeImage(f);
        ImageFileRef ref = {};
        EXPECT_TRUE(standinImageFileRef(file, 200, &ref));

        Element* k = addCollage();
        Collage* c = k->collage;
        c->background.fillKind = FILL_ELEMENT;
        c->background.elementId = photo->uid;
        c->background.fit = FIT_TILE;
        c->background.zoom = 50;

        CollageItem* area = collageItemNew(c, ITEM_COLOUR, 0, nullptr);
        area->source.colour = vgRGB2YUV(0xFFC000B0u);
        area->centreX = 560;
        area->centreY = 430;
        area->angle = 30.0;
        area->shadowOn = 1;

        CollageItem* fileItem = collageItemNew(c, ITEM_IMAGE_FILE, 0, &ref);
        fileItem->centreX = 180;
        fileItem->centreY = 420;
        fileItem->frameOn = 1;
        fileItem->frame.fillKind = FILL_IMAGE_FILE;
        fileItem->frame.imageFile = ref;

        CollageItem* picture = collageItemNew(c, ITEM_PICTURE, photo->uid, nullptr);
        picture->centreX = 300;
        picture->centreY = 200;
        picture->frameOn = 1;
        picture->frameWidth = 8;
        picture->shadowOn = 1;
        picture->shadowDistance = 12;
        picture->shadowDirection = 3;
        picture->angle = 345.0;

        CollageItem* text = collageItemNew(c, ITEM_TEXT, 0, nullptr);
        text->centreX = 420;
        text->centreY = 100;
        text->fontSize = 80;
        text->angle = 10.0;
        text->style.outlineSize = 3;
        text->style.shadowSize = 4;
        const std::u16string words = u"Collage\nline two";
        for (size_t i = 0; i <= words.size(); ++i) text->text[i] = words.c_str()[i];
        for (CollageItem* i : {area, fileItem, picture, text}) i->placed = 1;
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
        const fs::path copy = dir / name;
        fs::copy_file(golden, copy);
        const fs::path written = dir / ("new_" + name);
        ASSERT_TRUE(standinWritePng(picture, written.string()));
        ImageFileRef ref = {}, writtenRef = {};
        ASSERT_TRUE(standinImageFileRef(copy.string(), 255, &ref));
        ASSERT_TRUE(standinImageFileRef(written.string(), 255, &writtenRef));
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

    fs::path dir;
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
