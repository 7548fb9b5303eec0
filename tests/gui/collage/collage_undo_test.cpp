// Undo and redo stacks of the collage editor.
#include <cstring>

#include "support/collage_fixture.h"

namespace {

// Takes snapshots of one collage element and brings them back, checking the stacks, the collage
// and the item that is current afterwards. A push records the collage and the editor mode; a pop
// puts the newest snapshot into the element, writes the mode back and returns the item to make
// current. The stacks, currentItem and editorMode are globals. A pop can replace the collage, so
// the tests read element->collage and its items anew afterwards.
class CollageUndo : public CollageTest {
protected:
    void SetUp() override {
        CollageTest::SetUp();
        element = addCollage();
    }

    // A change as the editor makes it: snapshot first, then the alteration.
    void change(int16_t width) {
        // The snapshot holds the width from before the change, so the width now set is in no
        // snapshot until the next push.
        collageSnapshotPush(element, &collageUndoStack, currentItem, editorMode);
        element->collage->width = width;
    }

    static std::vector<int16_t> widths(const HostList& stack) {
        std::vector<int16_t> out;
        for (auto* s = static_cast<CollageSnapshot*>(listFirst(&stack)); s;
             s = static_cast<CollageSnapshot*>(listNext(s)))
            out.push_back(s->collage->width);
        return out;
    }

