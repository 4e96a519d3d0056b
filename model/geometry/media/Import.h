// The shape of a page object that embeds a file or another medium in the
// published page (kind 0x20000): a plug-in object, an inline frame showing a
// page of the project or another address, an SVG drawing, an applet, a
// movie, a sound or any other file. It keeps a media type, a source path, a
// class id (or, for the media types that copy their file, the sub-folder the
// copy goes to), a codebase, three parameter pairs and play flags, and
// writes the element of its medium into HTML and SVG pages. Embedded media
// are never rotated or skewed.
#pragma once

#include "model/geometry/GeometryKinds.h"
#include "model/geometry/QELGeometry.h"
#include "platform/base/CString.h"

#include <cstdint>

class CQELImport : public CQELGeometry {
    DECLARE_DYNAMIC(CQELImport)

public:
    static constexpr const char* kTypeName = "Imported Object";

    // Media types, in the order of the media dialog's format list.
    enum MediaType : int32_t {
        kMediaPublishFile = 0,
        kMediaPlugin = 1,
        kMediaIFrame = 2,
        kMediaSvg = 3,
        kMediaJavaApplet = 4,
        kMediaShockwave = 5,
        kMediaFlash = 6,
        kMediaQuicktime = 7,
        kMediaRealAudio = 8,
        kMediaVideo = 9,
        kMediaSound = 10,
        kMediaOtherFile = 11,
    };

    // Play flags.
    static constexpr DWORD kPlayControl = 0x2; // visible control; an IFrame's border
    static constexpr DWORD kPlayAutoStart = 0x4;
    static constexpr DWORD kPlayLoop = 0x8; // continuous play; an IFrame's scroll bar
    // Transform steps an embedded medium never takes: rotate, pivot, skew.
    static constexpr DWORD kNoTransformSteps = 0x38;
    static constexpr int kParamCount = 3;
    // Characters of a stored path that a load keeps.
    static constexpr int kMaxStoredPath = 260;

    CQELImport();
    // A new "geo%d" name, then the other's base and media values.
    explicit CQELImport(const CQELImport& other);
    ~CQELImport() override;
    CQELImport& operator=(const CQELImport&) = delete;

    int32_t GetClassKind() const { return kKindMedia; }

    void CopyImportValues(const CQELImport& other);

    int32_t GetMediaType() const { return m_mediaType; }
    void SetMediaType(int32_t type) { m_mediaType = type; }
    DWORD GetPlayFlags() const { return m_playFlags; }
    void SetPlayFlags(DWORD flags) { m_playFlags = flags; }
    // Texts are null for none.
    const char* GetPath() const { return m_path; }
    const char* GetLinkText() const { return m_linkText; }
    const char* GetCodebase() const { return m_codebase; }
    const char* GetClassId() const { return m_classId; }
    const char* GetParamName(int n) const;
    const char* GetParamValue(int n) const;
    // Replaces the path; the link text becomes the same text.
    void SetPath(const char* text);
    void SetLinkText(const char* text);
    void SetCodebase(const char* text);
    void SetClassId(const char* text);
    // Parameter n of 1 to 3; 0 for another n.
    int SetParam(int n, const char* name, const char* value);
    // Links an IFrame or SVG medium to a page of the project.
    void SetTargetPage(const CQELScene* page);
    // For those two types, the page the link text names; else null.
    CQELScene* GetTargetPage() const override;
    // One of the three parameter names, ignoring case.
    BOOL HasParamName(const char* name) const;
    // The media types whose class-id field names the sub-folder of the
    // copied file.
    static BOOL UsesSubFolder(int32_t mediaType);

    // MIME types by the path's extension, ignoring case: the audio table,
    // the video table, and the document table followed by the other two.
    static BOOL GetMIMETypeFromExtension(const char* path, CString& type);
    static BOOL GetVideoMIMEType(const char* path, CString& type);
    static BOOL GetFileMIMEType(const char* path, CString& type);

    // ---- Virtual operations ---------------------------------------------

    const char* GetTypeName() const override { return kTypeName; }
    // CopyBaseValues and CopyImportValues, without RecalcBounds.
    void CopyFrom(const CQELGeometry& other) override;
    int GetRenderMode() const override { return 0; }
    int WriteImageInitJS(FILE*, const char*, int, DWORD) override { return 1; }
    int WriteHTML(CPublishContext* context, const CGeometryHTMLArgs& args) override;
    int WriteSVG(CPublishContext* context, const CGeometryHTMLArgs& args) override;

    // 0, or 1 when the base record fails. Save flag 0x1000000 stores the
    // path relative to the project folder.
    int WriteRecord(CArchive& archive, int version, DWORD saveFlags) override;
    int ReadRecord(CArchive& archive, int version, DWORD saveFlags) override;

private:
    void FreeTexts();
    // The address the element points to; copies a local file next to the
    // page when the run gathers files.
    CString MakeSourceAddress(const char* outputFolder, DWORD outputFlags) const;

    int32_t m_mediaType = kMediaIFrame;
    char* m_path = nullptr; // every text owned, null for none
    char* m_linkText = nullptr;
    char* m_paramNames[kParamCount] = {};
    char* m_paramValues[kParamCount] = {};
    char* m_codebase = nullptr;
    char* m_classId = nullptr; // or the sub-folder, see UsesSubFolder
    DWORD m_playFlags = kPlayAutoStart;
};

// The kind table's entry of embedded media.
GeometryKindEntry ImportGeometryKind();
