// The script data block of a page: the version line, the page's object
// array and the initialisers of the geometries, shadings, behaviours,
// sounds and animation paths the page uses. The SVG page script writes the
// whole block; the HTML page script asks for the parts its page kind needs.
#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/components/QELSound.h"
#include "model/core/OutputFlags.h"
#include "model/core/QELMain.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/output/OutputText.h"
#include "model/page/QELScene.h"

#include <cstdio>

namespace {

constexpr int kScriptDataVersion = 225;

bool PutLineBreak(FILE* file) {
    return WriteOutput(file, "\n");
}

// The component initialisers after the object array, each part followed by
// a line break; false at the first part that fails.
bool WriteComponentParts(FILE* file, const char* outputFolder, DWORD optionWord, DWORD outputFlags,
                         CQELScene* page) {
    const int value = static_cast<int>(optionWord);
    if (!WriteGeometryInitList(file, outputFolder, value, outputFlags, page) || !PutLineBreak(file))
        return false;
    if (!CQELAttribute::WriteJSList(file, optionWord, outputFlags, page) || !PutLineBreak(file))
        return false;
    if (!CQELEvent::WriteJSList(file, optionWord, outputFlags, page) || !PutLineBreak(file))
        return false;
    if (!CQELSound::WriteJSList(file, outputFolder, optionWord, outputFlags, page) ||
        !PutLineBreak(file))
        return false;
    if (!CQELAction::WriteJSList(file, optionWord, outputFlags, page) || !PutLineBreak(file))
        return false;
    return true;
}

bool WriteVersionLine(FILE* file) {
    return WriteOutputFormat(file, "Version = %d;\n", kScriptDataVersion);
}

} // namespace

BOOL CQELMain::WriteJSData(FILE* file, const char* outputFolder, DWORD optionWord,
                           DWORD outputFlags, CQELScene* page) {
    // The lists below ask the page about every object, geometry and
    // component of the project.
    CQELScene::QueryIndexScope indexScope(page);
    if (!WriteVersionLine(file) || !PutLineBreak(file))
        return FALSE;
    if (!WriteObjectArrayHeader(file, outputFolder, outputFlags, page) || !PutLineBreak(file))
        return FALSE;
    return WriteComponentParts(file, outputFolder, optionWord, outputFlags, page) ? TRUE : FALSE;
}

BOOL CQELMain::WriteJSDataIfNeeded(FILE* file, const char* outputFolder, DWORD optionWord,
                                   DWORD outputFlags, CQELScene* page) {
    CQELScene::QueryIndexScope indexScope(page);
    const bool effectsPage = (outputFlags & kPageKindHtmlPlain) && page &&
                             (page->GetWriteState() & CQELScene::kWriteMouseEffects);
    if (outputFlags & (kPageKindHtmlScripted | kPageKindSvgMask) || effectsPage) {
        if (!WriteVersionLine(file))
            return FALSE;
    }
    if (!WriteObjectArrayHeader(file, outputFolder, outputFlags, page))
        return FALSE;
    if (outputFlags & (kPageKindHtmlScripted | kPageKindSvgMask)) {
        if (!PutLineBreak(file))
            return FALSE;
    }
    if (outputFlags & kPageKindHtmlScripted) {
        if (!WriteComponentParts(file, outputFolder, optionWord, outputFlags, page))
            return FALSE;
    }
    return TRUE;
}
