// The thumbnail library's application object: it reads a project into the
// model (which is process-global, so the library holds one project at a time),
// selects a page and draws it into a new bitmap. The exports and the thumbnail
// handler are thin layers over it; every call holds `Lock()` so that a load,
// a selection and a drawing never interleave with another.
#pragma once

#include "platform/gdi/GdiTypes.h"

#include <mutex>
#include <string>
#include <sys/types.h>

class CExtractImageApp {
public:
    CExtractImageApp();
    virtual ~CExtractImageApp() = default;
    CExtractImageApp(const CExtractImageApp&) = delete;
    CExtractImageApp& operator=(const CExtractImageApp&) = delete;

    // Load error codes besides the reader's own results.
    static constexpr int kLoadErrorNoPath = 2;
    static constexpr int kLoadErrorException = 10;

    // The page count n the model holds after reading `path` (served from the
    // model when the same file is asked again), or 0 on failure.
    virtual int LoadProject(const char* path);
    virtual void UnloadProject();
    // A new bitmap of width x height that the caller owns: the selected page,
    // or a message when there is nothing to draw.
    virtual HBITMAP RenderPage(int width, int height);
    // Selects the page at `position` in page order (clamped), copies its name
    // into `nameBuffer` (when given) and draws it.
    virtual HBITMAP SelectPage(int width, int height, int position, char* nameBuffer);
    virtual void SetOption(int32_t value) {}
    virtual SIZE GetDefaultSize() { return SIZE{100, 100}; }
    virtual int InitInstance() { return 1; }
    virtual int ExitInstance();

    int GetLoadError() const { return m_loadError; }
    void SetLoadError(int error) { m_loadError = error; }
    int GetSelectedPage() const { return m_selectedPage; }

    // Gives the project's target (mobile only or desktop only) to the model,
    // after the caller saved the project target mode word.
    static void ChooseTargetByProject();

    // Serialises every use of the process-global model.
    static std::recursive_mutex& Lock();

protected:
    // The font of the message texts; null until InitInstance.
    HFONT m_messageFont = nullptr;

private:
    int m_selectedPage = 1;
    int m_loadError = 0;
    // The file the model holds, as it was when read: a same-path request is
    // served from the model only while the file's size and time are unchanged.
    struct CachedFile {
        std::string path;
        off_t size = -1;
        long long modifiedNanoseconds = 0;
    } m_cached;
};

class CQELExtractApp : public CExtractImageApp {
public:
    int InitInstance() override;
    int ExitInstance() override;
};

// The library's one application object, initialised on first use.
CQELExtractApp& TheExtractApp();
