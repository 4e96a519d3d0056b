/*
 * Carries a name typed in a combo to the object or page and turns the rename result into data the
 * frame can show: a message, a beep and the text for the edit field. Both commits cut the text,
 * return early when it equals the current name, and rename otherwise. Object results go through
 * the error report here, page results through the application's formatter. The remaining functions
 * only read the selection.
 */
#include "app/frame/FrameNames.h"

#include "app/QELApp.h"
#include "app/frame/LinkTargets.h"
#include "model/content/form/Form.h"
#include "model/content/form/FormHolder.h"
#include "model/content/text/Text.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"

#include <cstring>
#include <string>

namespace {

// Object and page renames use the same numbers differently: -1 refuses an object name but marks a
// page as renamed, so the two sets must not be mixed.
constexpr int kNameRemovedCharacters = -2;
constexpr int kNameNothingValid = -1;
constexpr int kPageRenamed = -1;
constexpr int kPageNameUnchanged = -2;
// What the combos' edit fields hand over, their closing zero included.
constexpr size_t kObjectEditChars = 23;
constexpr size_t kPageEditChars = 79;
constexpr int kCodeTextKind = 3;
constexpr size_t kShortDescription = 8;

constexpr const char* kRemovedCharactersText =
    "The object name you edited, \"%s\", had some invalid characters removed";
constexpr const char* kOnlyInvalidEditedText =
    "The object name you edited contained only invalid characters";
constexpr const char* kInUseEditedText = "The object name, \"%s\", is already in use";
constexpr const char* kOnlyInvalidText =
    "The new object name you entered (\"%s\") contains only invalid characters.\nThe name "
    "cannot begin with a digit and may not contain spaces, &,\\,@, etc.\n\nThe previous name "
    "(\"%s\") was left in place.\n\nPlease try a different name.";
constexpr const char* kInUseText =
    "The new object name (\"%s\") is already in use.\nThe previous name (\"%s\") was left in "
    "place.\n\nPlease try a different name.";

// Keeps at most chars - 1 characters, since the limit counts the closing zero: 23 leaves 22. Null
// becomes an empty string.
CString Cut(const char* text, size_t chars) {
    std::string value = text ? text : "";
    if (value.size() > chars - 1)
        value.resize(chars - 1);
    return CString(value.c_str());
}

} // namespace

FrameMessage ReportObjectNameError(int result, const char* newName, const char* oldName,
                                   bool editing) {
    const char* typed = newName ? newName : "";
    const char* previous = oldName ? oldName : "";
    FrameMessage message;
    // A stored result is judged by length alone: typed "my logo" kept as "mylogo" is 7 against 6
    // characters, so it is reported as -2, in the message pane even when the caller was not
    // editing. For result 0, oldName must therefore be the name as stored now.
    if (result == 0) {
        if (std::strlen(typed) == std::strlen(previous))
            return message;
        result = kNameRemovedCharacters;
        editing = true;
    }
    if (editing) {
        message.kind = FrameMessage::kMessagePane;
        message.beep = true;
        if (result == kNameRemovedCharacters)
            message.text.Format(kRemovedCharactersText, typed);
        else if (result == kNameNothingValid)
            message.text = kOnlyInvalidEditedText;
        else
            message.text.Format(kInUseEditedText, typed);
        return message;
    }
    // Outside editing mode, removed characters pass silently.
    if (result == kNameRemovedCharacters)
        return message;
    message.kind = FrameMessage::kMessageBox;
    message.text.Format(result == kNameNothingValid ? kOnlyInvalidText : kInUseText, typed,
                        previous);
    return message;
}

