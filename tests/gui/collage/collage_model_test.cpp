// The collage model: defaults, copies, lengths and rescaling.
#include <cstring>

#include "support/collage_fixture.h"
#include "host_text.h"

namespace {

using CollageModel = CollageTest;

// A collage fresh from addCollage must be usable without further setup, so the test pins the
// starting values that the other tests lean on: a 720 x 576 canvas, a duration of 125 and length
// mode 0, in which the collage's own duration counts.
TEST_F(CollageModel, NewCollageTakesTheOutputSizeAndABlackBackground) {
    Element* e = addCollage();
    const Collage* c = e->collage;
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c->collageId, 0u);
    EXPECT_EQ(c->width, 720);
    EXPECT_EQ(c->height, 576);
    EXPECT_EQ(c->keepFrameProportions, 1);
    EXPECT_EQ(c->duration, 125);
    EXPECT_EQ(c->lengthMode, 0);
    EXPECT_EQ(c->background.fillKind, FILL_COLOUR);
    EXPECT_EQ(c->background.colour, vgRGB2YUV(0x000000FFu));
    EXPECT_EQ(c->background.fit, FIT_KEEP);
    EXPECT_EQ(c->background.zoom, 100u);
    EXPECT_EQ(c->background.imageFileChosen, 0);
    // The section starts as large as the canvas but inactive, so a new collage has a sensible
    // section before one is chosen.
    EXPECT_EQ(c->sectionWidth, 720);
    EXPECT_EQ(c->sectionHeight, 576);
    EXPECT_EQ(c->sectionActive, 0);
    EXPECT_EQ(listCount(&c->items), 0);
}

// A text item gets 0 x 0 as its size, unlike a colour area, which starts with a box. Rescaling
// relies on this too: the 0 stays 0 there while the centre moves.
TEST_F(CollageModel, NewTextItemHasNoSizeAndTheDefaultStyle) {
    Collage* c = addCollage()->collage;
    CollageItem* t = collageItemNew(c, ITEM_TEXT, 0, nullptr);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(item(c, 1), t);
    EXPECT_EQ(t->itemWidth, 0);
    EXPECT_EQ(t->itemHeight, 0);
    EXPECT_EQ(t->source.fillKind, 0);
    EXPECT_EQ(t->opacity, 255);
    EXPECT_EQ(t->frame.fillKind, 0);
    EXPECT_EQ(t->shadowColour, vgRGB2YUV(0x000000FFu));
    EXPECT_EQ(t->fontSize, 100u);
    EXPECT_EQ(standinFromText(t->text), "Collage");
    EXPECT_EQ(standinFromText(t->fontName), "DAVID");
    EXPECT_EQ(std::memcmp(t->style.tag, "SAH1", 4), 0);
    EXPECT_EQ(t->style.faceColour, vgRGB2YUV(0xFFFFFFFFu));
    EXPECT_EQ(t->style.shadowColour, vgRGB2YUV(0x7F7F7FFFu));
    // The style is also read as raw 32-bit words, because these positions are part of its stored
    // layout. Moving or inserting a member would shift the words and fail here, even if the named
    // members still held the right values.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&t->style);
    // The word is copied out with memcpy rather than read through a cast pointer, which keeps the
    // read valid for any offset and type.
    auto word = [&](int offset) {
        int32_t w;
        std::memcpy(&w, bytes + offset, 4);
        return w;
    };
    EXPECT_EQ(word(16), -1);
    EXPECT_EQ(word(20), 0);
    EXPECT_EQ(word(28), -1);
    EXPECT_EQ(word(36), 0);
    EXPECT_EQ(word(56), -1);
    EXPECT_EQ(word(60), 0);
    EXPECT_EQ(word(460), 112);
    for (int offset : {4, 8, 24, 32, 44, 48, 52, 64, 456, 464, 1356}) EXPECT_EQ(word(offset), 0) << offset;
}

