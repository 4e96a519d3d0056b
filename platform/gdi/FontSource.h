// The installed font faces as a font enumeration reports them: one record
// per face and character set. The system source asks fontconfig; tests put
// a list of their own in its place.
//
// What stands in for the platform's enumeration: bitmap faces are reported
// as raster faces; a scalable face counts as a TrueType face; a face is
// reported once for each character set whose letters its coverage holds,
// with that set's script name.
#pragma once

#include "platform/base/WinTypes.h"

#include <string>
#include <vector>

struct EnumeratedFace {
    std::string face;
    std::string script;
    BYTE charSet = 0;
    BYTE pitchAndFamily = 0;
    bool trueType = false;
    bool raster = false;
};

class IFontSource {
public:
    virtual ~IFontSource() = default;
    // Every face of every character set, in the order the source keeps.
    virtual std::vector<EnumeratedFace> EnumerateFaces() = 0;
    // Whether a family of that name is installed (case-free).
    virtual bool HasFamily(const std::string& family) = 0;
};

// The faces fontconfig knows, read afresh at each call.
IFontSource& SystemFontSource();

// The script name the enumeration reports for a character set ("Western",
// "Greek" ...); empty for a set it does not report.
const char* ScriptNameOfCharSet(BYTE charSet);
