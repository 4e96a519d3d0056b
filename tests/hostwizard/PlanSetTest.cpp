// The plan sets by application id: which table an id selects, what each
// plan holds, and that every reader gets the same format version.
#include "hostwizard/PlanSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What a test expects of one plan record. The record's identifier and picture name have no column
// here: the identifier follows from the row's position, and picture names are compared between
// sets instead.
struct PlanRow {
    const char* name;
    const char* price;
    DWORD size;
    int resourceId;
    int secondResourceId;
    int flagA;
    int flagB;
};

// Every id in applicationIds must select the same table, and the order of plans is the order
// GetPlan must return them in.
struct SetCase {
    std::vector<int> applicationIds;
    std::vector<PlanRow> plans;
};

constexpr DWORD kSummarySize = 0;

// Id 29 repeats the names, prices, sizes and first resource ids of the group that starts with 19,
// but its first four plans carry second resource ids 349 to 352, so it needs a case of its own.
// Sizes such as 4194304000 fit an unsigned 32-bit DWORD but not a signed int, hence the u suffix.
const SetCase kSets[] = {
    {{3},
     {{"Pro Plan", "4.95", 2097152000u, 341, -1, 1, 0},
      {"Pro Annual Plan", "44.55", 3145728000u, 342, 346, 1, 1},
      {"Everything Plan", "19.95", 4194304000u, 343, -1, 1, 0},
      {"Everything Annual Plan", "179.95", 4194304000u, 344, 347, 1, 1},
      {"Plan Summary", "", kSummarySize, 345, 348, 1, 0}}},
    {{12, 13, 24},
     {{"Basic Plan", "9.95", 2097152000u, 270, -1, 1, 0},
      {"Business Standard Plan", "19.95", 3145728000u, 269, -1, 1, 0},
      {"Business Deluxe Plan", "24.95", 4194304000u, 268, -1, 1, 0},
      {"Business Super Plan", "34.95", 4194304000u, 271, -1, 1, 0},
      {"Plan Summary", "", kSummarySize, 267, -1, 1, 0}}},
    {{17, 21},
     {{"Basic Plan", "9.95", 2621440000u, 265, -1, 1, 0},
      {"Personal Standard Plan", "19.95", 4194304000u, 264, -1, 1, 0},
      {"Deluxe Plan", "24.95", 4194304000u, 263, -1, 1, 0},
      {"Super Plan", "34.95", 4194304000u, 262, -1, 1, 0},
      {"Plan Summary", "", kSummarySize, 266, -1, 1, 0}}},
    {{18},
     {{"Basic Plan", "4.95", 2097152u, 218, -1, 0, 0},
      {"Personal Standard Plan", "9.95", 20971520u, 219, -1, 1, 0},
      {"Deluxe Plan", "19.95", 52428800u, 220, -1, 1, 0},
      {"Super Plan", "34.95", 104857600u, 221, -1, 1, 0},
      {"Plan Summary", "", kSummarySize, 217, -1, 1, 0}}},
    {{19, 20, 25, 26, 28, 31},
     {{"Basic Plan", "9.95", 2097152000u, 253, -1, 1, 0},
      {"Business Basic Plan", "19.95", 2097152000u, 252, -1, 1, 0},
      {"Business Standard Plan", "24.95", 2097152000u, 251, -1, 1, 0},
      {"Business Deluxe Plan", "34.95", 2097152000u, 254, -1, 1, 0},
      {"Plan Summary", "", kSummarySize, 250, -1, 1, 0}}},
    {{22, 23},
     {{"Basic Web", "9.95", 262144000u, 281, -1, 1, 0},
      {"Standard Web", "19.95", 367001600u, 282, -1, 1, 0},
      {"Deluxe Web", "29.95", 786432000u, 283, -1, 1, 0},
      {"Plan Summary", "", kSummarySize, 284, -1, 1, 0}}},
    {{29},
     {{"Basic Plan", "9.95", 2097152000u, 253, 349, 1, 0},
      {"Business Basic Plan", "19.95", 2097152000u, 252, 350, 1, 0},
      {"Business Standard Plan", "24.95", 2097152000u, 251, 351, 1, 0},
      {"Business Deluxe Plan", "34.95", 2097152000u, 254, 352, 1, 0},
      {"Plan Summary", "", kSummarySize, 250, -1, 1, 0}}},
};