// The box is a third of the canvas on each side, lowered to even: 722 / 3 = 240.67 gives 240, and
// 576 / 3 = 192 is even already.
TEST_F(CollageModel, NewColourItemIsAThirdOfTheCanvasInFront) {
    Collage* c = addCollage()->collage;
    c->width = 722;  // 240.67 lowered to an even 240
    CollageItem* back = collageItemNew(c, ITEM_TEXT, 0, nullptr);
    CollageItem* area = collageItemNew(c, ITEM_COLOUR, 0, nullptr);
    ASSERT_NE(area, nullptr);
    // A new item goes to the head of the list and position 1 is the front, so the text made
    // earlier moves to position 2.
    EXPECT_EQ(item(c, 1), area);
    EXPECT_EQ(item(c, 2), back);
    EXPECT_NE(area->itemId, back->itemId);
    EXPECT_EQ(area->itemWidth, 240);
    EXPECT_EQ(area->itemHeight, 192);
    EXPECT_EQ(area->source.fillKind, FILL_COLOUR);
    EXPECT_EQ(area->source.colour, vgRGB2YUV(0xFFFFFFFFu));
    EXPECT_EQ(area->source.fit, FIT_STRETCH);
    EXPECT_EQ(area->frame.fillKind, 1);
    EXPECT_EQ(area->frame.colour, vgRGB2YUV(0x0000FFFFu));
    EXPECT_EQ(area->frame.fit, 2);
    EXPECT_EQ(area->frame.zoom, 100u);
    EXPECT_EQ(area->frameWidth, 10);
    EXPECT_EQ(area->shadowColour, vgRGB2YUV(0x00000066u));
    EXPECT_EQ(area->shadowDirection, 1);
    EXPECT_EQ(area->shadowDistance, 10);
    // The text members of a colour area stay zero throughout, the style compared as one block, so
    // nothing of the text defaults leaks into other kinds.
    EXPECT_EQ(area->text[0], 0);
    EXPECT_EQ(area->fontSize, 0u);
    const SaveStyle zero = {};
    EXPECT_EQ(std::memcmp(&area->style, &zero, sizeof zero), 0);
    EXPECT_EQ(area->placed, 0);
    EXPECT_EQ(area->angle, 0.0);
}

// Every byte a copy keeps, compared member range by member range.
void expectSameMembers(const CollageItem* a, const CollageItem* b) {
    // Compares the half-open byte range from begin up to, but not including, end.
    auto same = [&](size_t begin, size_t end) {
        return std::memcmp(reinterpret_cast<const char*>(a) + begin, reinterpret_cast<const char*>(b) + begin,
                           end - begin) == 0;
    };
    // The two ranges leave out the padding and what lies before itemKind. The item id must be
    // outside them, since a copy gets a new one. A member added to CollageItem is covered only if
    // it falls within these ranges.
    EXPECT_TRUE(same(offsetof(CollageItem, itemKind), offsetof(CollageItem, padding196)));
    EXPECT_TRUE(same(offsetof(CollageItem, angle), offsetof(CollageItem, padding2860)));
}

// The source is given values that differ from the defaults, such as a width of 1000 and a
// background offset of -14. A copy that merely built a new collage with default members would
// therefore fail.
TEST_F(CollageModel, CopyCarriesNewIdsAndEqualMembers) {
    Element* from = addCollage();
    Collage* c = from->collage;
    c->width = 1000;
    c->lengthMode = 1;
    c->background.fillKind = FILL_IMAGE_FILE;
    c->background.offsetX = -14;
    c->sectionX = 6;
    c->sectionActive = 1;
    CollageItem* t = collageItemNew(c, ITEM_TEXT, 0, nullptr);
    t->angle = 33.5;
    t->fadeOutLength = 7;
    t->style.reserved64[100] = 9;
    // Made after the text, so this area is item 1 and the text item 2, which is the order the last
    // two checks expect in the copy as well.
    CollageItem* a = collageItemNew(c, ITEM_COLOUR, 0, nullptr);
    a->centreX = 300;
    a->shadowOn = 1;

    Element* to = newElement(ELEM_COLLAGE);
    ASSERT_EQ(collageCopy(from, to), 0);
    const Collage* d = to->collage;
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d, c);
    EXPECT_NE(d->collageId, c->collageId);
    EXPECT_EQ(d->width, 1000);
    EXPECT_EQ(d->lengthMode, 1);
    EXPECT_EQ(std::memcmp(&d->background, &c->background, sizeof(CollageFill)), 0);
    EXPECT_EQ(d->sectionX, 6);
    EXPECT_EQ(d->sectionActive, 1);
    ASSERT_EQ(listCount(&d->items), 2);
    // Items are compared by position, so the copy has to keep the stacking order. Different
    // pointers show that the items were duplicated and are not shared with the source.
    for (int n = 1; n <= 2; ++n) {
        EXPECT_NE(item(d, n)->itemId, item(c, n)->itemId);
        EXPECT_NE(item(d, n), item(c, n));
        expectSameMembers(item(d, n), item(c, n));
    }
    EXPECT_EQ(item(d, 1)->centreX, 300);
    EXPECT_EQ(item(d, 2)->style.reserved64[100], 9);
}

