// Drops into the editing view and the clipboard content a paste hands to
// it: the desktop's MIME types read into a DropOffer, and the drop carried
// out by PerformDrop through the document's object makers.
#pragma once

#include "app/frame/DropDispatch.h"
#include "app/frame/DropEffects.h"

#include <wx/dataobj.h>
#include <wx/dnd.h>

#include <set>
#include <string>
#include <vector>

class CQELView;

// The MIME types the view reads, most wanted first.
inline constexpr const char* kMimeUriList = "text/uri-list";
inline constexpr const char* kMimePng = "image/png";
inline constexpr const char* kMimeBmp = "image/bmp";
inline constexpr const char* kMimeRtf = "text/rtf";
inline constexpr const char* kMimeMozUrl = "text/x-moz-url";
inline constexpr const char* kMimeQelObjects = "application/x-qel-objects";

// The toolkit's format of a MIME type, made once.
const wxDataFormat& MimeFormat(const char* mime);

// A data object that holds raw bytes for each of its formats: what a drop
// or a clipboard read received, or what a copy offers.
class CMimeDataObject : public wxDataObject {
public:
    CMimeDataObject() = default;
    explicit CMimeDataObject(const std::vector<wxDataFormat>& formats) : m_formats(formats) {}

    void AddFormat(const wxDataFormat& format) { m_formats.push_back(format); }
    // The bytes of a format, as received or as set.
    void Put(const wxDataFormat& format, const void* bytes, size_t length);
    void PutText(const wxDataFormat& format, const std::string& text) {
        Put(format, text.data(), text.size());
    }
    bool Has(const wxDataFormat& format) const;
    const std::vector<uint8_t>* Bytes(const wxDataFormat& format) const;
    void Clear() { m_data.clear(); }
    // While set, only this format is supported, so that a drop fetches the
    // one the view prefers rather than the source's first.
    void RestrictTo(const wxDataFormat& format) { m_only = format; }
    void LiftRestriction() { m_only = wxDataFormat(); }
    // A receiver names the formats it takes when asked what it gives as
    // well: the toolkit's drop target matches a drag's types against that
    // side, and an empty receiver would match none.
    void MakeReceiver() { m_receiver = true; }

    wxDataFormat GetPreferredFormat(Direction dir = Get) const override;
    size_t GetFormatCount(Direction dir = Get) const override;
    void GetAllFormats(wxDataFormat* formats, Direction dir = Get) const override;
    size_t GetDataSize(const wxDataFormat& format) const override;
    bool GetDataHere(const wxDataFormat& format, void* buffer) const override;
    bool SetData(const wxDataFormat& format, size_t length, const void* buffer) override;

private:
    std::vector<wxDataFormat> Supported() const;

    std::vector<wxDataFormat> m_formats;
    std::vector<std::pair<wxDataFormat, std::vector<uint8_t>>> m_data;
    wxDataFormat m_only;
    bool m_receiver = false;
};

// The formats the view takes in its order of preference.
const std::vector<wxDataFormat>& ViewDropFormats();

// What the received data offers the drop: file paths from file: URIs,
// other URIs and Mozilla URLs as a URL (with the URL as text when no text
// came), UTF-8 text in the program's code page, RTF, and a picture as a
// packed bitmap (a BMP file's header is cut; a PNG is decoded).
DropOffer MakeDropOffer(const CMimeDataObject& data);
// The drag's offer at enter, from the formats alone.
DragOffer MakeDragOffer(const std::set<std::string>& mimeTypes);

// The view's drop target: the effect of the drag as the view decides it,
// and the drop through PerformDrop.
class CViewDropTarget : public wxDropTarget {
public:
    explicit CViewDropTarget(CQELView& view);
    CMimeDataObject& Data() { return *m_data; }

    wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult def) override;
    // Drag enter with the drag's MIME types.
    wxDragResult EnterWith(const std::set<std::string>& types, wxCoord x, wxCoord y);
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult def) override;
    void OnLeave() override;
    bool OnDrop(wxCoord x, wxCoord y) override;
    // Whatever the data object holds is dropped: a real drop fetches its
    // one format first; tests fill the object themselves. A URL alone over
    // no object is not dropped, as the drag showed.
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult def) override;

    const DragState& State() const { return m_state; }
    const DropOutcome& LastOutcome() const { return m_lastOutcome; }

private:
    wxDragResult AllowedBySource(wxDragResult effect) const;
    // The MIME types the drag offers (empty outside a real drag).
    std::set<std::string> OfferedTypes() const;

    CQELView& m_view;
    CMimeDataObject* m_data; // owned by the base class
    DragState m_state;
    DropOutcome m_lastOutcome;
};

// Ctrl and Shift held together: rich text keeps its formatting.
bool KeepFormattingHeld();
// wx drag results and the view's drop effects.
wxDragResult ToDragResult(int effect);
