// The frame's page and object combos and its selection text, without
// windows: what a rename in a combo does and says, and the object text the
// edit bar shows for the selection.
#pragma once

#include "platform/base/CString.h"

#include <vector>

class CQELObject;
class CQELScene;

// What the frame shows after a rename.
struct FrameMessage {
    enum Kind { kNone, kMessagePane, kMessageBox };
    Kind kind = kNone;
    CString text;
    bool beep = false;
};

// The report of an object rename result: 0 stored (a shorter stored name
// counts as -2, characters removed), -1 nothing valid left, -2 characters
// removed, anything else the index of the object holding the name. Editing
// mode speaks in the message pane and beeps; otherwise a message box.
FrameMessage ReportObjectNameError(int result, const char* newName, const char* oldName,
                                   bool editing);

struct ObjectComboRename {
    bool tried = false; // the edited text differed from the name
    int result = 0;     // the object's rename result
    FrameMessage message;
    CString comboText; // what the combo's edit field shows afterwards
};
// The object combo losing the focus with `edited` in its edit field.
ObjectComboRename CommitObjectComboName(CQELObject* object, const char* edited);

struct PageComboRename {
    BOOL committed = FALSE; // TRUE: the project changed; refill the combo
    int result = 0;         // the page's rename result
    FrameMessage message;
    CString comboText;
};
// The page combo's edit text committed; quiet mode only beeps on refusal.
PageComboRename CommitPageComboName(CQELScene* page, const char* edited, bool quiet);

// The object combo's entry whose data is the object, from the last down;
// -1 when none.
int FindObjectComboEntry(const std::vector<const void*>& itemData, const void* object);
// The lock button's image: 24 without object, 25 locked, 3 otherwise.
inline constexpr int kLockImageNone = 24;
inline constexpr int kLockImageLocked = 25;
inline constexpr int kLockImageUnlocked = 3;
int GetLockButtonImage(const CQELObject* object);
// The selection's description and the edit bar's object text.
CString BuildSelectionDescription(const CQELObject* object, bool multipleSelection);
CString MakeObjectStatusText(const CQELObject* object, bool multipleSelection);