// A source without a collage is no error: the call returns 0 and the target ends up without one as
// well.
TEST_F(CollageModel, CopyOfAnElementWithoutCollageClearsTheTarget) {
    Element* photo = addPhoto();
    Element* to = addCollage();
    // collageCopy only drops the target's pointer and does not free the old collage. The test
    // therefore keeps the pointer and frees the collage itself at the end.
    Collage* had = to->collage;
    ASSERT_EQ(collageCopy(photo, to), 0);
    EXPECT_EQ(to->collage, nullptr);
    collageFree(had);
}

TEST_F(CollageModel, CloneCutsATextWithoutTerminator) {
    Collage* c = addCollage()->collage;
    CollageItem* t = collageItemNew(c, ITEM_TEXT, 0, nullptr);
    for (xchar& ch : t->text) ch = 'x';  // a damaged record: no terminator
    CollageItem* copy = collageItemClone(t);
    ASSERT_NE(copy, nullptr);
    // The clone ends its text itself, with the terminator at index 499, so that later string calls
    // on the copy stay inside the array.
    EXPECT_EQ(xcslen(copy->text), 499);
    // The clone belongs to no list yet. Its owner is the caller, who releases it here with
    // std::free.
    EXPECT_EQ(copy->link.linkMark, 0);
    std::free(copy);
}

TEST_F(CollageModel, VideoLengthCountsOnlyPlayedVideos) {
    Element* photo = addPhoto();
    Element* shortVideo = addVideo(80);
    Element* longVideo = addVideo(300);
    Element* still = newElement(ELEM_VIDEO_STILL);
    // With 900 frames this is the longest recording in the test, so counting the still by mistake
    // would show in the result.
    still->avRecord = standinNewAVRecord("still", StandinMedia::Video, 900);
    Collage* c = addCollage()->collage;
    collageItemNew(c, ITEM_COLOUR, 0, nullptr)->source.elementId = longVideo->uid;  // not a picture item
    CollageItem* p = collageItemNew(c, ITEM_COLOUR, 0, nullptr);
    // Made as a colour area and switched by hand, since the length depends on the kind and the
    // element id and not on the size.
    p->itemKind = ITEM_PICTURE;
    p->source.elementId = photo->uid;
    EXPECT_EQ(collageVideoLength(c), 0);
    p->source.elementId = still->uid;
    EXPECT_EQ(collageVideoLength(c), 0);
    p->source.elementId = shortVideo->uid;
    EXPECT_EQ(collageVideoLength(c), 80);

    // A video used only as the background counts; a background that is not
    // an element does not, whatever its element id says.
    p->source.elementId = photo->uid;
    // The fill kind is still the default colour, so the video's id is set but has no effect until
    // the kind changes.
    c->background.elementId = longVideo->uid;
    EXPECT_EQ(collageVideoLength(c), 0);
    c->background.fillKind = FILL_ELEMENT;
    EXPECT_EQ(collageVideoLength(c), 300);

    // Mode 0 gives the collage's own duration, mode 1 the longest played video. Without a video,
    // mode 1 yields 0 and does not fall back to the 125 frames.
    EXPECT_EQ(collageLength(c), 125);
    c->lengthMode = 1;
    EXPECT_EQ(collageLength(c), 300);
    c->background.elementId = 0;
    EXPECT_EQ(collageLength(c), 0);
}

// The factors are taken per axis, here 1440 / 720 = 2 across and 576 / 576 = 1 down. A picture
// item that keeps its proportions scales its width by the first and derives its height from it; a
// free item scales each side by its own factor.
TEST_F(CollageModel, RescaleDoublesWidthsAndKeepsPictureProportions) {
    Collage* c = addCollage()->collage;
    CollageItem* text = collageItemNew(c, ITEM_TEXT, 0, nullptr);
    text->centreX = 101;
    text->centreY = 300;
    CollageItem* free = collageItemNew(c, ITEM_COLOUR, 0, nullptr);
    free->centreX = 360;
    free->centreY = 288;
    free->itemWidth = 200;
    free->itemHeight = 150;
    CollageItem* pic = collageItemNew(c, ITEM_COLOUR, 0, nullptr);
    pic->itemKind = ITEM_PICTURE;
    pic->source.fillKind = FILL_ELEMENT;
    pic->source.fit = FIT_KEEP;
    pic->centreX = 100;
    pic->centreY = 50;
    pic->itemWidth = 300;
    pic->itemHeight = 200;
    // Set so that the test can see it cleared: a screen box worked out for the old canvas is stale
    // after rescaling.
    pic->screenBoxValid = 1;

    collageRescaleItems(c, 720, 576, 1440, 576);
    EXPECT_EQ(pic->screenBoxValid, 0);
    EXPECT_EQ(pic->centreX, 200);
    EXPECT_EQ(pic->centreY, 50);
    EXPECT_EQ(pic->itemWidth, 600);
    EXPECT_EQ(pic->itemHeight, 400);  // from the old proportion 3:2, not from fy = 1
    EXPECT_EQ(free->itemWidth, 400);
    EXPECT_EQ(free->itemHeight, 150);
    EXPECT_EQ(free->centreX, 720);
    EXPECT_EQ(text->centreX, 202);
    EXPECT_EQ(text->centreY, 300);
    EXPECT_EQ(text->itemWidth, 0);

    // Odd results are lowered to even.
    collageRescaleItems(c, 1440, 576, 720, 288);
    // Because of the lowering, going there and back does not restore a value: this centre started
    // at 101, became 202 and returns as 100.
    EXPECT_EQ(text->centreX, 100);  // 202 / 2 = 101 -> 100
    EXPECT_EQ(free->itemHeight, 74);  // 150 / 2 = 75 -> 74
}

