/*
 * Checks the decisions of the plan page as plain function calls, without a window: the frame
 * around the tabs, the picture shown for a tab, the plan a tab stands for, and whether that plan
 * is acceptable. PlansOf turns the data model's table for an application id into the CPlanEntry
 * vector that the rules work on, and Promotion turns a list string into flags. CheckPlan takes the
 * result of ChoiceForTab together with the same plans, so the choice is made first. The expected
 * values depend on the plan tables behind the application ids used here and change with them.
 */
#include "hostwizard/pages/PlanPageRules.h"

#include "hostwizard/PellamData.h"
#include "hostwizard/PlanSet.h"
#include "hostwizard/WizardStrings.h"

#include <gtest/gtest.h>

namespace {

// The plan table of an application id, as the data model loads it.
std::vector<CPlanEntry> PlansOf(int applicationId) {
    // A new set for each call keeps one case's selection out of the next.
    CPlanSet set;
    set.SelectByAppId(applicationId);
    std::vector<CPlanEntry> plans;
    for (int i = 0; i < set.GetPlanCount(); ++i) {
        const CPlanRecord& record = set.GetPlan(i);
        CPlanEntry entry;
        // The record's identifier serves as the tab id, the number from 1099 on that the tests
        // hand to PictureForTab and ChoiceForTab.
        entry.tabId = record.identifier;
        entry.resourceId = record.resourceId;
        entry.secondResourceId = record.secondResourceId;
        entry.pictureName = record.pictureName;
        entry.name = record.name;
        entry.allowsDomains = record.flagA;
        plans.push_back(entry);
    }
    return plans;
}

CPromotionFlags Promotion(const char* list) {
    // Parsing starts from new flags each time, so positions named by one list do not add up with
    // those of another.
    CPromotionFlags flags;
    ParsePromotionList(flags, list);
    return flags;
}

TEST(PlanTabFrame, TopOverlapsTheTabsAndTheFrameGrowsAroundTheSwitchedArea) {
    // Five tabs of 86 by 26 pixels, 88 apart, and the picture area below.
    std::vector<RECT> tabs;
    for (int i = 0; i < 5; ++i)
        tabs.push_back(RECT{160 + 88 * i, 48, 246 + 88 * i, 74});
    // The frame's top comes from the tabs' lower edge, 74 - 2 = 72. The other sides lie 8 pixels
    // outside the tabs and the picture area taken together: 160 - 8 = 152, 620 + 8 = 628 and 262 +
    // 8 = 270. The opening runs from the first tab's left edge to the last one's right edge, 246 +
    // 4 * 88 = 598.
    const PlanRules::TabFrame frame = PlanRules::ComputeTabFrame(tabs, {RECT{160, 82, 620, 262}});
    EXPECT_EQ(frame.openingLeft, 160);
    EXPECT_EQ(frame.openingRight, 598);
    EXPECT_EQ(frame.frame.top, 72);
    EXPECT_EQ(frame.frame.left, 152);
    EXPECT_EQ(frame.frame.right, 628);
    EXPECT_EQ(frame.frame.bottom, 270);

    // Switched controls narrower than the tabs leave the tabs' width.
    const PlanRules::TabFrame narrow = PlanRules::ComputeTabFrame(
        {RECT{10, 5, 40, 25}, RECT{40, 5, 70, 25}}, {RECT{20, 30, 30, 40}});
    // The tabs decide the width here, 10 - 8 = 2 and 70 + 8 = 78, while the area from 20 to 30
    // still sets the bottom, 40 + 8 = 48.
    EXPECT_EQ(narrow.frame.left, 2);
    EXPECT_EQ(narrow.frame.right, 78);
    EXPECT_EQ(narrow.frame.top, 23);
    EXPECT_EQ(narrow.frame.bottom, 48);
    EXPECT_EQ(narrow.openingLeft, 10);
    EXPECT_EQ(narrow.openingRight, 70);
}

// Positions in a list count from 0, so "1" means tab 1100. The summary, tab 1103, reacts to a
// promotion anywhere in the set: in set 1 its picture goes from 345 to 348, while in set 7 it is
// 250 either way.
TEST(PlanPictures, PromotionPicturesByListPositionOrCode) {
    const std::vector<CPlanEntry> set1 = PlansOf(3);
    const std::vector<CPlanEntry> set7 = PlansOf(29);
    const struct {
        const char* label;
        const std::vector<CPlanEntry>* plans;
        const char* list;
        bool codeAccepted;
        int mode;
        int pictures[5]; // tabs 1099 to 1103
    } cases[] = {
        {"no list", &set1, "", false, 1, {341, 342, 343, 344, 345}},
        // Position 1 promotes the second tab only where the summary has no
        // promotion picture; any list promotes a summary that has one.
        {"position 1 in set 7", &set7, "1", false, 1, {253, 350, 251, 254, 250}},
        {"position 1 in set 1", &set1, "1", false, 1, {341, 346, 343, 344, 348}},
        // Position 7 is no tab of five: only the summary shows its promotion.
        {"position 7", &set1, "7", false, 1, {341, 342, 343, 344, 348}},
        {"positions 0 to 3 in set 7", &set7, "0,1,2,3", false, 1, {349, 350, 351, 352, 250}},
        {"a list naming nothing", &set1, "12", false, 1, {341, 342, 343, 344, 345}},
        {"an accepted code", &set7, "", true, 6, {349, 350, 351, 352, 250}},
        {"an accepted code outside modes 1 and 6", &set7, "", true, 2, {253, 252, 251, 254, 250}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        for (int tab = 0; tab < 5; ++tab)
            EXPECT_EQ(PlanRules::PictureForTab(*c.plans, 1099 + tab, Promotion(c.list),
                                               c.codeAccepted, c.mode),
                      c.pictures[tab])
                << "tab " << tab;
    }
    // A tab id that is not in the set and a set without plans both give picture 0 and not a
    // neighbouring tab's picture.
    EXPECT_EQ(PlanRules::PictureForTab(set1, 1200, Promotion(""), false, 1), 0);
    EXPECT_EQ(PlanRules::PictureForTab({}, 1099, Promotion("1"), false, 1), 0);
}

TEST(PlanChoices, TheLastTabOfEverySetIsTheSummary) {
    const struct {
        const char* label;
        int applicationId;
        DWORD tab;
        // The index counts plans from 0 and the number from 1. A tab that stands for no plan gives
        // -1 and 0, so the index must be tested before it is used to reach into the vector.
        int index;
        int number;
    } cases[] = {{"first plan", 3, 1099, 0, 1},
                 {"fourth plan of five", 3, 1102, 3, 4},
                 {"summary of five", 3, 1103, -1, 0},
                 {"third plan of four", 22, 1101, 2, 3},
                 {"summary of four on 1102", 22, 1102, -1, 0},
                 {"hidden fifth tab of four", 22, 1103, -1, 0},
                 {"no tab", 3, 0, -1, 0},
                 {"no plan set", 999, 1099, -1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const PlanRules::PlanChoice choice =
            PlanRules::ChoiceForTab(PlansOf(c.applicationId), c.tab);
        EXPECT_EQ(choice.index, c.index);
        EXPECT_EQ(choice.number, c.number);
    }
}

// Both refusals need the strict form. The refusal for missing domains also needs mode 2, a domain
// site and a plan that does not allow domains; the rows change one of these at a time.
TEST(PlanChecks, StrictAndLenientFormsAndPlansWithoutDomains) {
    const std::vector<CPlanEntry> set4 = PlansOf(18); // its Basic Plan allows no domains
    const std::vector<CPlanEntry> set1 = PlansOf(3);
    using V = PlanRules::Verdict;
    const struct {
        const char* label;
        bool strict;
        const std::vector<CPlanEntry>* plans;
        DWORD tab;
        int mode;
        bool domainSite;
        V verdict;
    } cases[] = {
        {"a plan, strict", true, &set1, 1100, 1, true, V::passes},
        {"the summary, strict", true, &set1, 1103, 1, true, V::noPlan},
        {"the summary, lenient", false, &set1, 1103, 1, true, V::passes},
        {"no domains for a domain site in mode 2", true, &set4, 1099, 2, true,
         V::planWithoutDomains},
        {"the same, lenient", false, &set4, 1099, 2, true, V::passes},
        {"no domains for a free site", true, &set4, 1099, 2, false, V::passes},
        {"no domains in mode 1", true, &set4, 1099, 1, true, V::passes},
        {"domains allowed", true, &set4, 1100, 2, true, V::passes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const PlanRules::PlanChoice choice = PlanRules::ChoiceForTab(*c.plans, c.tab);
        EXPECT_EQ(PlanRules::CheckPlan(c.strict, choice, *c.plans, c.mode, c.domainSite),
                  c.verdict);
    }
}

TEST(PlanChecks, ThePlanNameIsTextNotAFormat) {
    // The name carries conversion sequences on purpose. It has to be inserted as an argument,
    // because a name used as part of the format would make %s and %n consume arguments that were
    // never passed.
    const CString text = PlanRules::PlanWithoutDomainsText("Plan %s %n");
    EXPECT_NE(text.Find("The Plan %s %n does not support domain names."), -1) << text.GetString();
}

} // namespace
