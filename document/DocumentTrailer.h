// The document trailer of the project file: the current components, the
// export settings, the publishing profile and the ruler tab stops, behind
// the codec's last section. Reading only gathers the fields the tag and the
// file version allow; the document applies them afterwards, so that a
// trailer that breaks off part way changes nothing.
#pragma once

#include "model/core/ProjectFormat.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <cstdint>

class CArchive;

struct DocumentTrailer {
    int32_t tag = kTrailerTag;
    // Registry indices, 0 for none.
    int32_t currentObject = 0;
    int32_t currentPage = 0;
    int32_t currentAction = 0;
    int32_t currentEvent = 0;
    int32_t currentShading = 0;
    int32_t currentSound = 0;
    int32_t exportOpt = 0;
    int32_t exportFlg = 0;
    int32_t expImgOpt = 0;
    int32_t profileIndex = 0;
    int32_t exportFlgEx = 0;
    CString profileName;
    int32_t displayFlags = 0;
    // Absolute positions along the horizontal and the vertical ruler.
    int32_t tabs[2][kTrailerTabCount] = {};

    // What a read found.
    bool present = false;
    bool hasCurrents = false;
    bool hasSound = false;
    bool hasExportSettings = false;
    bool hasProfileIndex = false;
    bool hasExtended = false;
    bool hasRulers = false;
    // Tab stops read per ruler (at most kTrailerTabCount are kept).
    int tabCount = 0;
};

// Fields 1 to 19; version 224 leaves out the extended flags, the profile
// name and the skip block.
void WriteDocumentTrailer(CArchive& archive, int version, const DocumentTrailer& trailer);
// Reads what the tag and the version gate. A file that ends right behind
// the last section has no trailer (`present` stays false); counts beyond the
// bytes left are damage and raise an archive exception, as a short read does.
void ReadDocumentTrailer(CArchive& archive, int version, DocumentTrailer& trailer);