ObjectComboRename CommitObjectComboName(CQELObject* object, const char* edited) {
    ObjectComboRename rename;
    // The object must be the one its registry slot holds, and slot 0 is excluded; otherwise
    // nothing is tried and the combo text stays empty.
    if (!object || CQELObject::Registry().GetAt(object->GetRegistryIndex()) != object ||
        object->GetRegistryIndex() == 0)
        return rename;
    const CString typed = Cut(edited, kObjectEditChars);
    rename.comboText = typed;
    if (std::strcmp(typed.GetString(), object->GetName()) == 0)
        return rename;
    rename.tried = true;
    rename.result = object->SetName(typed.GetString());
    // The stored name stands for the typed one in the length check.
    rename.message =
        ReportObjectNameError(rename.result, typed.GetString(), object->GetName(), true);
    if (rename.result != 0)
        rename.comboText = object->GetName();
    return rename;
}

PageComboRename CommitPageComboName(CQELScene* page, const char* edited, bool quiet) {
    PageComboRename rename;
    if (!page)
        return rename;
    // Copied before the rename, so that a refusal can put the old name back in the field.
    const CString old = GetPageDisplayName(page);
    const CString typed = Cut(edited, kPageEditChars);
    rename.comboText = typed;
    if (typed == old)
        return rename;
    rename.result = page->Rename(typed.GetString(), -1);
    CString text;
    // False means a refusal, with its reason in the text. The message carries that text in both
    // modes, but in quiet mode the kind stays kNone.
    if (!CQELApp::FormatPageNameError(rename.result, typed.GetString(), text)) {
        rename.comboText = old;
        rename.message.text = text;
        if (quiet)
            rename.message.beep = true;
        else
            rename.message.kind = FrameMessage::kMessageBox;
        return rename;
    }
    // Of the accepted results only -2 leaves committed false. After -1 the display name is read
    // again, so the field shows the name as it now stands.
    rename.committed = rename.result != kPageNameUnchanged;
    if (rename.result == kPageRenamed)
        rename.comboText = GetPageDisplayName(page);
    return rename;
}

int FindObjectComboEntry(const std::vector<const void*>& itemData, const void* object) {
    // The signed index lets the loop end below 0. Going down, the last of duplicate entries wins.
    for (int i = int(itemData.size()) - 1; i >= 0; --i) {
        if (itemData[size_t(i)] == object)
            return i;
    }
    return -1;
}

int GetLockButtonImage(const CQELObject* object) {
    if (!object)
        return kLockImageNone;
    return object->GetLock() ? kLockImageLocked : kLockImageUnlocked;
}

CString BuildSelectionDescription(const CQELObject* object, bool multipleSelection) {
    CString description;
    CQELGeometry* geometry = object ? object->GetGeometry() : nullptr;
    if (!geometry)
        return description;
    // A group is counted only when multipleSelection is set; otherwise it is described by type and
    // name.
    if (geometry->GetKind() == CQELGeometry::kKindGroup && multipleSelection) {
        description.Format("Selection: %d items", geometry->GetMemberCount());
        return description;
    }
    description = geometry->GetTypeName();
    if (geometry->GetKind() == CQELGeometry::kKindForm) {
        description += ": ";
        description += object->GetName();
        const auto* control = dynamic_cast<const CQELForm*>(geometry);
        if (const CQELFormHolder* holder = control ? control->GetHolder() : nullptr) {
            description += "  In: ";
            description += holder->GetName();
        }
        return description;
    }
    if (geometry->GetKind() == CQELGeometry::kKindText) {
        const CQELText* text = geometry->AsText();
        if (text && text->GetTextKind() == kCodeTextKind) {
            description += " ";
            description += CQELText::GetPlacementName(text->GetPlacement());
        }
    }
    description += ": ";
    description += object->GetName();
    return description;
}

CString MakeObjectStatusText(const CQELObject* object, bool multipleSelection) {
    CString text = "Object:  ";
    if (!object)
        return text;
    const CString description = BuildSelectionDescription(object, multipleSelection);
    // Up to 8 characters follow the "Object:  " label; a longer description replaces it.
    // "Selection: 3 items" has 18, so it stands alone.
    if (std::strlen(description.GetString()) <= kShortDescription)
        text += description;
    else
        text = description;
    return text;
}
