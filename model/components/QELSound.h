// A sound that a page object plays: an audio file on disk and its number of
// plays. Sounds are shared by page objects and live in a fixed table of 500
// entries (not a growing registry). Publishing copies the audio file next to
// the pages and writes an initSnd call, an embed element in HTML pages and an
// a:audio element in SVG pages.
#pragma once

#include "model/core/ProjectFormat.h"
#include "model/core/QELMain.h"
#include "platform/base/WinTypes.h"

#include <cstdint>
#include <cstdio>

class CArchive;
class CQELScene;

class CQELSound : public CQELMain {
    // Run-time class "CQELSound", dynamically creatable.
    DECLARE_DYNCREATE(CQELSound)

public:
    static constexpr int kNameSize = 16;
    static constexpr int kStoredNameLength = 10;
    static constexpr int kTableSize = 500;
    // The unique-name retries stop at this number.
    static constexpr int kMaxNameNumber = 999999;
    // Class type word; the same value marks the sound list in the file.
    static constexpr DWORD kTypeWord = kSectionSounds;
    static constexpr int32_t kPlayForever = -1;
    static constexpr const char* kFallbackMimeType = "audio/basic";
    // The list's table word of a new project (the table's capacity).
    static constexpr DWORD kDefaultTableWord = kTableSize;

    // Takes the next table entry, named "snd%d" through the sounds' own
    // unique-name rule, with the defaults. Callers check IsTableFull first:
    // on a full table the sound gets no entry (index -1, no name, defaults),
    // is never stored or published, and its deletion leaves the table alone.
    CQELSound();
    // The same, named from the source's name, then CopySettings; on a full
    // table as above, without the source's settings.
    explicit CQELSound(const CQELSound* source);
    // Moves every later sound down one entry, clears the page objects'
    // references and releases the path.
    ~CQELSound() override;
    CQELSound(const CQELSound&) = delete;
    CQELSound& operator=(const CQELSound&) = delete;

    // ---- Table ----------------------------------------------------------

    // Null outside 0 .. count - 1.
    static CQELSound* GetAt(int index);
    static int GetCount();
    static bool IsTableFull() { return GetCount() >= kTableSize; }
    static CQELSound* FindByName(const char* name);
    // Deletes every sound, last first, and restarts the name counter.
    static void DeleteAll();
    // Installs what the project reset (and the test reset) call for this
    // class; the model's initialisation calls it.
    static void InstallModelHooks();
    // Over entries count - 1 down to 1: the sounds no page object uses.
    static int DeleteUnused();
    static int CountUnused();
    int CountUsers() const;
    // The sounds' rule: the proposal, else "%.3s%d" from the current name
    // counter upwards (the counter itself stays). Returns the name.
    char* MakeUniqueName(const char* proposal);
    // Clears the published mark of every sound; the publish driver calls it
    // at the start of each run.
    static void ClearSoundUseFlags();
    int GetRegistryIndex() const { return m_index; }
    void SetRegistryIndex(int index) { m_index = index; }
    // False for a sound made while the table was full.
    bool IsInTable() const { return m_index >= 0; }
    const char* GetName() const { return m_name; }
    // Copies at most kNameSize - 1 characters.
    void SetName(const char* name);
    // The list's stored table word: read from the file, written back
    // unchanged, kDefaultTableWord after a reset.
    static DWORD GetStoredTableWord();
    static void SetStoredTableWord(DWORD word);

    // ---- Settings -------------------------------------------------------

    // The path as a new copy, the stored words and both repeat values.
    void CopySettings(const CQELSound& source);
    // Null leaves no path.
    void SetPath(const char* path);
    const char* GetPath() const { return m_path; }
    bool HasPath() const { return m_path && m_path[0]; }
    int32_t GetRepeatPlays() const { return m_repeatPlays; }
    void SetRepeatPlays(int32_t plays) { m_repeatPlays = plays; }
    DWORD GetPublishedMark() const { return m_publishedMark; }
    void SetPublishedMark(DWORD mark) { m_publishedMark = mark; }
    DWORD& PublishedMark() { return m_publishedMark; }
    DWORD GetTypeWord() const { return m_typeWord; }

    // ---- Project file ---------------------------------------------------

    // Flag 0x1000000 of the document flags stores the path relative to the
    // project folder. Both return 0; a damaged record throws
    // CArchiveException(endOfFile).
    int Write(CArchive& archive, int version, DWORD documentFlags);
    int Read(CArchive& archive, int version);
    // 0, 4 wrong marker, 5 failed read (also a damaged record or more sounds
    // than the table has room for), 6 failed write; before version 105 only
    // makes element 0 in an empty table.
    static int SerializeList(CArchive& archive, BOOL storing, int version, DWORD documentFlags);

    // ---- Publishing -----------------------------------------------------

    static int WriteJSList(FILE* file, const char* publishFolder, DWORD mode, DWORD outputFlags,
                           CQELScene* page);
    int WriteJS(FILE* file, const char* publishFolder, DWORD mode, DWORD outputFlags);
    // 0 without writing anything when the sound has no path.
    int WriteHTML(FILE* file, const char* publishFolder, DWORD mode, DWORD outputFlags);
    int WriteSVG(FILE* file, const char* publishFolder, DWORD mode, DWORD outputFlags);

private:
    char m_name[kNameSize] = {};
    int32_t m_index = 0;
    DWORD m_storedWord1 = 0;
    char* m_path = nullptr; // owned; may be absent
    DWORD m_storedWord2 = 0;
    DWORD m_secondRepeat = 1;
    int32_t m_repeatPlays = 1;
    DWORD m_storedWord3 = 0;
    DWORD m_typeWord = kTypeWord; // 0 after destruction
    DWORD m_publishedMark = 0;    // 1 once handed to the sink in this run
};
