/*
 * Pins the binary contract of the export header: where the record fields lie, how large the
 * records are, and which function pointer types fit the declared exports. The layout and the
 * constants are checked when the tests run, the signatures already when this source compiles. No
 * exported function is called.
 */
#include "hostwizard/SendraExports.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

TEST(SendraExports, RecordsKeepTheirByteLayout) {
    SendraQueryRecord query{};
    // Offsets are measured as byte distances from the start of a real object, so padding the
    // compiler inserts counts too.
    const auto* base = reinterpret_cast<const char*>(&query);
    EXPECT_EQ(reinterpret_cast<const char*>(&query.text) - base, 12);
    // The tag's value is the record's size in bytes, so adding or resizing a field means changing
    // the tag with it.
    EXPECT_EQ(sizeof query, size_t(SENDRA_QUERY_RECORD_TAG));
    SendraSetRecord set{};
    const auto* setBase = reinterpret_cast<const char*>(&set);
    EXPECT_EQ(reinterpret_cast<const char*>(&set.item) - setBase, 5004);
    // With item at 5004 and text at 5012, item and any padding after it take exactly 8 bytes.
    EXPECT_EQ(reinterpret_cast<const char*>(&set.text) - setBase, 5012);
    EXPECT_EQ(sizeof set, size_t(SENDRA_SET_RECORD_TAG));
}

TEST(SendraExports, BindingTypesMatchTheDeclarations) {
    // The nine the program binds, and the rest of the sixteen.
    static_assert(std::is_same_v<decltype(&SendraCloseAccount), SendraCloseAccountFunction>);
    // is_same_v demands the identical pointer type, so a changed parameter or return type on one
    // side alone stops the build. The operand of decltype is not evaluated, so these lines need
    // only the declarations.
    static_assert(std::is_same_v<decltype(&SendraPublishWebSite), SendraPublishWebSiteFunction>);
    static_assert(std::is_same_v<decltype(&SendraTrialPublish), SendraTrialPublishFunction>);
    static_assert(std::is_same_v<decltype(&SendraUpdateAccount), SendraUpdateAccountFunction>);
    static_assert(std::is_same_v<decltype(&SendraB2BUpdateSite), SendraB2BUpdateSiteFunction>);
    static_assert(std::is_same_v<decltype(&SendraQueryInfo), SendraQueryInfoFunction>);
    static_assert(std::is_same_v<decltype(&SendraOpenAccount), SendraOpenAccountFunction>);
    static_assert(std::is_same_v<decltype(&SendraSetInfo), SendraSetInfoFunction>);
    static_assert(std::is_same_v<decltype(&SendraProcessCommand), SendraProcessCommandFunction>);
    static_assert(std::is_same_v<decltype(&SendraGetEditorInfo), SendraGetEditorInfoFunction>);
    static_assert(std::is_same_v<decltype(&SendraIsValidMenu), SendraIsValidMenuFunction>);
    static_assert(std::is_same_v<decltype(&SendraPublishSite), SendraPublishSiteFunction>);
    static_assert(std::is_same_v<decltype(&SendraPublishSite1), SendraPublishSite1Function>);
    static_assert(std::is_same_v<decltype(&SendraTestSocket), SendraTestSocketFunction>);
    static_assert(std::is_same_v<decltype(&SendraTrialPublish1), SendraTrialPublish1Function>);
    static_assert(std::is_same_v<decltype(&SendraUpdateSite), SendraUpdateSiteFunction>);
    // These values are fixed numbers of the interface; renumbering them in the header fails here.
    EXPECT_EQ(SENDRA_MODE_CHOOSE_OPERATION, 7);
    EXPECT_EQ(SENDRA_COMMAND_PLAIN_PASSWORD, 5);
    EXPECT_EQ(SENDRA_QUERY_PLAIN_PASSWORD, 14);
}

} // namespace
