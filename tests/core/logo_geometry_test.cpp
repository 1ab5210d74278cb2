/*
 * Checks the layout of a four-part logo, one ceiling and three bars, after it is scaled into a
 * target rectangle. The tests pass a rectangle and a flip flag to LogoGeometry::parts and hand the
 * result to a shared helper, which compares it with hand-worked numbers. Part order matters
 * throughout: index 0 is the ceiling, and the bars follow from left to right.
 */
#include <gtest/gtest.h>

#include "core/logo_geometry.h"

using namespace marrowfen;

namespace {

struct Expected {
    LogoRect rect;
    double radius;
    bool ceiling;
};

// Compares by index, so a reordered result fails even if the shapes are right. The tolerance
// absorbs rounding from scaling fractions such as 0.115, and the trace numbers parts from 1.
void expectParts(const std::array<LogoPart, 4>& got, const std::array<Expected, 4>& want) {
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "part " << i + 1);
        EXPECT_NEAR(got[i].rect.x, want[i].rect.x, 1e-9);
        EXPECT_NEAR(got[i].rect.y, want[i].rect.y, 1e-9);
        EXPECT_NEAR(got[i].rect.width, want[i].rect.width, 1e-9);
        EXPECT_NEAR(got[i].rect.height, want[i].rect.height, 1e-9);
        EXPECT_NEAR(got[i].cornerRadius(), want[i].radius, 1e-9);
        EXPECT_EQ(got[i].isCeiling, want[i].ceiling);
    }
}

}  // namespace

// The bars differ in height but share a bottom edge: 54 + 38, 34 + 58 and 46 + 46 all give 92,
// leaving the same margin of 8 that the ceiling has at the top.
TEST(LogoGeometry, PlacesPartsInASquare) {
    expectParts(LogoGeometry::parts({0, 0, 100, 100}, false), {{
                                                                  {{11.5, 8, 77, 10}, 5, true},
                                                                  {{11.5, 54, 17, 38}, 8.5, false},
                                                                  {{41.5, 34, 17, 58}, 8.5, false},
                                                                  {{71.5, 46, 17, 46}, 8.5, false},
                                                              }});
}

// Flipping mirrors y within the rectangle as height - y - part height: the ceiling moves to 100 -
// 8 - 10 = 82, and the first bar to 100 - 54 - 38 = 8. x, sizes and radii stay the same.
TEST(LogoGeometry, FlippedPutsTheBarsOnTheBottomMargin) {
    expectParts(LogoGeometry::parts({0, 0, 100, 100}, true), {{
                                                                 {{11.5, 82, 77, 10}, 5, true},
                                                                 {{11.5, 8, 17, 38}, 8.5, false},
                                                                 {{41.5, 8, 17, 58}, 8.5, false},
                                                                 {{71.5, 8, 17, 46}, 8.5, false},
                                                             }});
}

TEST(LogoGeometry, NonSquareOffsetRectStretchesEachAxisAndMovesByTheOrigin) {
    // 200 wide, 50 high, at (10, 20): x scales by 200, y by 50; radii follow each part's smaller side.
    expectParts(LogoGeometry::parts({10, 20, 200, 50}, false), {{
                                                                   {{33, 24, 154, 5}, 2.5, true},
                                                                   {{33, 47, 34, 19}, 9.5, false},
                                                                   {{93, 37, 34, 29}, 14.5, false},
                                                                   {{153, 43, 34, 23}, 11.5, false},
                                                               }});
    // The mirror works inside the rectangle and the origin is added afterwards, so the ceiling
    // lands at 20 + 0.82 * 50 = 61.
    expectParts(LogoGeometry::parts({10, 20, 200, 50}, true), {{
                                                                  {{33, 61, 154, 5}, 2.5, true},
                                                                  {{33, 24, 34, 19}, 9.5, false},
                                                                  {{93, 24, 34, 29}, 14.5, false},
                                                                  {{153, 24, 34, 23}, 11.5, false},
                                                              }});
}

TEST(LogoGeometry, StatusIconSizeCeiling) {
    const LogoPart ceiling = LogoGeometry::parts({0, 0, 16, 16}, false)[0];
    EXPECT_NEAR(ceiling.rect.width, 12.32, 1e-9);
    EXPECT_NEAR(ceiling.rect.height, 1.6, 1e-9);
    EXPECT_NEAR(ceiling.cornerRadius(), 0.8, 1e-9);
}

// Compared exactly, without a tolerance, because scaling by one and moving by zero leave a double
// unchanged.
TEST(LogoGeometry, UnitPartsAreTheSquareItself) {
    EXPECT_EQ(LogoGeometry::parts({0, 0, 1, 1}, false), LogoGeometry::parts());
}
