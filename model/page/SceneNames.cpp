// Page names: setting a name with its refusals and warnings, unique names
// for new and copied pages, renaming with the title, the check of the
// page-sorting editor and the title that follows the name.
#include "model/page/QELScene.h"

#include "model/core/TextHelpers.h"

#include <cstdio>
#include <cstring>

namespace {

// Room for the base before its trailing number is split off.
constexpr int kUniqueNameBaseLength = 50;

bool HasAnyOf(const char* text, const char* characters) {
    return std::strpbrk(text, characters) != nullptr;
}

// The name as the page would store it: at most 49 characters.
void CutName(char* out, const char* name) {
    std::snprintf(out, CQELScene::kNameSize, "%.*s", CQELScene::kMaxNameLength, name);
}

} // namespace

int CQELScene::SetName(const char* name, int skipIndex) {
    // The checks see the name as it would be stored, so that a long name
    // cannot slip past a page whose name is its first 49 characters.
    char stored[kNameSize] = {};
    CutName(stored, name ? name : "");
    if (std::strcmp(stored, m_name) == 0)
        return kNameUnchanged;
    if (stored[0] == '\0')
        return kNameEmpty;
    if (HasAnyOf(stored, kRefusedNameCharacters))
        return kNameRefused;
    const int holder = FindOtherSceneNamed(stored, skipIndex, m_storageIndex);
    if (holder >= 0)
        return holder;
    std::strcpy(m_name, stored);
    return HasAnyOf(stored, kWarnedNameCharacters) ? kNameSetWithWarning : kNameSet;
}

char* CQELScene::MakeUniqueName(const char* name) {
    char base[kUniqueNameBaseLength + 1] = {};
    if (!name || std::strcmp(name, kScratchName) == 0) {
        std::strcpy(base, kNameBase);
    } else {
        std::strncpy(base, name, kUniqueNameBaseLength);
        base[kUniqueNameBaseLength] = '\0';
    }
    int length = int(std::strlen(base));
    int number = 1;
    const bool hadNumber = SplitTrailingNumber(base, length, number) != FALSE;

    bool pageCounter = false;
    if (std::strcmp(base, kNameBase) == 0) {
        number = GetNextPageNumber();
        pageCounter = true;
    } else if (!hadNumber && FindSceneByName(base) == this) {
        CutName(m_name, base);
        return m_name;
    }

    for (int attempt = 0; attempt < kMaxNameNumber; ++attempt) {
        char digits[16];
        int digitCount = std::snprintf(digits, sizeof digits, "%d", number);
        int baseRoom = kMaxNameLength - digitCount;
        std::snprintf(m_name, sizeof m_name, "%.*s%s", baseRoom, base, digits);
        CQELScene* holder = FindSceneByName(m_name);
        if (!holder || holder == this)
            break;
        number = number >= kMaxNameNumber ? 0 : number + 1;
    }
    if (pageCounter && GetNextPageNumber() < number)
        SetNextPageNumber(number);
    return m_name;
}

int CQELScene::Rename(const char* name, int skipIndex) {
    char previous[kNameSize];
    std::strcpy(previous, m_name);
    int result = SetName(name, skipIndex);
    const char* title = GetTitle();
    if (result == kNameSet && title && std::strcmp(title, previous) == 0)
        SetTitle(m_name);
    return result;
}

bool CQELScene::SyncTitleWithName(const CQELScene* source, bool force) {
    if (!GetTitle())
        return false;
    if (!force) {
        if (m_storageIndex == 0 || !source || !source->GetTitle())
            return false;
        if (std::strcmp(source->GetTitle(), source->GetName()) != 0)
            return false;
    }
    SetTitle(m_name);
    return true;
}

int ValidatePageName(const char* oldName, const char* newName, const CArray<PageNameEntry>& entries,
                     int skipIndex) {
    const char* name = newName ? newName : "";
    if (oldName && std::strcmp(name, oldName) == 0)
        return CQELScene::kNameUnchanged;
    if (name[0] == '\0')
        return CQELScene::kNameEmpty;
    if (std::strlen(name) > size_t(CQELScene::kMaxNameLength))
        return CQELScene::kNameTooLong;
    if (HasAnyOf(name, CQELScene::kRefusedNameCharacters))
        return CQELScene::kNameRefused;
    for (INT_PTR i = 0; i < entries.GetSize(); ++i) {
        if (i == skipIndex || entries[i].removed)
            continue;
        if (std::strcmp(entries[i].name, name) == 0)
            return int(i);
    }
    if (HasAnyOf(name, CQELScene::kWarnedNameCharacters))
        return CQELScene::kNameSetWithWarning;
    return CQELScene::kNameSet;
}
