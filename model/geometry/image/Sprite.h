// The shape of a page object that shows a picture file: an image of the image
// table placed on a page, kind 8. The geometry does not own its picture (the
// image table does). Its box follows the picture's size, it has no handles of
// its own and is never skewed. When a page is published the picture is
// referenced directly, or the object is rendered to a new image file when it
// needs the high-quality renderer or the picture's file has gone.
#pragma once

#include "model/geometry/GeometryKinds.h"
#include "model/geometry/QELGeometry.h"

#include <cstdint>

class CQELSprite : public CQELGeometry {
    DECLARE_DYNAMIC(CQELSprite)

public:
    static constexpr const char* kTypeName = "Image";
    // The format words a BMP picture publishes with: PNG, 32-bit on the main
    // media and 8-bit on the mobile one.
    static constexpr DWORD kBmpMainFormat = 0x20000002;
    static constexpr DWORD kBmpMobileFormat = 0x80000002;
    // The picture position stored for a geometry without a picture.
    static constexpr int32_t kNoImageIndex = -1;

    // Kind 8 with the defaults of a new image geometry; the keep-format bit
    // of each format word follows the project's format setting of its media.
    CQELSprite();
    // Registers under the other's name made unique, then CopySpriteValues.
    explicit CQELSprite(const CQELSprite& other);
    ~CQELSprite() override;
    CQELSprite& operator=(const CQELSprite&) = delete;

    int32_t GetClassKind() const { return kKindImage; }

    // The picture pointer, spare words, frame list and alternative text.
    void CopySpriteValues(const CQELSprite& other);
    // Publishes BMP pictures as PNG and JPEG pictures with the page number
    // in their names; returns the picture's format code, -1 without one.
    int AdjustFormatForImage(const CImage* image);
    // Stores the picture and, when it has one, sizes the box to it centred
    // on the origin; returns 1. The document's image commands use it.
    int SetImage(CImage* image);

    const char* GetAltText() const { return m_altText; }
    // Null for none.
    void SetAltText(const char* text);
    int32_t GetFrameCount() const { return m_frameCount; }
    int32_t GetFrameValue() const { return m_frameValue; }
    // The spare words A to F, stored and copied but not interpreted.
    int32_t GetSpareWord(int which) const;
    void SetSpareWord(int which, int32_t value);
    void SetFrames(int32_t count, int32_t value) {
        m_frameCount = count;
        m_frameValue = value;
    }
    // The stored picture position: the table index, -1 for none.
    int32_t GetStoredImageIndex() const;

    // ---- Virtual operations ---------------------------------------------

    const char* GetTypeName() const override { return kTypeName; }
    void CopyFrom(const CQELGeometry& other) override;
    int GetHandlePoints(RECT*, int*) const override { return 0; }
    int GetHandleCount() const override { return 0; }
    POINT GetHandlePoint(int, int*) const override { return POINT{0, 0}; }
    const char* GetImageObjectName() const override { return m_name; }
    // The size follows the picture.
    void SetSize(int, int) override {}
    BOOL IsImageControl() const override { return TRUE; }
    int GetRenderMode() const override { return 1; }
    int CanSkew() const override { return 0; }
    void SetImage(CImage* image, int resize) override;
    const char* GetImagePath() const override;
    CImage* GetImage() const override { return m_image; }

    int WriteHTML(CPublishContext* context, const CGeometryHTMLArgs& args) override;
    int WriteSVG(CPublishContext* context, const CGeometryHTMLArgs& args) override;
    int WriteImageInitJS(FILE* file, const char* outputFolder, int value,
                         DWORD outputFlags) override;

    // 0, or 1 when the base record fails.
    int WriteRecord(CArchive& archive, int version, DWORD saveFlags) override;
    int ReadRecord(CArchive& archive, int version, DWORD saveFlags) override;

    static constexpr int kSpareWordCount = 6;

private:
    // Box of the picture's size centred on the origin.
    void CenterOnPicture(int width, int height);
    // The picture's address in a published page or script, by the run
    // flags: its gathered copy, relative to the output folder, or a file
    // address. Hands a gathered picture to the output-file sink once per
    // run when `registerFile` is set.
    CString MakePictureAddress(const char* outputFolder, DWORD outputFlags,
                               bool registerFile) const;

    CImage* m_image = nullptr;                              // not owned
    int32_t m_spare[kSpareWordCount] = {0, 0, -1, 0, 0, 0}; // A to F
    char* m_altText = nullptr;                              // owned; null for none
    int32_t m_frameCount = 1;
    int32_t m_frameValue = 1; // the last stored frame value
};

// The kind table's entry of the image geometry.
GeometryKindEntry SpriteGeometryKind();
