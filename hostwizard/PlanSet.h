// The plan set of an application id: the plans a hosting application offers
// and the version of that set. The plan tables themselves come with the plan
// pages; until then each group of application ids holds a small table of
// its own that gives every plan kind an identifier.
#pragma once

#include "platform/base/WinTypes.h"

#include <vector>

struct CPlanRecord {
    DWORD identifier; // 1099 to 1103 for the five plan kinds
};

class CPlanSet {
public:
    // Selects the table of the group that holds `applicationId`; an id in no
    // group leaves the set empty.
    void SelectByAppId(int applicationId);
    int GetPlanCount() const { return int(m_plans.size()); }
    const CPlanRecord& GetPlan(int index) const { return m_plans[size_t(index)]; }
    WORD GetVersionMajor() const { return m_versionMajor; }
    WORD GetVersionMinor() const { return m_versionMinor; }

private:
    std::vector<CPlanRecord> m_plans;
    WORD m_versionMajor = 0;
    WORD m_versionMinor = 0;
};
