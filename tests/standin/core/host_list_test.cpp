// The list facility's numbered operations.
#include <gtest/gtest.h>

#include <vector>

#include "host_list.h"

namespace {

// Drives a doubly linked list whose links live inside the nodes. The link is the first member, so
// a pointer to the link is also a pointer to the Node, which the casts from the list's untyped
// pointers rely on. The order is read in both directions, so a wrong previous link shows even when
// the next links are right. The nodes are zeroed locals that the list connects but does not own.
struct Node {
    HostListNode link;
    int value;
};

std::vector<int> forward(const HostList& list) {
    std::vector<int> out;
    for (auto* n = static_cast<Node*>(listFirst(&list)); n; n = static_cast<Node*>(listNext(n))) out.push_back(n->value);
    return out;
}

std::vector<int> backward(const HostList& list) {
    std::vector<int> out;
    for (auto* n = static_cast<Node*>(listLast(&list)); n; n = static_cast<Node*>(listPrevious(n)))
        out.push_back(n->value);
    return out;
}

TEST(HostList, EveryOperation) {
    HostList list;
    // A junk count shows that listInit sets the field itself and does not rely on cleared memory.
    list.count = 99;
    listInit(&list);  // 16
    EXPECT_EQ(listFirst(&list), nullptr);  // 1
    EXPECT_EQ(listLast(&list), nullptr);   // 3
    EXPECT_EQ(listCount(&list), 0);        // 8
    EXPECT_EQ(listNth(&list, 1), nullptr); // 6

    Node n[5] = {};
    for (int i = 0; i < 5; ++i) n[i].value = i;
    listAppend(&list, &n[1]);             // 10
    listAppend(&list, &n[3]);
    listInsert(&list, &n[0], nullptr);    // 17, null position: first
    listInsert(&list, &n[2], &n[1]);      // 17, after a node
    listInsert(&list, &n[4], &n[3]);      // 17, after the last: new last
    EXPECT_EQ(forward(list), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(backward(list), (std::vector<int>{4, 3, 2, 1, 0}));
    EXPECT_EQ(listCount(&list), 5);
    EXPECT_EQ(listNth(&list, 1), &n[0]);
    EXPECT_EQ(listNth(&list, 5), &n[4]);
    // Positions run from 1 to the count, so 0 and 6 both lie outside a list of five.
    EXPECT_EQ(listNth(&list, 0), nullptr);
    EXPECT_EQ(listNth(&list, 6), nullptr);
    EXPECT_EQ(listNext(&n[4]), nullptr);      // 5 at the end
    EXPECT_EQ(listPrevious(&n[0]), nullptr);  // 7 at the start

    listUnlink(&list, &n[0]);  // 13: first
    listUnlink(&list, &n[4]);  // last
    // With 0 and 4 gone the list is 1, 2, 3, so this node has a neighbour on both sides.
    listUnlink(&list, &n[2]);  // middle
    EXPECT_EQ(forward(list), (std::vector<int>{1, 3}));
    EXPECT_EQ(backward(list), (std::vector<int>{3, 1}));
    EXPECT_EQ(listCount(&list), 2);
    EXPECT_EQ(listFirst(&list), &n[1]);
    EXPECT_EQ(listLast(&list), &n[3]);
}

TEST(HostList, ANodeIsInOneListAtATime) {
    HostList a, b;
    listInit(&a);
    listInit(&b);
    Node n = {};
    listAppend(&a, &n);
    // Taking the node here would overwrite its only pair of links while a still points to it.
    listAppend(&b, &n);  // refused: still in a
    listAppend(&a, &n);  // refused: no cycle
    EXPECT_EQ(listCount(&a), 1);
    EXPECT_EQ(listCount(&b), 0);
    listUnlink(&a, &n);
    listUnlink(&a, &n);  // a second unlink changes nothing
    EXPECT_EQ(listCount(&a), 0);
    // Unlinking from a released the node, so b now accepts it.
    listAppend(&b, &n);
    EXPECT_EQ(listFirst(&b), &n);
}

}  // namespace
