// Link targets and the URL history. A link target is a plain target, a link
// to a page of the project or an external address; every live target is
// listed in a global registry. The URL history is the program-wide list of
// external addresses with their titles that the link editors offer again,
// kept between runs in "urllist.htm" in the form of a browser bookmark file.
#pragma once

#include "model/core/ProjectFormat.h"
#include "model/core/QELMain.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <cstdint>

class CArchive;
class CQELScene;

class CQELAnchor : public CQELMain {
    DECLARE_DYNCREATE(CQELAnchor)

public:
    enum Kind : int32_t { kPlainTarget = 0, kPageTarget = 1, kExternalTarget = 2 };
    static constexpr DWORD kTypeWord = kSectionLinkTargets;

    // Both register the new target at the end of the registry.
    CQELAnchor();
    explicit CQELAnchor(CQELScene* page);
    ~CQELAnchor() override;
    CQELAnchor(const CQELAnchor&) = delete;
    CQELAnchor& operator=(const CQELAnchor&) = delete;

    // ---- Registry -------------------------------------------------------

    static CQELAnchor* GetAt(int index);
    static int GetCount();
    // Deletes every target, last first.
    static void DeleteAll();
    // Installs what the project reset (and the test reset) call for this
    // class; the model's initialisation calls it.
    static void InstallModelHooks();
    int GetRegistryIndex() const { return m_index; }
    void SetRegistryIndex(int index) { m_index = index; }
    // Targets have no names of their own; the registry sees the text.
    const char* GetName() const { return m_hasText ? m_text.GetString() : ""; }

    // ---- The target -----------------------------------------------------

    // Null leaves no string.
    void SetText(const char* text);
    void SetURL(const char* text);
    const char* GetText() const { return m_hasText ? m_text.GetString() : nullptr; }
    const char* GetURL() const { return m_hasURL ? m_url.GetString() : nullptr; }
    int32_t GetKind() const { return m_kind; }
    void SetKind(int32_t kind) { m_kind = kind; }
    DWORD GetTypeWord() const { return m_typeWord; }
    // The page for a page target, else null.
    CQELScene* GetPage() const;
    // The page's name for a page target with a page, else null.
    const char* GetPageName() const;
    // Takes the address, page, spare word and text of another target, not
    // its kind; used when a page's content is copied into another page.
    void Copy(const CQELAnchor& other);

    // The page model tells the name of a page; until it installs this, pages
    // have no name here.
    using PageNameFunction = const char* (*)(const CQELScene* page);
    static void InstallPageNameOf(PageNameFunction function);
    static bool IsPageNameOfInstalled();

    // ---- Project file -----------------------------------------------------

    // Writes an empty section; reading skips the section of versions above
    // 220. Damage throws CArchiveException(endOfFile). Returns 0.
    static int SerializeList(CArchive& archive, BOOL storing, int version, DWORD documentFlags);

    // ---- URL history ----------------------------------------------------

    // Writes an entry for the address unless it is null or both texts are
    // empty. An address already present (compared without regard to case)
    // is left alone unless `update` is set, in which case its last entry gets
    // the new texts. Non-zero when an entry was written.
    static int AddToURLHistory(const char* address, const char* title, int update);
    // Null at or past the count.
    static const char* GetURLAt(int index);
    static const char* GetTitleAt(int index);
    static int GetURLHistoryCount();
    static int GetURLHistoryCapacity();
    // Both arrays get `capacity` entries; the count is cut to fit.
    static void SetURLHistoryCapacity(int capacity);
    static void ClearURLHistory();

    // The folder that holds "urllist.htm" (8-bit, as the program holds
    // paths); null or empty returns to the default, the application data
    // folder's "Bin/".
    static void SetURLHistoryFolder(const char* folder);
    static CString GetURLHistoryFolder();
    // 1 on success, 0 when the file cannot be written or read.
    static int SaveURLHistory();
    static int LoadURLHistory();

    // The history as a bookmark file. The writer replaces the file only once
    // the new one is complete; the reader adds the entries it finds.
    static int WriteBookmarkFile(const char* path);
    static int ReadBookmarkFile(const char* path);

    // The last link typed into a link editor; empty at start. Null stores
    // an empty text.
    static void SetLastLink(const char* address, const char* title);
    static void GetLastLink(CString& address, CString& title);

private:
    // Program-start state of the registry counters, the history and the last
    // link, for the model's test reset.
    static void ResetForTests();
    static void ResetURLHistoryForTests();

    int32_t m_index = 0;
    CQELScene* m_page = nullptr; // not owned
    DWORD m_spareWord = 0;
    int32_t m_kind = kPlainTarget;
    DWORD m_typeWord = kTypeWord;
    CString m_text;
    bool m_hasText = false;
    CString m_url;
    bool m_hasURL = false;
};
