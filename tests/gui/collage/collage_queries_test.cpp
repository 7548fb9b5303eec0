// The host's two collage queries: animation and fades.
#include "support/collage_fixture.h"
#include "lumoria2/entry/exports.h"

namespace {

using CollageQueries = CollageTest;

// Each 0 below fails a different condition: no element, not a collage, no items, a video without
// frames.
TEST_F(CollageQueries, AnimationNeedsAPlayedVideoWithLength) {
    Element* photo = addPhoto();
    Element* empty = addVideo(0);
    Element* video = addVideo(40);
    Element* k = addCollage();
    EXPECT_EQ(lumoria2CollageHasAnim(nullptr), 0);
    EXPECT_EQ(lumoria2CollageHasAnim(photo), 0);
    EXPECT_EQ(lumoria2CollageHasAnim(k), 0);
    CollageItem* p = addPictureItem(k->collage, empty->uid);
    EXPECT_EQ(lumoria2CollageHasAnim(k), 0);  // its only video is 0 frames long
    // The same item repointed at a 40-frame video must turn the answer to 1, so the earlier 0 may
    // not stick.
    p->source.elementId = video->uid;
    EXPECT_EQ(lumoria2CollageHasAnim(k), 1);
    // A null pointer or a wrong element type is an ordinary question with the answer 0, not an
    // error to log.
    EXPECT_TRUE(standinLogCodes().empty());
}

TEST_F(CollageQueries, FadesNeedAFadeLength) {
    Element* k = addCollage();
    CollageItem* a = collageItemNew(k->collage, ITEM_COLOUR, 0, nullptr);
    a->fadeInStart = 30;
    a->fadeOutStart = 60;  // start times alone are no fade
    EXPECT_EQ(lumoria2CollageHasFades(nullptr), 0);
    EXPECT_EQ(lumoria2CollageHasFades(addPhoto()), 0);
    EXPECT_EQ(lumoria2CollageHasFades(k), 0);
    // A single frame of length is enough, and either fade counts without the other.
    a->fadeOutLength = 1;
    EXPECT_EQ(lumoria2CollageHasFades(k), 1);
    a->fadeOutLength = 0;
    a->fadeInLength = 5;
    EXPECT_EQ(lumoria2CollageHasFades(k), 1);
}

}  // namespace
