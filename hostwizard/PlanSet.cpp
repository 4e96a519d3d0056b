#include "hostwizard/PlanSet.h"

#include <algorithm>
#include <initializer_list>

namespace {

struct PlanGroup {
    std::initializer_list<int> applicationIds;
    std::initializer_list<DWORD> identifiers;
    WORD versionMajor;
    WORD versionMinor;
};

const PlanGroup kGroups[] = {
    {{3}, {1099, 1100, 1101}, 1, 0},
    {{12, 13, 24}, {1099, 1100, 1101, 1102, 1103}, 1, 2},
    {{17, 21}, {1099, 1100, 1101, 1102}, 1, 1},
    {{18}, {1100, 1101, 1102, 1103}, 2, 0},
    {{19, 20, 25, 26, 28, 31}, {1099, 1101, 1102, 1103, 1103}, 2, 1},
    {{22, 23}, {1099, 1100}, 1, 3},
    {{29}, {1102, 1103, 1099}, 3, 0},
};

} // namespace

void CPlanSet::SelectByAppId(int applicationId) {
    m_plans.clear();
    m_versionMajor = 0;
    m_versionMinor = 0;
    for (const PlanGroup& group : kGroups) {
        if (std::find(group.applicationIds.begin(), group.applicationIds.end(), applicationId) ==
            group.applicationIds.end())
            continue;
        for (DWORD identifier : group.identifiers)
            m_plans.push_back({identifier});
        m_versionMajor = group.versionMajor;
        m_versionMinor = group.versionMinor;
        return;
    }
}
