// The thumbnail handler: a component object that a file manager's thumbnail
// road creates through the library's class factory, names a file to
// (IPersistFile::Load), asks for a size (GetLocation) and then for the
// picture (Extract). Every picture is drawn by the library's application
// object under its lock.
#pragma once

#include "thumbnail/ShellExtract.h"

#include <atomic>
#include <string>

class CQELExtractExtractor final : public IPersistFile, public IExtractImage2 {
public:
    static constexpr size_t kPathSize = 500;

    CQELExtractExtractor();
    ~CQELExtractExtractor();
    CQELExtractExtractor(const CQELExtractExtractor&) = delete;
    CQELExtractExtractor& operator=(const CQELExtractExtractor&) = delete;

    HRESULT QueryInterface(const IID& iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetClassID(CLSID* classId) override;
    HRESULT IsDirty() override;
    HRESULT Load(const WCHAR* fileName, DWORD mode) override;
    HRESULT Save(const WCHAR* fileName, BOOL remember) override;
    HRESULT SaveCompleted(const WCHAR* fileName) override;
    HRESULT GetCurFile(WCHAR** fileName) override;

    HRESULT GetLocation(WCHAR* pathBuffer, DWORD pathLength, DWORD* priority, const SIZE* size,
                        DWORD colourDepth, DWORD* flags) override;
    HRESULT Extract(QELRaster** raster) override;
    HRESULT GetDateStamp(FILETIME* stamp) override;

    const char* GetPath() const { return m_path; }

private:
    // Single-threaded reference counting, as the class's threading model says.
    ULONG m_references = 0;
    SIZE m_requestedSize{0, 0};
    QELRaster* m_lastRaster = nullptr;
    char m_path[kPathSize] = {};
};

// Locks on the module: live objects and LockServer calls.
LONG ModuleLockCount();

// The per-user desktop entries that DllRegisterServer writes: the MIME types
// of the project files and the thumbnailer entry that runs the
// `qel-thumbnailer` beside this library.
struct ThumbnailerEntryPaths {
    std::string mimePackage;
    std::string thumbnailer;
};
ThumbnailerEntryPaths GetThumbnailerEntryPaths();
