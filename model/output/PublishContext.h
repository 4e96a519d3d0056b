// The state of one page-writing run that every page, object, geometry and
// text writer receives: the open page file, the output folder, the option
// word and the output flags, the layout section being written, up to five
// extra style files of split output, one table of generated text classes per
// layout section and the (always empty) table of found links. The page-set
// writer builds one per publish or preview run.
#pragma once

#include "model/core/OutputFlags.h"
#include "platform/base/CString.h"
#include "platform/base/Collections.h"
#include "platform/base/WinTypes.h"

#include <cstdint>
#include <cstdio>

// One generated CSS class of the rich-text writers.
class CCSSTextClass {
public:
    // An empty class name becomes the prefix and the class-name counter.
    CCSSTextClass(const char* styleText, const char* selector, const char* className,
                  const char* key, BYTE compact);
    // The class's rule text (two rules, link and visited, for a link class).
    CString& GetRuleText(CString& out) const;

    CString m_styleText; // the CSS declarations
    CString m_className;
    CString m_selector; // empty, or "link"
    CString m_key;      // the key the class is stored under
    BYTE m_compact;     // no line breaks inside the rule
};

// A found link; no writer adds one.
struct CFoundLink {
    CString first;
    CString second;
    BYTE flags = 0;
};

// Where a writer's text goes and the two words that steer it: the current
// file, the output folder, the option word and the run's output flags.
struct OutputTarget {
    FILE* file = nullptr;
    const char* outputFolder = nullptr;
    DWORD optionWord = 0;
    DWORD outputFlags = 0;
};

using CSSTextClassMap = CMap<CString, const char*, CCSSTextClass*, CCSSTextClass*>;
using FoundLinkMap = CMap<CString, const char*, CFoundLink*, CFoundLink*>;

class CPageBuffer;

class CPublishContext {
public:
    static constexpr int kPartFileCount = 5;
    static constexpr int kFolderBufferSize = 260;
    static constexpr const char* kClassNamePrefix = "txt";
    static constexpr const char* kPartSuffixFormat = "-%s.css";

    // Layout sections.
    static constexpr int32_t kSectionNone = 0;
    static constexpr int32_t kSectionAllMedia = 1;
    static constexpr int32_t kSectionDesktop = 2;
    static constexpr int32_t kSectionMobile = 3;

    // Everything null and 0, empty tables.
    CPublishContext();
    // The run constructor of the page-set writer.
    CPublishContext(FILE* pageFile, const char* outputFolder, const char* programFolder,
                    const char* scriptFileStem, DWORD optionWord, DWORD outputFlags,
                    BYTE styleBlockOpen);
    // Closes the page file and every part file still open; frees the tables.
    // Part files still open here (a run that keeps them to its end) are
    // checked, and removed when incomplete.
    ~CPublishContext();
    CPublishContext(const CPublishContext&) = delete;
    CPublishContext& operator=(const CPublishContext&) = delete;

    // The file the current CSS part goes to: the page file without split
    // output, else the part file of the layout section (opened on first
    // use), or null.
    FILE* GetOutputFile();
    // GetOutputFile in the style-sheet pass (kOptionStyleSheetPass), else
    // the page file.
    FILE* GetCurrentFile();
    // The current file, the output folder, the option word and the output
    // flags at once.
    OutputTarget GetOutput();
    // The text classes of the current layout section.
    CSSTextClassMap& GetTextClassMap();
    bool MakeCSSFilePath(const char* pageName, const char* suffix, CString& target);
    bool MakeMainMediaCSSPath(const char* pageName);
    bool MakeAltMediaCSSPath(const char* pageName);
    bool MakeMainAltCSSPath(const char* pageName);
    bool MakeMobileCSSPath(const char* pageName);
    // Part 5: the sections of single-layout output other than the desktop one.
    bool MakeSingleLayoutCSSPath(const char* pageName);
    // Empties the class tables and restarts the class-name counter.
    void ClearTextClasses();
    // The class-name counter as the program starts with it; the counter is
    // the program's, shared by every context.
    static void ResetClassNameCounter();
    // Close open part files and hand them to the output-file sink.
    void ClosePartFile1();
    void ClosePartFiles2And4();
    void ClosePartFiles3And5();
    // The folder of the current part file with split output, else the
    // output folder (kFolderBufferSize bytes).
    char* GetPartFolder(char* buffer);
    // The folder published addresses are relative to: GetPartFolder while a
    // style block is open, else the output folder.
    char* GetPageFolder(char* buffer);

    FILE* GetPageFile() const { return m_pageFile; }
    void SetPageFile(FILE* file) { m_pageFile = file; }
    // The memory the page file writes into while a protected page is
    // written; null while the page file is a file on disk.
    CPageBuffer* GetPageBuffer() const { return m_pageBuffer; }
    void SetPageBuffer(CPageBuffer* buffer) { m_pageBuffer = buffer; }
    // The first style file that could not be written (its write or close
    // failed; it was removed and not handed on) since the last call: its
    // errno value, 0 for none, and its path.
    int TakeWriteFailure(CString& path);
    const char* GetOutputFolder() const { return m_outputFolder; }
    const char* GetProgramFolder() const { return m_programFolder; }
    const char* GetScriptFileStem() const { return m_scriptFileStem; }
    DWORD GetOptionWord() const { return m_optionWord; }
    void SetOptionWord(DWORD word) { m_optionWord = word; }
    DWORD GetOutputFlags() const { return m_outputFlags; }
    void SetOutputFlags(DWORD flags) { m_outputFlags = flags; }
    // The output flags with the page's own kind, which the publish driver
    // sets per page in the option word, in place of the run's kind bits;
    // the writers a page calls read the kind there. Unchanged while the
    // option word names no kind.
    DWORD GetPageOutputFlags() const {
        const DWORD kind = m_optionWord & kPageKindMask;
        return kind ? (m_outputFlags & ~kPageKindMask) | kind : m_outputFlags;
    }
    BYTE IsStyleBlockOpen() const { return m_styleBlockOpen; }
    void SetStyleBlockOpen(BYTE open) { m_styleBlockOpen = open; }
    int32_t GetLayoutSection() const { return m_layoutSection; }
    void SetLayoutSection(int32_t section) { m_layoutSection = section; }
    const CString& GetPartName(int part) const { return m_partNames[part - 1]; } // part 1..5
    void SetPartName(int part, const char* name) { m_partNames[part - 1] = name; }
    int32_t GetLinkCollection() const { return m_linkCollection; }
    // The page-set writer marks its context as a publish run.
    void SetLinkCollection(int32_t word) { m_linkCollection = word; }

private:
    void ClosePart(int part);

    FILE* m_pageFile = nullptr;
    CPageBuffer* m_pageBuffer = nullptr;
    int m_writeFailure = 0;
    CString m_writeFailurePath;
    const char* m_outputFolder = nullptr; // with a trailing backslash
    const char* m_programFolder = nullptr;
    const char* m_scriptFileStem = nullptr;
    DWORD m_optionWord = 0;
    DWORD m_outputFlags = 0;
    BYTE m_styleBlockOpen = 0;
    int32_t m_layoutSection = kSectionNone;
    FILE* m_partFiles[kPartFileCount] = {};
    CString m_partNames[kPartFileCount];
    CSSTextClassMap m_classes;        // section 1 and sections without their own
    CSSTextClassMap m_desktopClasses; // section 2
    CSSTextClassMap m_mobileClasses;  // section 3
    FoundLinkMap m_foundLinks;
    int32_t m_linkCollection = 0;
};
