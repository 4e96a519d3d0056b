/*
 * Edits a working copy of a profile's sub-folder names and hands it back on Store. The category
 * table drives the defaults, the lookup in SetText and the order of the checks. While the lower
 * categories are hidden, three visible ones pass their names down to them. Check repeats those
 * copies before it looks at the names, so it belongs before Store, which writes whatever the texts
 * hold.
 */
#include "app/editors/publisher/SubFoldersCore.h"

#include "model/core/FolderGlobals.h"

const char* const kSubFoldersInformation =
    "These directories will be placed as a sub-folder in the publish directory and files of the "
    "specifed type will be placed there.\n\n If the 'Use Sub Folders' is un-checked, the entries "
    "are left blank and no sub directory will be used.";

// clang-format off
const std::array<SubFolderCategory, kSubFolderEditCount> kSubFolderCategories = {{
    // edit, label, value, default, hidden, lower, read-only, checked on change
    {2531, "Image Files", kSubDirSprite, "image", false, false, true, true},
    {2530, "Geometry Images", kSubDirGeo, "geometry", false, false, true, true},
    {2542, "CSS Files", kSubDirCSSFile, "css", false, false, true, true},
    {2538, "Code and Script Files", kSubDirCode, "code", true, false, false, true},
    {2535, "Sound Files", kSubDirSound, "media", true, false, false, true},
    {2537, "Video Files", kSubDirVideo, "media", true, false, false, true},
    {2541, "External Files", kSubDirFile, "", true, false, false, false},
    {2529, "Embedded HTML Files", kSubDirRoot, "", false, true, false, false},
    {2532, "Plugins, Java Files", kSubDirPlugin, "code", false, true, false, false},
    {2533, "Embedded Flash Files", kSubDirSWF, "media", false, true, false, false},
    {2540, "Embedded SVG Files", kSubDirSVG, "media", false, true, false, false},
    {2536, "Other Foreign Objects", kSubDirOther, "media", false, true, false, false},
    {2534, "Re-rendered Groups", kSubDirGroup, "geometry", false, true, false, false},
    {2539, "Re-rendered Titles", kSubDirText, "geometry", false, true, false, false},
}};
// clang-format on

namespace {

constexpr const char* kScriptFolderDefault = "script";
constexpr const char* kTooLongMessage = "Please enter no more than %d characters.";

// Null for the script folder, which has no row in the table; SetText then stores its text
// unchecked.
const SubFolderCategory* CategoryOf(ProfileSubDirectory which) {
    for (const SubFolderCategory& category : kSubFolderCategories)
        if (category.value == which)
            return &category;
    return nullptr;
}

} // namespace

CSubFoldersCore::CSubFoldersCore(const CQELExportProfiles& profile) {
    for (int which = 0; which < kSubDirCount; ++which)
        m_texts[which] = profile.subDirectories[which];
    // The switch is worked out from the image and geometry names alone: a profile with only a CSS
    // folder opens with it off, and switching it on replaces that name with the default.
    m_useSubFolders = !m_texts[kSubDirSprite].IsEmpty() || !m_texts[kSubDirGeo].IsEmpty();
    m_moreCategories = false;
}

// The text is stored even when the check refuses it; the caller gets the message, and Check looks
// again on OK.
CString CSubFoldersCore::SetText(ProfileSubDirectory which, const char* text) {
    m_texts[which] = text ? text : "";
    CString message;
    const SubFolderCategory* category = CategoryOf(which);
    if (!category || !category->checkedOnChange)
        return message;
    CheckSubFolderName(m_texts[which], message);
    if (!m_moreCategories)
        CopyIntoHiddenCategories(which);
    return message;
}

// Code feeds one lower category, geometry two and video three; a changed image, CSS or sound
// folder feeds none.
void CSubFoldersCore::CopyIntoHiddenCategories(ProfileSubDirectory changed) {
    switch (changed) {
    case kSubDirCode:
        m_texts[kSubDirPlugin] = m_texts[kSubDirCode];
        break;
    case kSubDirGeo:
        m_texts[kSubDirGroup] = m_texts[kSubDirGeo];
        m_texts[kSubDirText] = m_texts[kSubDirGeo];
        break;
    case kSubDirVideo:
        m_texts[kSubDirSVG] = m_texts[kSubDirVideo];
        m_texts[kSubDirSWF] = m_texts[kSubDirVideo];
        m_texts[kSubDirOther] = m_texts[kSubDirVideo];
        break;
    default:
        break;
    }
}

// Either way the names typed so far are lost.
void CSubFoldersCore::ToggleUseSubFolders() {
    m_useSubFolders = !m_useSubFolders;
    if (m_useSubFolders)
        SetDefaults();
    else
        ClearAll();
}

void CSubFoldersCore::SetDefaults() {
    for (const SubFolderCategory& category : kSubFolderCategories)
        m_texts[category.value] = category.defaultName;
    m_texts[kSubDirScriptFile] = kScriptFolderDefault;
}

void CSubFoldersCore::ClearAll() {
    for (CString& text : m_texts)
        text.Empty();
}

std::optional<SubFolderRefusal> CSubFoldersCore::Check() {
    // SetText gets a copy, since it assigns to the very text it would otherwise be pointed at. Its
    // messages are dropped here because the loop below finds the same refusals and can name the
    // edit.
    if (!m_moreCategories)
        for (const SubFolderCategory& category : kSubFolderCategories)
            if (category.checkedOnChange)
                SetText(category.value, CString(m_texts[category.value]));
    for (const SubFolderCategory& category : kSubFolderCategories) {
        const CString& text = m_texts[category.value];
        SubFolderRefusal refusal;
        refusal.editId = category.editId;
        // A name of 100 characters passes, 101 is refused; a name that is also unacceptable as a
        // folder gets the length message.
        if (text.GetLength() > kSubFolderNameLimit) {
            refusal.message.Format(kTooLongMessage, kSubFolderNameLimit);
            return refusal;
        }
        if (!CheckSubFolderName(text, refusal.message))
            return refusal;
    }
    return std::nullopt;
}

void CSubFoldersCore::Store(CQELExportProfiles& profile) const {
    for (int which = 0; which < kSubDirCount; ++which)
        profile.subDirectories[which] = m_texts[which];
    profile.subDirOption = 0;
}
