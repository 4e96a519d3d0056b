/*
 * Maps an application id to one of seven fixed tables of plan records. SelectByAppId searches
 * kGroups for the id and copies the matching group's table pointer, row count and label into the
 * set, where the getters read them. The tables are constants that live as long as the program, so
 * the set owns nothing. Row order matters, since GetPlan returns a row by its index.
 */
#include "hostwizard/PlanSet.h"

#include <algorithm>
#include <initializer_list>

namespace {

// Every set shares the one format version.
constexpr WORD kVersionMajor = 4;
constexpr WORD kVersionMinor = 5;

// The unsigned type is needed: 4000 * MiB is 4194304000, above the signed 32-bit limit of
// 2147483647 but within a DWORD. At 4096 the product would wrap to 0.
constexpr DWORD MiB = 1048576;

// clang-format off
const CPlanRecord kSet1[] = {
    {1099, 341, -1, "TAB_0", "Pro Plan", "4.95", 2000 * MiB, 1, 0},
    {1100, 342, 346, "TAB_1", "Pro Annual Plan", "44.55", 3000 * MiB, 1, 1},
    {1101, 343, -1, "TAB_2", "Everything Plan", "19.95", 4000 * MiB, 1, 0},
    {1102, 344, 347, "TAB_3", "Everything Annual Plan", "179.95", 4000 * MiB, 1, 1},
    {1103, 345, 348, "TAB_4", "Plan Summary", "", 0, 1, 0},
};
const CPlanRecord kSet2[] = {
    {1099, 270, -1, "TAB_0", "Basic Plan", "9.95", 2000 * MiB, 1, 0},
    {1100, 269, -1, "TAB_1", "Business Standard Plan", "19.95", 3000 * MiB, 1, 0},
    {1101, 268, -1, "TAB_2", "Business Deluxe Plan", "24.95", 4000 * MiB, 1, 0},
    {1102, 271, -1, "TAB_3", "Business Super Plan", "34.95", 4000 * MiB, 1, 0},
    {1103, 267, -1, "TAB_4", "Plan Summary", "", 0, 1, 0},
};
const CPlanRecord kSet3[] = {
    {1099, 265, -1, "PERSONAL_TAB_0", "Basic Plan", "9.95", 2500 * MiB, 1, 0},
    {1100, 264, -1, "PERSONAL_TAB_1", "Personal Standard Plan", "19.95", 4000 * MiB, 1, 0},
    {1101, 263, -1, "PERSONAL_TAB_2", "Deluxe Plan", "24.95", 4000 * MiB, 1, 0},
    {1102, 262, -1, "PERSONAL_TAB_3", "Super Plan", "34.95", 4000 * MiB, 1, 0},
    {1103, 266, -1, "PERSONAL_TAB_4", "Plan Summary", "", 0, 1, 0},
};
const CPlanRecord kSet4[] = {
    {1099, 218, -1, "B2B_TAB_0", "Basic Plan", "4.95", 2 * MiB, 0, 0},
    {1100, 219, -1, "B2B_TAB_1", "Personal Standard Plan", "9.95", 20 * MiB, 1, 0},
    {1101, 220, -1, "B2B_TAB_2", "Deluxe Plan", "19.95", 50 * MiB, 1, 0},
    {1102, 221, -1, "B2B_TAB_3", "Super Plan", "34.95", 100 * MiB, 1, 0},
    {1103, 217, -1, "B2B_TAB_4", "Plan Summary", "", 0, 1, 0},
};
const CPlanRecord kSet5[] = {
    {1099, 253, -1, "B2B_TAB_0", "Basic Plan", "9.95", 2000 * MiB, 1, 0},
    {1100, 252, -1, "B2B_TAB_1", "Business Basic Plan", "19.95", 2000 * MiB, 1, 0},
    {1101, 251, -1, "B2B_TAB_2", "Business Standard Plan", "24.95", 2000 * MiB, 1, 0},
    {1102, 254, -1, "B2B_TAB_3", "Business Deluxe Plan", "34.95", 2000 * MiB, 1, 0},
    {1103, 250, -1, "B2B_TAB_4", "Plan Summary", "", 0, 1, 0},
};
// Four rows instead of five, so the summary is at index 3 with identifier 1102. Find it by the
// count, not by a fixed index or id.
const CPlanRecord kSet6[] = {
    {1099, 281, -1, "WEB_TAB_0", "Basic Web", "9.95", 250 * MiB, 1, 0},
    {1100, 282, -1, "WEB_TAB_1", "Standard Web", "19.95", 350 * MiB, 1, 0},
    {1101, 283, -1, "WEB_TAB_2", "Deluxe Web", "29.95", 750 * MiB, 1, 0},
    {1102, 284, -1, "WEB_TAB_3", "Plan Summary", "", 0, 1, 0},
};
// Repeats kSet5 except for the second resource ids of the first four rows; a change meant for both
// groups has to be made in both tables.
const CPlanRecord kSet7[] = {
    {1099, 253, 349, "B2B_TAB_0", "Basic Plan", "9.95", 2000 * MiB, 1, 0},
    {1100, 252, 350, "B2B_TAB_1", "Business Basic Plan", "19.95", 2000 * MiB, 1, 0},
    {1101, 251, 351, "B2B_TAB_2", "Business Standard Plan", "24.95", 2000 * MiB, 1, 0},
    {1102, 254, 352, "B2B_TAB_3", "Business Deluxe Plan", "34.95", 2000 * MiB, 1, 0},
    {1103, 250, -1, "B2B_TAB_4", "Plan Summary", "", 0, 1, 0},
};
// clang-format on

struct PlanGroup {
    // The list only refers to its array of ids. The braces in kGroups give that array the lifetime
    // of the table itself, while copying a list copies no ids.
    std::initializer_list<int> applicationIds;
    const CPlanRecord* plans;
    int count;
    const char* label;
};

// Taking the array by reference keeps its length in the type; a plain pointer would not compile.
template <size_t N> constexpr int CountOf(const CPlanRecord (&)[N]) {
    return int(N);
}

const PlanGroup kGroups[] = {
    {{3}, kSet1, CountOf(kSet1), "plan set 1 (application 3)"},
    {{12, 13, 24}, kSet2, CountOf(kSet2), "plan set 2 (applications 12, 13, 24)"},
    {{17, 21}, kSet3, CountOf(kSet3), "plan set 3 (applications 17, 21)"},
    {{18}, kSet4, CountOf(kSet4), "plan set 4 (application 18)"},
    {{19, 20, 25, 26, 28, 31},
     kSet5,
     CountOf(kSet5),
     "plan set 5 (applications 19, 20, 25, 26, 28, 31)"},
    {{22, 23}, kSet6, CountOf(kSet6), "plan set 6 (applications 22, 23)"},
    {{29}, kSet7, CountOf(kSet7), "plan set 7 (application 29)"},
};

} // namespace

void CPlanSet::SelectByAppId(int applicationId) {
    // Set before the search, so an unknown id still gets version 4.5. On a fresh set such an id
    // leaves the count at 0 and m_plans null, so GetPlan needs an index below GetPlanCount.
    m_versionMajor = kVersionMajor;
    m_versionMinor = kVersionMinor;
    for (const PlanGroup& group : kGroups) {
        if (std::find(group.applicationIds.begin(), group.applicationIds.end(), applicationId) ==
            group.applicationIds.end())
            continue;
        m_plans = group.plans;
        m_count = group.count;
        m_label = group.label;
        return;
    }
}
