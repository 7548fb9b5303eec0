// The transition operators' blends: both ends are the two pictures exactly,
// the middle is what each operator is, and a field's blend touches its lines only.
#include <gtest/gtest.h>

#include "host_image.h"
#include "standin/standin.h"
#include "standin/storyboard/transition_operators.h"
#include "support/pixels.h"

namespace {

using standin::TransitionKind;

// Blends two flat pictures of different luma, so that a single pixel of the result tells which
// picture, or what mix of them, ended up there. Pictures supplies the two inputs and a zeroed
// output, and frees them at the end of the scope, also when an ASSERT leaves the test early. The
// tests look up a transition kind, take its standard preferences, alter them where needed and call
// blendTransition at a chosen position between 0.0 and 1.0.
struct Pictures {
    Image* a = opAllocImage(64, 48, IMAGE_FORMAT_YUVA, 0);
    Image* b = opAllocImage(64, 48, IMAGE_FORMAT_YUVA, 0);
    Image* out = opAllocImage(64, 48, IMAGE_FORMAT_YUVA, 0);
    Pictures() {
        // The top byte is luma and the lowest is alpha: a is dark (0x20), b is bright (0xE0), and
        // both are opaque with neutral chroma.
        gxSetImage(a, 0x20808000u | 0xFF, 0);
        gxSetImage(b, 0xE0808000u | 0xFF, 0);
        gxSetImage(out, 0, 0);
    }
    ~Pictures() {
        opFreeImage(a);
        opFreeImage(b);
        opFreeImage(out);
    }
};

TEST(TransitionBlends, BothEndsAreThePicturesThemselves) {
    standinReset();
    for (const TransitionKind& kind : standin::transitionKinds()) {
        SCOPED_TRACE(kind.name);
        // New pictures for each kind, so a blend that wrote nothing cannot pass on the previous
        // kind's output.
        Pictures p;
        const auto prefs = standin::standardPrefs(kind);
        ASSERT_TRUE(standin::blendTransition(kind, prefs, p.a, p.b, p.out, 0.0, 0, 1));
        EXPECT_TRUE(samePixels(p.out, p.a));
        ASSERT_TRUE(standin::blendTransition(kind, prefs, p.a, p.b, p.out, 1.0, 0, 1));
        EXPECT_TRUE(samePixels(p.out, p.b));
    }
}

TEST(TransitionBlends, TheMiddleOfEachOperator) {
    standinReset();
    Pictures p;
    const TransitionKind* fade = standin::findTransitionKind("transition/cross_fade.op");
    ASSERT_NE(fade, nullptr);
    ASSERT_TRUE(standin::blendTransition(*fade, standin::standardPrefs(*fade), p.a, p.b, p.out, 0.5, 0, 1));
    // Half way between the two lumas: (0x20 + 0xE0) / 2 = 0x80.
    EXPECT_EQ(luma(p.out, 10, 10), 0x80);

    // A hard wipe from the left: the left half shows the incoming picture.
    const TransitionKind* wipe = standin::findTransitionKind("soft_wipe");
    std::vector<uint8_t> prefs = standin::standardPrefs(*wipe);
    // Value 1 is the softness. At 0 the edge has no blended band, so pixels on either side are
    // exactly one picture or the other.
    standin::setPrefsValue(prefs, 1, 0);
    ASSERT_TRUE(standin::blendTransition(*wipe, prefs, p.a, p.b, p.out, 0.5, 0, 1));
    EXPECT_EQ(luma(p.out, 5, 20), 0xE0);
    EXPECT_EQ(luma(p.out, 60, 20), 0x20);
    standin::setPrefsValue(prefs, 0, 1);  // from the right
    ASSERT_TRUE(standin::blendTransition(*wipe, prefs, p.a, p.b, p.out, 0.5, 0, 1));
    EXPECT_EQ(luma(p.out, 5, 20), 0x20);
    EXPECT_EQ(luma(p.out, 60, 20), 0xE0);

    // The iris opens in the centre; the zoom grows from it.
    for (const char* name : {"iris_round", "zoom_in"}) {
        const TransitionKind* kind = standin::findTransitionKind(name);
        ASSERT_TRUE(standin::blendTransition(*kind, standin::standardPrefs(*kind), p.a, p.b, p.out, 0.5, 0, 1));
        // (32, 24) is the centre of the 64 by 48 picture and already shows the incoming one, while
        // the corner still shows the outgoing one.
        EXPECT_EQ(luma(p.out, 32, 24), 0xE0) << name;
        EXPECT_EQ(luma(p.out, 0, 0), 0x20) << name;
    }

    // The dip is all colour (black: luma 16) half way.
    const TransitionKind* dip = standin::findTransitionKind("dip_colour");
    ASSERT_TRUE(standin::blendTransition(*dip, standin::standardPrefs(*dip), p.a, p.b, p.out, 0.5, 0, 1));
    EXPECT_EQ(luma(p.out, 10, 10), 16);
}

TEST(TransitionBlends, OneFieldBlendsItsOwnLinesOnly) {
    standinReset();
    Pictures p;
    const TransitionKind* fade = standin::findTransitionKind("cross_fade");
    ASSERT_TRUE(standin::blendTransition(*fade, standin::standardPrefs(*fade), p.a, p.b, p.out, 1.0, 1, 2));
    for (int y = 0; y < 4; ++y) EXPECT_EQ(luma(p.out, 3, y), y % 2 ? 0xE0 : 0) << y;
    Image* small = opAllocImage(32, 48, IMAGE_FORMAT_YUVA, 0);
    // Inputs of different widths, 64 and 32, are refused rather than scaled.
    EXPECT_FALSE(standin::blendTransition(*fade, {}, p.a, small, p.out, 0.5, 0, 1));
    opFreeImage(small);
}

}  // namespace
