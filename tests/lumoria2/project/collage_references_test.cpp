// Collages follow the elements they show: deletion, appearance changes,
// duplication and purge of collage elements.
#include "support/collage_fixture.h"
#include "lumoria2/project/collage_references.h"

namespace {

using CollageReferences = CollageTest;

TEST_F(CollageReferences, DeletingAnElementTurnsItsBackgroundIntoColourAndRemovesItsPictures) {
    Element* photo = addPhoto();
    Element* other = addPhoto();
    Element* k = addCollage();
    Collage* c = k->collage;
    c->background.fillKind = FILL_ELEMENT;
    c->background.elementId = photo->uid;
    // The colour is noted first because the deletion may change only the fill kind and the element
    // id: the background falls back on the colour it already had.
    const uint32_t colour = c->background.colour;
    CollageItem* keepOther = addPictureItem(c, other->uid);
    addPictureItem(c, photo->uid);
    CollageItem* text = collageItemNew(c, ITEM_TEXT, 0, nullptr);
    CollageItem* second = addPictureItem(c, photo->uid);
    // The current item is one of those about to go, so the deletion also has to clear this global
    // or it would point at a removed item.
    currentItem = second;
    k->stamp = opAllocImage(16, 12, IMAGE_FORMAT_YUVA, 0);
    k->renderedRecord = standinNewAVRecord("render", StandinMedia::Video, 125);
    // The handle is copied because the deletion zeroes the field; without the copy there would be
    // nothing left to look the record up with.
    const AVRecord render = k->renderedRecord;
    // Counted after the stamp was allocated, so images - 1 below means that exactly this stamp was
    // released.
    const int images = standinLiveImageCount();
    const int hooks = standinSaveHookCalls();

    ASSERT_EQ(elementDelete(photo, "project"), 0);
    EXPECT_EQ(c->background.fillKind, FILL_COLOUR);
    EXPECT_EQ(c->background.elementId, 0);
    EXPECT_EQ(c->background.colour, colour);
    ASSERT_EQ(listCount(&c->items), 2);
    // Positions count from 1. The text item was made after keepOther and still comes before it,
    // and removing the two pictures around them must not change that order.
    EXPECT_EQ(item(c, 1), text);
    EXPECT_EQ(item(c, 2), keepOther);
    EXPECT_EQ(currentItem, nullptr);
    EXPECT_EQ(k->stamp, nullptr);
    EXPECT_EQ(standinLiveImageCount(), images - 1);
    EXPECT_GE(standinStampDeletions(), 3);  // background and both items
    EXPECT_EQ(k->renderedRecord, 0);
    EXPECT_FALSE(standinAVRecordExists(render));
    // One hook call for the one record deleted, the collage's render. The photo keeps its own
    // record while it sits in the deleted list.
    EXPECT_EQ(standinSaveHookCalls(), hooks + 1);
}

TEST_F(CollageReferences, ACollageThatLosesItsLastVideoStopsFollowingIt) {
    Element* longVideo = addVideo(300);
    Element* shortVideo = addVideo(50);
    Element* k = addCollage();
    Collage* c = k->collage;
    // In mode 1 the length comes from the videos shown. Without the 300 long one, the remaining
    // video gives 50; without any video the mode drops to 0 and the length is 125.
    c->lengthMode = 1;
    addPictureItem(c, longVideo->uid);
    addPictureItem(c, shortVideo->uid);
    ASSERT_EQ(elementDelete(longVideo, "project"), 0);
    EXPECT_EQ(c->lengthMode, 1);
    EXPECT_EQ(collageLength(c), 50);
    ASSERT_EQ(elementDelete(shortVideo, "project"), 0);
    EXPECT_EQ(c->lengthMode, 0);
    EXPECT_EQ(collageLength(c), 125);
    EXPECT_EQ(listCount(&c->items), 0);
}

TEST_F(CollageReferences, AppearanceChangeInvalidatesOnlyCollagesShowingTheElement) {
    Element* photo = addPhoto();
    Element* shows = addCollage();
    addPictureItem(shows->collage, photo->uid);
    Element* background = addCollage();
    background->collage->background.fillKind = FILL_ELEMENT;
    background->collage->background.elementId = photo->uid;
    Element* stale = addCollage();  // an element id under a colour background does not show it
    stale->collage->background.elementId = photo->uid;
    // All three start with a stamp, so a null stamp afterwards can only come from the restamp
    // call.
    for (Element* k : {shows, background, stale}) k->stamp = opAllocImage(8, 8, IMAGE_FORMAT_YUVA, 0);
    shows->renderedRecord = standinNewAVRecord("render", StandinMedia::Video, 125);

    // The path is built by hand from zeroed memory; its key list still needs listInit before other
    // code may walk it.
    auto* path = static_cast<CameraPath*>(std::calloc(1, sizeof(CameraPath)));
    listInit(&path->keys);
    path->renderedClip = standinNewAVRecord("clip", StandinMedia::Video, 125);
    const AVRecord clip = path->renderedClip;
    shows->cameraPath = path;

    collagesRestamp(photo, "project");
    EXPECT_EQ(shows->stamp, nullptr);
    EXPECT_EQ(shows->renderedRecord, 0);
    EXPECT_EQ(path->renderedClip, 0);
    EXPECT_FALSE(standinAVRecordExists(clip));
    // Detached before the free, so that the element does not keep a pointer to released memory.
    shows->cameraPath = nullptr;
    std::free(path);
    EXPECT_EQ(background->stamp, nullptr);
    EXPECT_NE(stale->stamp, nullptr);
    // One deletion each for the collage with the picture item and the one with the element
    // background, none for the stale one.
    EXPECT_EQ(standinStampDeletions(), 2);
    EXPECT_EQ(listCount(&shows->collage->items), 1);  // nothing else changes
    EXPECT_EQ(background->collage->background.fillKind, FILL_ELEMENT);
}

TEST_F(CollageReferences, GeometryChangeInvalidatesCollagesShowingTheElement) {
    Element* photo = addPhoto();
    Element* other = addPhoto();
    Element* shows = addCollage();
    addPictureItem(shows->collage, photo->uid);
    Element* elsewhere = addCollage();
    addPictureItem(elsewhere->collage, other->uid);
    // Both collages get a stamp and a render, so the one showing the other photo proves that the
    // refit is selective.
    for (Element* k : {shows, elsewhere}) {
        k->stamp = opAllocImage(8, 8, IMAGE_FORMAT_YUVA, 0);
        k->renderedRecord = standinNewAVRecord("render", StandinMedia::Video, 125);
    }
    collagesRefit(photo, "project");
    EXPECT_EQ(shows->stamp, nullptr);
    EXPECT_EQ(shows->renderedRecord, 0);
    EXPECT_NE(elsewhere->stamp, nullptr);
    EXPECT_NE(elsewhere->renderedRecord, 0);
    EXPECT_EQ(listCount(&shows->collage->items), 1);
}

TEST_F(CollageReferences, DuplicateDeepCopiesTheCollage) {
    Element* k = addCollage();
    CollageItem* t = collageItemNew(k->collage, ITEM_TEXT, 0, nullptr);
    t->centreX = 64;
    Element* copy = elementDuplicate(k);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->collage, nullptr);
    EXPECT_NE(copy->collage, k->collage);
    EXPECT_NE(copy->collage->collageId, k->collage->collageId);
    ASSERT_EQ(listCount(&copy->collage->items), 1);
    // A different item object with the same centre shows a deep copy: editing the duplicate's item
    // cannot move the one in the source.
    EXPECT_NE(item(copy->collage, 1), t);
    EXPECT_EQ(item(copy->collage, 1)->centreX, 64);
    EXPECT_EQ(copy->avRecord, 0);
    EXPECT_EQ(standinSaveHookCalls(), 0);  // a collage has no AV record to copy
}

TEST_F(CollageReferences, PurgeFreesTheCollageOfADeletedElement) {
    Element* k = addCollage();
    collageItemNew(k->collage, ITEM_TEXT, 0, nullptr);
    collageItemNew(k->collage, ITEM_COLOUR, 0, nullptr);
    // Deletion only moves the element, with its collage still attached, to the deleted list.
    // Releasing the collage and its two items is left to the purge.
    ASSERT_EQ(elementDelete(k, "project"), 0);
    purgeDeletedElements("project");  // the sanitizer build finds a leaked collage or item
    EXPECT_EQ(listCount(&DeletedElementList), 0);
    EXPECT_FALSE(standinLogged(2334));
}

}  // namespace
