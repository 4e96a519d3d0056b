// The sub-folder dialog's rules without its window: the fifteen category
// texts of a profile (the script folder has no edit and is carried along),
// their defaults, the use-sub-folders switch that fills or clears them all,
// the copies into the lower categories while those are hidden, and the
// checks on OK. Nothing reaches the profile before Store.
#pragma once

#include "platform/base/CString.h"
#include "publish/ExportProfiles.h"

#include <array>
#include <optional>

inline constexpr const char* kSubFoldersTitle = "Publisher Sub-Directories";
inline constexpr const char* kNullProfileMessage = "Error: Null Profile, cannot open dialog";
extern const char* const kSubFoldersInformation;
// The longest name an edit takes.
inline constexpr int kSubFolderNameLimit = 100;

// One category: its edit, label and profile value.
struct SubFolderCategory {
    int editId;
    const char* label;
    ProfileSubDirectory value;
    const char* defaultName;
    // Hidden with its label from the start.
    bool hidden;
    // One of the lower categories, shown only with more categories.
    bool lower;
    bool readOnly;
    // A change of its text is checked at once.
    bool checkedOnChange;
};

// The categories with an edit, in the dialog's order.
inline constexpr int kSubFolderEditCount = 14;
extern const std::array<SubFolderCategory, kSubFolderEditCount> kSubFolderCategories;

// Why OK was refused: the category's edit and the message.
struct SubFolderRefusal {
    int editId = 0;
    CString message;
};

class CSubFoldersCore {
public:
    explicit CSubFoldersCore(const CQELExportProfiles& profile);

    const CString& Text(ProfileSubDirectory which) const { return m_texts[which]; }
    // A text the user typed; the check and the copies of a changed text
    // (SetText answers the check's message, empty when the name is fine).
    CString SetText(ProfileSubDirectory which, const char* text);
    bool UseSubFolders() const { return m_useSubFolders; }
    void ToggleUseSubFolders();
    void SetDefaults();
    void ClearAll();
    bool MoreCategories() const { return m_moreCategories; }

    // OK's checks: the copies, then every text at most 100 characters and
    // a name the folder check accepts. The first refusal, none when fine.
    std::optional<SubFolderRefusal> Check();
    // Writes the texts (and more categories, off) into the profile.
    void Store(CQELExportProfiles& profile) const;

private:
    void CopyIntoHiddenCategories(ProfileSubDirectory changed);

    std::array<CString, kSubDirCount> m_texts;
    bool m_useSubFolders = false;
    bool m_moreCategories = false;
};
