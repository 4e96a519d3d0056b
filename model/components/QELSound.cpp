#include "model/components/QELSound.h"

#include "model/object/QELObject.h"

#include <cstdio>
#include <cstring>

IMPLEMENT_DYNCREATE(CQELSound, CQELMain)

namespace {

constexpr const char* kNamePattern = "snd%d";
// A sound past the end of the table belongs to no entry.
constexpr int kNoEntry = -1;

struct SoundTable {
    CQELSound* entries[CQELSound::kTableSize] = {};
    int count = 0;
    int nameCounter = 0;
    DWORD storedTableWord = CQELSound::kDefaultTableWord;
};

SoundTable& Table() {
    static SoundTable table;
    return table;
}

// Copies into a name field of kNameSize bytes; the rest of the field is
// zero-filled so that the stored name bytes never carry old text.
void CopyName(char* field, const char* text) {
    char copy[CQELSound::kNameSize] = {};
    if (text)
        std::memcpy(copy, text, strnlen(text, CQELSound::kNameSize - 1));
    std::memcpy(field, copy, sizeof copy);
}

// Places the sound in the next entry. With no entry left the sound stays
// outside the table, nameless and without settings, and never reaches a file
// or a page.
bool TakeTableEntry(CQELSound* sound) {
    SoundTable& table = Table();
    if (table.count >= CQELSound::kTableSize) {
        sound->SetRegistryIndex(kNoEntry);
        return false;
    }
    sound->SetRegistryIndex(table.count);
    table.entries[table.count++] = sound;
    return true;
}

bool IsNameTakenByOther(const CQELSound* sound, const char* name) {
    const SoundTable& table = Table();
    for (int i = 0; i < table.count; ++i) {
        const CQELSound* other = table.entries[i];
        if (other && other != sound && std::strcmp(other->GetName(), name) == 0)
            return true;
    }
    return false;
}

// Program-start state of the table's counters, for the model's test reset.
void ResetCounters() {
    Table().nameCounter = 0;
    Table().storedTableWord = CQELSound::kDefaultTableWord;
}

} // namespace

// ---- Table ------------------------------------------------------------------

CQELSound::CQELSound() {
    if (!TakeTableEntry(this))
        return;
    char name[kNameSize];
    std::snprintf(name, sizeof name, kNamePattern, Table().nameCounter);
    MakeUniqueName(name);
    ++Table().nameCounter;
}

CQELSound::CQELSound(const CQELSound* source) {
    if (!TakeTableEntry(this))
        return;
    char name[kNameSize];
    if (source)
        CopyName(name, source->m_name);
    else
        std::snprintf(name, sizeof name, kNamePattern, Table().nameCounter);
    MakeUniqueName(name);
    ++Table().nameCounter;
    if (source)
        CopySettings(*source);
}

CQELSound::~CQELSound() {
    SoundTable& table = Table();
    if (m_index >= 0 && m_index < table.count && table.entries[m_index] == this) {
        for (int i = m_index; i < table.count - 1; ++i) {
            table.entries[i] = table.entries[i + 1];
            table.entries[i]->m_index = i;
        }
        table.entries[--table.count] = nullptr;
    }
    for (int i = 0; i < CQELObject::GetCount(); ++i) {
        CQELObject* object = CQELObject::GetAt(i);
        if (object && object->GetSound() == this)
            object->SetSound(nullptr);
    }
    SetPath(nullptr);
    m_typeWord = 0;
}

void CQELSound::SetName(const char* name) {
    CopyName(m_name, name);
}

CQELSound* CQELSound::GetAt(int index) {
    const SoundTable& table = Table();
    if (index < 0 || index >= table.count)
        return nullptr;
    return table.entries[index];
}

int CQELSound::GetCount() {
    return Table().count;
}

CQELSound* CQELSound::FindByName(const char* name) {
    if (!name)
        return nullptr;
    const SoundTable& table = Table();
    for (int i = 0; i < table.count; ++i) {
        CQELSound* sound = table.entries[i];
        if (sound && std::strcmp(sound->m_name, name) == 0)
            return sound;
    }
    return nullptr;
}

void CQELSound::DeleteAll() {
    SoundTable& table = Table();
    while (table.count > 0) {
        CQELSound* sound = table.entries[table.count - 1];
        if (sound)
            delete sound; // the destructor lowers the count
        else
            --table.count;
    }
    table.nameCounter = 0;
    table.storedTableWord = kDefaultTableWord;
}

int CQELSound::CountUsers() const {
    return CountSoundUsers(this);
}

int CQELSound::DeleteUnused() {
    int deleted = 0;
    for (int i = GetCount() - 1; i >= 1; --i) {
        CQELSound* sound = GetAt(i);
        if (sound && CountSoundUsers(sound) == 0) {
            delete sound;
            ++deleted;
        }
    }
    return deleted;
}

int CQELSound::CountUnused() {
    int unused = 0;
    for (int i = GetCount() - 1; i >= 1; --i) {
        CQELSound* sound = GetAt(i);
        if (sound && CountSoundUsers(sound) == 0)
            ++unused;
    }
    return unused;
}

char* CQELSound::MakeUniqueName(const char* proposal) {
    // The proposal may be this sound's own name field.
    char base[kNameSize];
    CopyName(base, proposal);
    CopyName(m_name, base);
    if (!IsNameTakenByOther(this, m_name))
        return m_name;
    // The retries count from the name counter but do not advance it.
    for (int number = Table().nameCounter;; ++number) {
        char numbered[kNameSize + 16];
        std::snprintf(numbered, sizeof numbered, "%.3s%d", base, number);
        CopyName(m_name, numbered);
        if (!IsNameTakenByOther(this, m_name) || number >= kMaxNameNumber)
            return m_name;
    }
}

void CQELSound::ClearSoundUseFlags() {
    const SoundTable& table = Table();
    for (int i = 0; i < table.count; ++i) {
        if (table.entries[i])
            table.entries[i]->m_publishedMark = 0;
    }
}

DWORD CQELSound::GetStoredTableWord() {
    return Table().storedTableWord;
}

void CQELSound::SetStoredTableWord(DWORD word) {
    Table().storedTableWord = word;
}

// ---- Settings ---------------------------------------------------------------

void CQELSound::CopySettings(const CQELSound& source) {
    if (&source == this)
        return;
    SetPath(source.m_path);
    m_storedWord1 = source.m_storedWord1;
    m_storedWord2 = source.m_storedWord2;
    m_storedWord3 = source.m_storedWord3;
    m_secondRepeat = source.m_secondRepeat;
    m_repeatPlays = source.m_repeatPlays;
}

void CQELSound::SetPath(const char* path) {
    // The new text may be the old one.
    char* copy = nullptr;
    if (path) {
        size_t length = std::strlen(path);
        copy = new char[length + 1];
        std::memcpy(copy, path, length + 1);
    }
    delete[] m_path;
    m_path = copy;
}

// The project reset deletes every sound.
void CQELSound::InstallModelHooks() {
    CQELMain::InstallDeleteAll(kRegistrySounds, &CQELSound::DeleteAll);
    CQELMain::InstallCounterReset(kRegistrySounds, &ResetCounters);
}