    Element* element = nullptr;
};

TEST_F(CollageUndo, StackKeepsTheFiftyNewestSnapshots) {
    // The 51 pushes store 720, then 1001 to 1050, one more than the stack keeps; 1051 is only in
    // the live collage.
    for (int16_t n = 1; n <= 51; ++n) change(static_cast<int16_t>(1000 + n));
    ASSERT_EQ(listCount(&collageUndoStack), 50);
    const auto kept = widths(collageUndoStack);
    EXPECT_EQ(kept.front(), 1001);  // the snapshot before change 2; the original 720 is gone
    EXPECT_EQ(kept.back(), 1050);
    int16_t last = 0;
    while (listCount(&collageUndoStack) > 0) {
        collageSnapshotPop(element, &collageUndoStack, currentItem, &editorMode);
        last = element->collage->width;
    }
    EXPECT_EQ(last, 1001);
}

TEST_F(CollageUndo, PopRestoresTheItemAtTheSamePlace) {
    Collage* c = element->collage;
    for (int n = 0; n < 4; ++n) collageItemNew(c, ITEM_COLOUR, 0, nullptr);
    struct Case {
        int currentPosition;  // 1-based, 0 = none
        int itemsAfterUndo;
        int wantPosition;  // 0 = none
    };
    // The item is found again by its place, not its pointer. Place 3 of 4 stays 3; with two items
    // left there is no third, so the first is taken; an empty collage gives none; without a
    // current item the first is taken.
    const Case cases[] = {{3, 4, 3}, {3, 2, 1}, {3, 0, 0}, {0, 4, 1}, {1, 4, 1}};
    for (const Case& k : cases) {
        Collage* now = element->collage;
        currentItem = k.currentPosition ? item(now, k.currentPosition) : nullptr;
        // Snapshot a collage with the wanted number of items.
        while (listCount(&now->items) > k.itemsAfterUndo) {
            auto* first = item(now, 1);
            listUnlink(&now->items, first);
            // Must come before the free, or the push below would be handed a freed item. For {3,
            // 2, 1} the first two go and the current third stays.
            if (first == currentItem) currentItem = nullptr;
            std::free(first);
        }
        collageSnapshotPush(element, &collageUndoStack, currentItem, editorMode);
        while (listCount(&element->collage->items) < 4) collageItemNew(element->collage, ITEM_COLOUR, 0, nullptr);
        // The refill puts new items at the front and shifts the others, so the current item is
        // picked by place once more.
        if (k.currentPosition) currentItem = item(element->collage, k.currentPosition);
        CollageItem* result = collageSnapshotPop(element, &collageUndoStack, currentItem, &editorMode);
        if (k.wantPosition)
            EXPECT_EQ(result, item(element->collage, k.wantPosition)) << k.currentPosition << " " << k.itemsAfterUndo;
        else
            EXPECT_EQ(result, nullptr);
        currentItem = result;
        while (listCount(&element->collage->items) < 4) collageItemNew(element->collage, ITEM_COLOUR, 0, nullptr);
    }
}

TEST_F(CollageUndo, UndoThenRedoGivesBackTheCollageWithNewIds) {
    Collage* c = element->collage;
    CollageItem* t = collageItemNew(c, ITEM_TEXT, 0, nullptr);
    t->centreX = 44;
    // New items go to the front here, so a becomes item 1 and t item 2.
    CollageItem* a = collageItemNew(c, ITEM_COLOUR, 0, nullptr);
    a->angle = 12.0;
    currentItem = t;
    editorMode = COLLAGE_PAGE_TEXT;
    collageSnapshotPush(element, &collageUndoStack, currentItem, editorMode);
    a->angle = 90.0;  // the change
    editorMode = COLLAGE_PAGE_PICTURE;

    // Undo: push on redo, pop undo.
    const Collage before = *element->collage;
    // Copied by value, since the pops below replace the items that a and t point to.
    const CollageItem changedA = *a;
    // The present state has to be pushed before the pop overwrites it, or redo would have nothing
    // to return to.
    collageSnapshotPush(element, &collageRedoStack, currentItem, editorMode);
    currentItem = collageSnapshotPop(element, &collageUndoStack, currentItem, &editorMode);
    EXPECT_EQ(editorMode, COLLAGE_PAGE_TEXT);
    EXPECT_EQ(currentItem, item(element->collage, 2));
    EXPECT_EQ(item(element->collage, 1)->angle, 12.0);

    // Redo: push on undo, pop redo.
    collageSnapshotPush(element, &collageUndoStack, currentItem, editorMode);
    currentItem = collageSnapshotPop(element, &collageRedoStack, currentItem, &editorMode);
    EXPECT_EQ(editorMode, COLLAGE_PAGE_PICTURE);
    const Collage* after = element->collage;
    EXPECT_NE(after->collageId, before.collageId);
    EXPECT_EQ(after->width, before.width);
    EXPECT_EQ(after->height, before.height);
    EXPECT_EQ(after->duration, before.duration);
    EXPECT_EQ(std::memcmp(&after->background, &before.background, sizeof(CollageFill)), 0);
    ASSERT_EQ(listCount(&after->items), 2);
    const CollageItem* restored = item(after, 1);
    EXPECT_NE(restored->itemId, changedA.itemId);
    EXPECT_EQ(restored->angle, 90.0);
    // The itemId is left out because it is new; a field added outside the two byte ranges is not
    // compared.
    EXPECT_EQ(std::memcmp(&restored->itemKind, &changedA.itemKind,
                          offsetof(CollageItem, padding196) - offsetof(CollageItem, itemKind)),
              0);
    EXPECT_EQ(std::memcmp(&restored->angle, &changedA.angle,
                          offsetof(CollageItem, padding2860) - offsetof(CollageItem, angle)),
              0);
    EXPECT_EQ(currentItem, item(after, 2));  // the text stayed current throughout
    // Undo takes this stack from 1 to 0 and redo puts one back; the redo stack goes to 1 and back
    // to 0.
    EXPECT_EQ(listCount(&collageUndoStack), 1);
    EXPECT_EQ(listCount(&collageRedoStack), 0);
}

TEST_F(CollageUndo, CancelledChangeLeavesBothStacksAsTheyWere) {
    change(800);
    collageSnapshotPush(element, &collageRedoStack, currentItem, editorMode);
    const auto undoBefore = widths(collageUndoStack);
    const auto redoBefore = widths(collageRedoStack);
    // Undo holds 720 and redo 800 by now. The move adds 800 to undo, and dropping the newest
    // leaves 720 alone.
    collageSnapshotPush(element, &collageUndoStack, currentItem, editorMode);  // a move starts
    collageSnapshotDropNewest();                      // and is cancelled
    EXPECT_EQ(widths(collageUndoStack), undoBefore);
    EXPECT_EQ(widths(collageRedoStack), redoBefore);

    // A new change does not take redo away.
    change(900);
    EXPECT_EQ(listCount(&collageRedoStack), 1);
}

TEST_F(CollageUndo, EmptyStackChangesNothing) {
    CollageItem* a = collageItemNew(element->collage, ITEM_COLOUR, 0, nullptr);
    currentItem = a;
    Collage* c = element->collage;
    EXPECT_EQ(collageSnapshotPop(element, &collageUndoStack, currentItem, &editorMode), a);
    EXPECT_EQ(element->collage, c);
    collageSnapshotDropNewest();  // nothing to drop

    // A photo has no collage: nothing is pushed.
    Element* photo = addPhoto();
    collageSnapshotPush(photo, &collageUndoStack, currentItem, editorMode);
    EXPECT_EQ(listCount(&collageUndoStack), 0);
}

TEST_F(CollageUndo, ClearEmptiesTheStack) {
    for (int n = 0; n < 5; ++n) {
        // The snapshots hold one to five items, so clearing has to deal with filled collages too.
        collageItemNew(element->collage, ITEM_TEXT, 0, nullptr);
        change(static_cast<int16_t>(700 + n));
    }
    collageSnapshotClear(&collageUndoStack);
    EXPECT_EQ(listCount(&collageUndoStack), 0);
    EXPECT_EQ(listFirst(&collageUndoStack), nullptr);
}

}  // namespace