TEST(PlanSet, EachApplicationIdSelectsItsTableWithTabsCountingUpFrom1099) {
    for (const SetCase& set : kSets) {
        for (int applicationId : set.applicationIds) {
            // A new object for each id, so no row left by the previous selection can satisfy the
            // checks.
            CPlanSet plans;
            plans.SelectByAppId(applicationId);
            // Fatal on purpose: the loop below indexes GetPlan by the expected count, which holds
            // only if the table has that many plans.
            ASSERT_EQ(plans.GetPlanCount(), int(set.plans.size())) << applicationId;
            // The label only has to contain the id in decimal somewhere; the rest of its wording
            // is left open.
            EXPECT_NE(std::string(plans.GetLabel()).find(std::to_string(applicationId)),
                      std::string::npos)
                << plans.GetLabel();
            for (size_t i = 0; i < set.plans.size(); ++i) {
                const CPlanRecord& plan = plans.GetPlan(int(i));
                const PlanRow& row = set.plans[i];
                const std::string where = std::to_string(applicationId) + "/" + row.name;
                // Identifiers follow the position in the table, not the plan: index 0 gives 1099
                // and index 4, the summary of a five-row set, gives 1103.
                EXPECT_EQ(plan.identifier, DWORD(1099 + i)) << where;
                EXPECT_STREQ(plan.name, row.name) << where;
                EXPECT_STREQ(plan.price, row.price) << where;
                EXPECT_EQ(plan.size, row.size) << where;
                EXPECT_EQ(plan.resourceId, row.resourceId) << where;
                EXPECT_EQ(plan.secondResourceId, row.secondResourceId) << where;
                EXPECT_EQ(plan.flagA, row.flagA) << where;
                EXPECT_EQ(plan.flagB, row.flagB) << where;
                // Here a picture name only has to be non-empty; which sets share names is checked
                // in the next test.
                EXPECT_NE(plan.pictureName[0], '\0') << where;
            }
            EXPECT_EQ(plans.GetVersionMajor(), 4);
            EXPECT_EQ(plans.GetVersionMinor(), 5);
        }
    }
}

TEST(PlanSet, SetsThatShareTabPicturesUseTheSameNamesAndOthersDoNot) {
    // Returns a std::string because the plan set dies with the call; the copy outlives it and
    // makes the checks compare characters, not pointers.
    auto picture = [](int applicationId, int index) {
        CPlanSet plans;
        plans.SelectByAppId(applicationId);
        return std::string(plans.GetPlan(index).pictureName);
    };
    // Four is the row count of the shortest set, the one for id 22, so each index exists in every
    // set compared. One id stands for each picture group: 12 must equal 3, so a set that differs
    // from 3 differs from 12 as well.
    for (int index = 0; index < 4; ++index) {
        EXPECT_EQ(picture(3, index), picture(12, index)) << index;
        EXPECT_EQ(picture(18, index), picture(19, index)) << index;
        EXPECT_EQ(picture(18, index), picture(29, index)) << index;
        EXPECT_NE(picture(3, index), picture(18, index)) << index;
        EXPECT_NE(picture(17, index), picture(3, index)) << index;
        EXPECT_NE(picture(17, index), picture(18, index)) << index;
        EXPECT_NE(picture(22, index), picture(3, index)) << index;
        EXPECT_NE(picture(22, index), picture(17, index)) << index;
        EXPECT_NE(picture(22, index), picture(18, index)) << index;
    }
}

TEST(PlanSet, AnIdInNoGroupWritesOnlyTheVersionAndKeepsTheTable) {
    CPlanSet plans;
    // 99 appears in no group, so a new object stays at zero plans while the version is still
    // filled in.
    plans.SelectByAppId(99);
    EXPECT_EQ(plans.GetPlanCount(), 0);
    EXPECT_EQ(plans.GetVersionMajor(), 4);
    EXPECT_EQ(plans.GetVersionMinor(), 5);

    // An unknown id after a known one must not clear the table: the four plans of 22 remain, with
    // "Basic Web" first.
    plans.SelectByAppId(22);
    plans.SelectByAppId(0);
    ASSERT_EQ(plans.GetPlanCount(), 4);
    EXPECT_STREQ(plans.GetPlan(0).name, "Basic Web");
}

} // namespace
