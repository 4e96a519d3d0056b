// Output media targets: from the project's media texts and labels (main,
// mobile, their alternates, a second alternate and "all") the publisher
// derives what the page writer and the option pages need: media texts with
// their size placeholders expanded, titles and short forms of the labels, and
// the file-name stems of the per-medium style-sheet files. Program-wide
// values, refreshed whenever the project changes a media setting.
#pragma once

#include "platform/base/CString.h"

// The project sizes the placeholders stand for; a value below 1 or above
// 65536 counts as the size's default.
struct MediaTargetSizes {
    int mobileWidth = 240;
    int desktopWidth = 800;
    int mobileHeight = 320;
    int desktopHeight = 600;
};
// The project's current sizes.
MediaTargetSizes GetProjectMediaTargetSizes();

// Every "[%NAME±offset%]" token naming a target size becomes that size plus
// the offset; other tokens stay as they are. With the project's sizes.
bool ExpandMediaPlaceholders(const char* input, CString& output);
bool ExpandMediaPlaceholders(const char* input, CString& output, const MediaTargetSizes& sizes);

// The medium's media text expanded (when `refresh`), else the last expansion.
// The model asks these through its publish services (GetAllMediaQuery() and
// its neighbours in model/output/MediaQueries.h).
const CString& GetAllMediaQuery(bool refresh);
const CString& GetMainMediaQuery(bool refresh);
const CString& GetMainAltMediaQuery(bool refresh);
const CString& GetMobileAltMediaQuery(bool refresh);
const CString& GetAlt2MediaQuery(bool refresh);

// Title: the label with its first character upper-cased; short form: that
// character and "L".
void UpdateMainMediaTitle();
void UpdateMobileMediaTitle();
const CString& GetMainMediaTitle();
const CString& GetMainMediaShortTitle();
const CString& GetMobileMediaTitle();
const CString& GetMobileMediaShortTitle();

// A file-name stem from a media text: blanks, commas and colons removed, cut
// before the first character a file name cannot hold; the default for an
// empty text or one that starts with such a character.
void MakeMediaFileStem(const char* mediaText, CString& stem, const char* defaultStem);

void UpdateMainMediaFileStem();
void UpdateMainAltMediaFileStem();
void UpdateMobileMediaFileStem();
void UpdateMobileAltMediaFileStem();
void UpdateAlt2MediaFileStem();
void UpdateAllMediaFileStem();
// The expanded stems; the alternates end in "a".
const CString& GetAllMediaFileStem();
const CString& GetMainMediaFileStem();
const CString& GetMainAltMediaFileStem();
const CString& GetMobileMediaFileStem();
const CString& GetMobileAltMediaFileStem();
const CString& GetAlt2MediaFileStem();

// Every title and stem from the project's current texts.
void UpdateAllMediaTargets();
// Makes the project's media setters refresh these values and the model's
// publish services answer media stems and queries from them; refreshes all.
void InstallMediaTargets();
