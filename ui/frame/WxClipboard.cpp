/*
 * Carries the document's objects and pictures to and from the wx clipboard. The clipboard calls
 * hold it through a scoped OpenClipboard and give an empty or false result when it cannot be
 * opened. Copying puts the object block and, when there is a usable picture, its PNG and BMP forms
 * into one data object, so that other programs can take the form they know. Reading goes through
 * ReadFormat one format at a time, both for our own block and for the formats a drop accepts.
 */
#include "ui/frame/WxClipboard.h"

#include "app/frame/DropData.h"
#include "ui/frame/ViewDrop.h"

#include <wx/clipbrd.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

namespace {

// The clipboard open for the length of one call.
class OpenClipboard {
public:
    // Open may fail, so the result is kept: the destructor closes only what was really opened, on
    // every return path of the caller.
    OpenClipboard() : m_open(wxTheClipboard->Open()) {}
    ~OpenClipboard() {
        if (m_open)
            wxTheClipboard->Close();
    }
    explicit operator bool() const { return m_open; }

private:
    bool m_open;
};

bool Holds(const wxDataFormat& format) {
    return wxTheClipboard->IsSupported(format);
}

// One format's bytes; false when the clipboard does not give them.
bool ReadFormat(const wxDataFormat& format, std::vector<uint8_t>& bytes) {
    // The receiving object lists just this format, so the clipboard has to deliver that one and no
    // other.
    CMimeDataObject single({format});
    if (!Holds(format) || !wxTheClipboard->GetData(single))
        return false;
    const std::vector<uint8_t>* got = single.Bytes(format);
    if (!got)
        return false;
    bytes = *got;
    return true;
}

} // namespace

BOOL CWxClipboard::HasFormat(ClipboardFormat format) const {
    OpenClipboard open;
    if (!open)
        return FALSE;
    switch (format) {
    case ClipboardFormat::kObjects:
        return Holds(MimeFormat(kMimeQelObjects));
    case ClipboardFormat::kDib:
    case ClipboardFormat::kBitmap:
        // A picture counts as present in either form; one of the two is enough.
        return Holds(MimeFormat(kMimePng)) || Holds(MimeFormat(kMimeBmp));
    case ClipboardFormat::kText:
        return Holds(wxDataFormat(wxDF_UNICODETEXT)) || Holds(MimeFormat("text/plain"));
    }
    return FALSE;
}

std::vector<BYTE> CWxClipboard::GetObjectsBlock() const {
    OpenClipboard open;
    std::vector<uint8_t> block;
    if (open)
        ReadFormat(MimeFormat(kMimeQelObjects), block);
    return block;
}

void CWxClipboard::SetObjectsContent(const std::vector<BYTE>& block,
                                     const std::vector<BYTE>& picture) {
    OpenClipboard open;
    if (!open)
        return;
    // SetData takes ownership of this object, so it is not deleted here.
    auto* data = new CMimeDataObject(
        {MimeFormat(kMimeQelObjects), MimeFormat(kMimePng), MimeFormat(kMimeBmp)});
    data->Put(MimeFormat(kMimeQelObjects), block.data(), block.size());
    std::vector<uint8_t> bitmapFile;
    // A copy without a usable picture still carries the object block; the two picture formats then
    // stay without data.
    if (!picture.empty() && MakeBitmapFileFromDib(picture.data(), picture.size(), bitmapFile)) {
        const std::vector<BYTE> png = PngOfPackedBitmap(picture);
        if (!png.empty())
            data->Put(MimeFormat(kMimePng), png.data(), png.size());
        data->Put(MimeFormat(kMimeBmp), bitmapFile.data(), bitmapFile.size());
    }
    wxTheClipboard->SetData(data);
    // Flush asks for the data to stay on the clipboard after the program ends.
    wxTheClipboard->Flush();
}

void ReadClipboardForDrop(CMimeDataObject& into) {
    OpenClipboard open;
    if (!open)
        return;
    for (const wxDataFormat& format : ViewDropFormats()) {
        std::vector<uint8_t> bytes;
        if (ReadFormat(format, bytes))
            into.Put(format, bytes.data(), bytes.size());
    }
}

std::vector<BYTE> PngOfPackedBitmap(const std::vector<BYTE>& dib) {
    std::vector<uint8_t> file;
    if (!MakeBitmapFileFromDib(dib.data(), dib.size(), file))
        return {};
    // SaveFile needs the PNG handler. It is added once, and wxImage owns it from then on.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    // A bitmap that fails to load ends in an empty result, without a wx error message to the user.
    wxLogNull quiet;
    wxMemoryInputStream in(file.data(), file.size());
    wxImage image;
    if (!image.LoadFile(in, wxBITMAP_TYPE_BMP) || !image.IsOk())
        return {};
    wxMemoryOutputStream out;
    if (!image.SaveFile(out, wxBITMAP_TYPE_PNG))
        return {};
    std::vector<BYTE> png(out.GetSize());
    out.CopyTo(png.data(), png.size());
    return png;
}