// Font sizes are held between 10 and 500. The clamp works even when old and new canvas are equal,
// so 600 becomes 500 and 5 becomes 10 in the first call.
TEST_F(CollageModel, RescaleClampsTextSizes) {
    Collage* c = addCollage()->collage;
    CollageItem* big = collageItemNew(c, ITEM_TEXT, 0, nullptr);
    big->fontSize = 600;
    big->centreX = 100;
    CollageItem* small = collageItemNew(c, ITEM_TEXT, 0, nullptr);
    small->fontSize = 5;
    collageRescaleItems(c, 720, 576, 720, 576);
    EXPECT_EQ(big->fontSize, 500u);
    EXPECT_EQ(small->fontSize, 10u);
    collageRescaleItems(c, 720, 576, 1440, 576);
    EXPECT_EQ(big->fontSize, 500u);  // sizes do not scale with the canvas
    EXPECT_EQ(big->centreX, 200);
}

// Deriving the height needs the old width to height ratio, which divides by zero when a side is 0.
// For 0 x 40 the height must come from its own factor, 40 * 2 = 80.
TEST_F(CollageModel, RescaleOfAPictureWithoutHeightStaysFinite) {
    Collage* c = addCollage()->collage;
    CollageItem* pic = collageItemNew(c, ITEM_COLOUR, 0, nullptr);
    pic->itemKind = ITEM_IMAGE_FILE;
    pic->source.fit = FIT_KEEP;
    struct Case {
        int16_t width, height;
        int16_t wantWidth, wantHeight;
    };
    for (Case k : {Case{300, 0, 600, 0}, Case{0, 0, 0, 0}, Case{0, 40, 0, 80}}) {
        pic->itemWidth = k.width;
        pic->itemHeight = k.height;
        collageRescaleItems(c, 720, 576, 1440, 1152);
        EXPECT_EQ(pic->itemWidth, k.wantWidth);
        EXPECT_EQ(pic->itemHeight, k.wantHeight);
    }
}

// Starts and lengths are scaled by new over old duration: 250 / 125 = 2 turns 99 into 198, then
// 100 / 250 = 0.4 turns 20 into 8. Fractions are cut off.
TEST_F(CollageModel, FadesRescaleWithTheDurationAndClearAtZero) {
    Element* e = addCollage();
    CollageItem* a = collageItemNew(e->collage, ITEM_COLOUR, 0, nullptr);
    a->fadeInStart = 10;
    a->fadeInLength = 25;
    a->fadeOutStart = 99;
    a->fadeOutLength = 1;
    collageRescaleFades(e, 125, 250);
    EXPECT_EQ(a->fadeInStart, 20u);
    EXPECT_EQ(a->fadeInLength, 50u);
    EXPECT_EQ(a->fadeOutStart, 198u);
    EXPECT_EQ(a->fadeOutLength, 2u);
    collageRescaleFades(e, 250, 100);
    EXPECT_EQ(a->fadeInStart, 8u);
    EXPECT_EQ(a->fadeOutStart, 79u);  // 198 / 2.5 = 79.2
    EXPECT_EQ(collageHasFades(e->collage), 1);
    // A new duration of 0 leaves no room for fades, so starts and lengths are cleared and
    // collageHasFades reports none.
    collageRescaleFades(e, 100, 0);
    EXPECT_EQ(a->fadeInStart, 0u);
    EXPECT_EQ(a->fadeInLength, 0u);
    EXPECT_EQ(a->fadeOutStart, 0u);
    EXPECT_EQ(a->fadeOutLength, 0u);
    EXPECT_EQ(collageHasFades(e->collage), 0);
}

}  // namespace
