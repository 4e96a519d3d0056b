// The plan set of an application id: the hosting plans an application
// offers, one tab each, ending with the summary tab, and the version of the
// plan-set format that the account record carries.
#pragma once

#include "platform/base/WinTypes.h"

struct CPlanRecord {
    DWORD identifier;        // the plan's tab control id, 1099 counting up
    int resourceId;          // the plan's description
    int secondResourceId;    // a second description, or -1
    const char* pictureName; // the tab's picture
    const char* name;
    const char* price; // monthly price as text, empty for the summary tab
    DWORD size;        // disk space in bytes
    int flagA;         // the plan allows domains
    int flagB;         // the plan is paid annually
};

class CPlanSet {
public:
    // Selects the table of the group that holds `applicationId` and writes
    // the format version; an id in no group leaves the table as it was.
    void SelectByAppId(int applicationId);
    int GetPlanCount() const { return m_count; }
    const CPlanRecord& GetPlan(int index) const { return m_plans[index]; }
    WORD GetVersionMajor() const { return m_versionMajor; }
    WORD GetVersionMinor() const { return m_versionMinor; }
    const char* GetLabel() const { return m_label; }

private:
    const CPlanRecord* m_plans = nullptr;
    int m_count = 0;
    WORD m_versionMajor = 0;
    WORD m_versionMinor = 0;
    const char* m_label = "";
};
