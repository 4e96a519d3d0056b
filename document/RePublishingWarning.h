// The decision and the texts of the warning shown before a project is
// published to a destination that another project (or none yet) was last
// published to from this account. The dialog that shows them is the GUI's.
#pragma once

#include "document/DocumentWindows.h"
#include "platform/base/CString.h"

class CQELDoc;

class CWarnRePublishing {
public:
    // TRUE when the warning applies to the document, with the texts filled.
    BOOL PrepareWarning(const CQELDoc* document);

    RePublishingWarning texts;
    CString lastProject;
    CString destination;
};

inline constexpr const char* kLastPublishSection = "LastQTMPublish";
inline constexpr const char* kLastPublishDontUse = "DontUse";
inline constexpr const char* kUnsavedProjectRecord = "An un-saved project file";
