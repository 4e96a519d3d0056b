/*
 * Checks three small lookups directly, without a page or an output context: the kind of an address
 * from its prefix, an object's position in whole numbers, and the image registered under a path.
 */
#include "model/object/ObjectLookups.h"

#include "imaging/Image.h"
#include "model/object/QELObject.h"
#include "support/ModelTestSupport.h"

#include <gtest/gtest.h>

namespace {

using ObjectLookupsTest = ModelTest;

// Letter case does not matter, but the prefix must be complete. "ftp:" counts as a scheme, while
// "https//" lacks its colon and "www" alone lacks its dot.
TEST_F(ObjectLookupsTest, UrlKindsByPrefix) {
    const struct {
        const char* text;
        int kind;
    } cases[] = {
        {"ww", kUrlKindOther},
        {"", kUrlKindOther},
        {"WWW.harbour.example", kUrlKindWww},
        {"HTTPS://harbour.example", kUrlKindScheme},
        {"https//harbour.example", kUrlKindOther},
        {"httpsx:harbour", kUrlKindOther},
        {"news:comp.lang", kUrlKindOther},
        {"ftp:", kUrlKindScheme},
        {"mailto:cook@harbour.example", kUrlKindScheme},
        {"Telnet:host", kUrlKindScheme},
        {"http:x", kUrlKindScheme},
        {"www", kUrlKindOther},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetURLKind(c.text), c.kind) << c.text;
    EXPECT_EQ(GetURLKind(nullptr), kUrlKindOther);
}

// The negative value matters: rounding down would give -4 for -3.7, and rounding to nearest would
// give 3 for 2.9.
TEST_F(ObjectLookupsTest, PositionPointIsCutTowardZero) {
    CQELObject object;
    object.GetLayoutTransform().pox = -3.7;
    object.GetLayoutTransform().poy = 2.9;
    const POINT point = GetObjectPositionPoint(object);
    EXPECT_EQ(point.x, -3);
    EXPECT_EQ(point.y, 2);
}

TEST_F(ObjectLookupsTest, ImagesAreFoundByTheirExactPathLowestPlaceFirst) {
    auto* unnamed = new CImage();
    auto* first = new CImage("C:\\pics\\Boat.png", -1, TRUE, FALSE);
    auto* second = new CImage("C:\\pics\\Boat.png", -1, TRUE, FALSE);
    // The lookup below is expected to prefer the lower index, so the order is checked first.
    ASSERT_LT(first->GetRegistryIndex(), second->GetRegistryIndex());
    EXPECT_EQ(FindImageByFileName("C:\\pics\\Boat.png"), first);
    EXPECT_EQ(FindImageByFileName("C:\\pics\\boat.png"), nullptr);
    EXPECT_EQ(FindImageByFileName(""), nullptr) << "an image without a path is no match";
    // Deleting an image must also take it out of the lookup, which then finds the second one.
    delete first;
    EXPECT_EQ(FindImageByFileName("C:\\pics\\Boat.png"), second);
    delete second;
    delete unnamed;
}

} // namespace
