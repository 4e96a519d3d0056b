/*
 * Turns what a drag or the clipboard holds into a DropOffer and lets PerformDrop place it in the
 * project. A drag is first judged by its type names alone, in OnEnter and OnDragOver, with the
 * verdict kept in m_state; OnDrop then narrows the fetch to one format, and OnData fetches, parses
 * and drops it. A paste has no such steps and joins the same path at MakeDropOffer.
 * ViewDropActions is how the drop code reaches the document, the current page and the application.
 */
#include "ui/frame/ViewDrop.h"

#include "app/QELApp.h"
#include "app/frame/DropData.h"
#include "document/QELDoc.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/base/NativePath.h"
#include "platform/ui/UserInterface.h"
#include "ui/WxText.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/View.h"
#include "ui/frame/WxClipboard.h"

#include <gtk/gtk.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/mstream.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kOpenNormally = 0;
// Adoption selects the dropped object as newly placed.
constexpr int kSelectModePlaced = 5;
constexpr size_t kBitmapFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;

// The standard text format reads and writes UTF-8 on GTK.
const wxDataFormat& TextFormat() {
    static const wxDataFormat format(wxDF_UNICODETEXT);
    return format;
}

// Null gives an empty string, so the result of Bytes can be passed in unchecked. Zero bytes are
// cut from the end only; one inside the text stays.
std::string AsString(const std::vector<uint8_t>* bytes) {
    if (!bytes)
        return std::string();
    std::string text(bytes->begin(), bytes->end());
    // Senders may end the text with a zero byte.
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    return text;
}

// UTF-8 from the desktop in the program's 8-bit code page.
std::string FromUtf8(const std::string& text) {
    // Bytes that are not valid UTF-8 make FromUTF8 return an empty string, so such text arrives
    // empty rather than garbled.
    return std::string(FromWx(wxString::FromUTF8(text.data(), text.size())).GetString());
}

// The path of a file: URI of this machine, empty for anything else.
std::string PathOfFileUri(const std::string& uri) {
    gchar* host = nullptr;
    // Percent escapes are decoded here, so %20 becomes a space. A URI with no host or with
    // localhost counts as this machine; for another host the path is found but the result stays
    // empty.
    gchar* path = g_filename_from_uri(uri.c_str(), &host, nullptr);
    std::string result;
    if (path && (!host || std::strcmp(host, "localhost") == 0))
        result = path;
    // g_free accepts null, so both strings can be released here whichever of them was set; the
    // result already has its own copy.
    g_free(path);
    g_free(host);
    return result;
}

// The URL of a Mozilla URL record: UTF-16 "url\ntitle".
std::string MozillaUrl(const std::vector<uint8_t>& bytes) {
    wxString text;
    // UTF-16 takes two bytes a unit, so an odd length cannot be UTF-16 and goes straight to the
    // UTF-8 reading below, as does a record whose conversion yields nothing.
    if (bytes.size() >= 2 && bytes.size() % 2 == 0)
        text = wxString(wxMBConvUTF16LE().cMB2WC(reinterpret_cast<const char*>(bytes.data()),
                                                 bytes.size(), nullptr));
    if (text.empty())
        text = wxString::FromUTF8(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // BeforeFirst returns the whole text when there is no newline, so a record without a title
    // still gives its URL. Trim drops white space at the end, such as a carriage return.
    const wxString url = text.BeforeFirst('\n').Trim();
    return std::string(FromWx(url).GetString());
}

// Writes the value low byte first whatever the machine's byte order: 40 becomes 28 00 00 00 in
// hexadecimal. The vector must already reach to at + 4.
void PutWord(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}

// A 24-bit bottom-up packed bitmap of a decoded picture.
std::vector<uint8_t> PackedBitmapOf(const wxImage& image) {
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    // Bitmap rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes
    // 16, a width of 4 needs 12 and takes 12.
    const size_t row = (size_t(width) * 3 + 3) & ~size_t(3);
    // The zero fill matters: header fields not set below, the compression among them, must read as
    // zero, and so do the padding bytes at the row ends.
    std::vector<uint8_t> dib(kInfoHeaderSize + row * size_t(height), 0);
    PutWord(dib, 0, uint32_t(kInfoHeaderSize));
    PutWord(dib, 4, uint32_t(width));
    PutWord(dib, 8, uint32_t(height));
    // The plane count and, below, the bit depth are 16-bit fields; their values fit the low byte,
    // and the high byte is zero already.
    dib[12] = 1;
    dib[14] = 24;
    PutWord(dib, 20, uint32_t(row * size_t(height)));
    const unsigned char* rgb = image.GetData();
    for (int y = 0; y < height; ++y) {
        // The last picture row comes first in memory: with a height of 3, row 0 is written at row
        // position 2 and row 2 at position 0.
        uint8_t* out = dib.data() + kInfoHeaderSize + size_t(height - 1 - y) * row;
        for (int x = 0; x < width; ++x) {
            const unsigned char* pixel = rgb + (size_t(y) * size_t(width) + size_t(x)) * 3;
            // wxImage keeps red, green, blue; the bitmap wants blue, green, red.
            out[x * 3] = pixel[2];
            out[x * 3 + 1] = pixel[1];
            out[x * 3 + 2] = pixel[0];
        }
    }
    return dib;
}

// Writes dib only on success, so after a false return the caller's vector is as it was. The PNG
// handler is registered on first need, and wxImage owns it from then on.
bool DecodePng(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& dib) {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    // Holds back wx's log messages until the function returns, so a damaged picture shows up only
    // as the false result.
    wxLogNull quiet;
    wxImage image;
    if (!image.LoadFile(stream, wxBITMAP_TYPE_PNG) || !image.IsOk())
        return false;
    dib = PackedBitmapOf(image);
    return true;
}

// What the view asks of its document, page and application for a drop.
class ViewDropActions : public CDropActions {
public:
    // Keeps the view alone, which must outlive this object. Document and current page are looked
    // up anew in each call, so a change of either between two calls is picked up.
    explicit ViewDropActions(CQELView& view) : m_view(view) {}
    bool HasDocument() override { return m_view.GetDocument() != nullptr; }
    bool HasCurrentPage() override { return GetCurrentScene() != nullptr; }
    void OpenProject(const char* path) override {
        if (CMainFrame* frame = m_view.Frame())
            frame->App().OpenProject(path, kOpenNormally);
    }
    CQELObject* InsertImageFile(const char* path, CString& messages, int flags, int count,
                                const POINT* pagePoint) override {
        CQELDoc* document = m_view.GetDocument();
        CQELScene* page = GetCurrentScene();
        // Inserting a picture needs both a document and a current page; null tells the caller that
        // no object was made.
        if (!document || !page)
            return nullptr;
        return document->InsertImageFile(page, path, messages, flags, count, pagePoint);
    }
    CQELObject* InsertCodeTextObject(const char* text, POINT pagePoint) override {
        // The error text goes no further than this function; the caller has only the returned
        // object to judge by. The other two text insertions do the same.
        CString error;
        CQELDoc* document = m_view.GetDocument();
        return document
                   ? document->CreateCodeTextObject(GetCurrentScene(), text, error, 0, &pagePoint)
                   : nullptr;
    }
    CQELObject* InsertRichTextObject(const char* text, POINT pagePoint) override {
        CString error;
        CQELDoc* document = m_view.GetDocument();
        return document
                   ? document->CreateRtfTextObject(GetCurrentScene(), text, error, 0, &pagePoint)
                   : nullptr;
    }
    CQELObject* InsertPlainTextObject(const char* text, POINT pagePoint) override {
        CString error;
        CQELDoc* document = m_view.GetDocument();
        return document
                   ? document->CreatePlainTextObject(GetCurrentScene(), text, error, 0, &pagePoint)
                   : nullptr;
    }
    // The page's hit test takes page coordinates.
    CQELObject* HitTest(POINT point) override {
        CQELScene* page = GetCurrentScene();
        return page ? page->FindObjectAt(ClientToPage(point), 0, 0, nullptr) : nullptr;
    }
    POINT ClientToPage(POINT point) override {
        CViewCore& core = m_view.Core();
        // The leading :: picks the free function; without it the name would find this member,
        // which takes only a point.
        return ::ClientToPage(point, core.GetScrollPosition(), core.GetScale());
    }
    void AdoptDroppedObject(CQELObject* object) override {
        CQELDoc* document = m_view.GetDocument();
        // A null object is ignored, so the result of an insertion can be passed on without a
        // check.
        if (!object || !document)
            return;
        document->NotifyObjectChanged(object);
        document->SelectObject(object, kSelectModePlaced);
        // This call takes no object and works on the current one, so it has to follow the
        // selection of the dropped object.
        document->RecordUndoCurrentObject();
        m_view.Core().OnUpdate(0, nullptr);
    }
    void ShowMessage(const char* text) override { AfxMessageBox(text, MB_OK); }

private:
    CQELView& m_view;
};

} // namespace

const wxDataFormat& MimeFormat(const char* mime) {
    // Lives for the whole run, so a format is built from its name once and later requests for that
    // name find it by a linear search.
    static std::vector<std::pair<std::string, wxDataFormat>> formats;
    for (const auto& entry : formats)
        if (entry.first == mime)
            return entry.second;
    formats.emplace_back(mime, wxDataFormat(wxString(mime)));
    return formats.back().second;
}

// ---- the data object ------------------------------------------------------------

void CMimeDataObject::Put(const wxDataFormat& format, const void* bytes, size_t length) {
    const auto* begin = static_cast<const uint8_t*>(bytes);
    // Holds one entry per format: new bytes for a known format replace the old ones, and the entry
    // keeps its place. A length of zero still leaves an entry, so Has then answers true.
    for (auto& entry : m_data) {
        if (entry.first == format) {
            entry.second.assign(begin, begin + length);
            return;
        }
    }
    m_data.emplace_back(format, std::vector<uint8_t>(begin, begin + length));
}

bool CMimeDataObject::Has(const wxDataFormat& format) const {
    return Bytes(format) != nullptr;
}

// Null means the format was not delivered, while an empty vector means it came without bytes. The
// pointer leads into m_data and holds only until that next changes.
const std::vector<uint8_t>* CMimeDataObject::Bytes(const wxDataFormat& format) const {
    for (const auto& entry : m_data)
        if (entry.first == format)
            return &entry.second;
    return nullptr;
}

std::vector<wxDataFormat> CMimeDataObject::Supported() const {
    // A restriction makes one format the sole one reported, which is how OnDrop steers what the
    // toolkit fetches.
    if (m_only.GetType() != wxDF_INVALID)
        return {m_only};
    return m_formats;
}

wxDataFormat CMimeDataObject::GetPreferredFormat(Direction dir) const {
    const std::vector<wxDataFormat> formats = Supported();
    (void)dir;
    // The first format wins, so the order of the list handed to the constructor is the order of
    // preference.
    return formats.empty() ? wxDataFormat() : formats.front();
}

size_t CMimeDataObject::GetFormatCount(Direction dir) const {
    // A receiver must name what it could take before it holds anything, so its count comes from
    // the format list and not from the data.
    if (dir == Set || m_receiver)
        return Supported().size();
    // A copy offers only what it holds.
    size_t count = 0;
    for (const wxDataFormat& format : m_formats)
        count += Has(format) ? 1 : 0;
    return count;
}

// Uses the same conditions and order as GetFormatCount. The two must stay in step, because the
// caller sizes the array by that count and nothing here checks its length.
void CMimeDataObject::GetAllFormats(wxDataFormat* formats, Direction dir) const {
    size_t at = 0;
    if (dir == Set || m_receiver) {
        for (const wxDataFormat& format : Supported())
            formats[at++] = format;
        return;
    }
    for (const wxDataFormat& format : m_formats)
        if (Has(format))
            formats[at++] = format;
}

size_t CMimeDataObject::GetDataSize(const wxDataFormat& format) const {
    const std::vector<uint8_t>* bytes = Bytes(format);
    return bytes ? bytes->size() : 0;
}

// The buffer must have room for GetDataSize bytes of the same format. An empty entry copies
// nothing and still counts as success.
bool CMimeDataObject::GetDataHere(const wxDataFormat& format, void* buffer) const {
    const std::vector<uint8_t>* bytes = Bytes(format);
    if (!bytes)
        return false;
    if (!bytes->empty())
        std::memcpy(buffer, bytes->data(), bytes->size());
    return true;
}

bool CMimeDataObject::SetData(const wxDataFormat& format, size_t length, const void* buffer) {
    Put(format, buffer, length);
    return true;
}

// ---- what the data offers ----------------------------------------------------------

const std::vector<wxDataFormat>& ViewDropFormats() {
    // Picture bytes stand for dropped file contents and come first; a BMP
    // comes last, as a bitmap does.
    static const std::vector<wxDataFormat> formats = {
        MimeFormat(kMimePng),
        MimeFormat(kMimeUriList),
        MimeFormat(kMimeMozUrl),
        MimeFormat(kMimeRtf),
        TextFormat(),
        MimeFormat("text/plain"),
        MimeFormat(kMimeBmp),
    };
    return formats;
}

// Several parts of the offer can be filled at once. The order of the steps counts: the text step
// falls back on the URL found before it, and the rich text step looks at whether text was found.
DropOffer MakeDropOffer(const CMimeDataObject& data) {
    DropOffer offer;
    if (const auto* uris = data.Bytes(MimeFormat(kMimeUriList))) {
        const std::string list = AsString(uris);
        size_t start = 0;
        while (start < list.size()) {
            size_t end = list.find('\n', start);
            if (end == std::string::npos)
                end = list.size();
            // URI lists end their lines with CR LF, so the carriage return is still on the line
            // here and is trimmed below. A last line without a newline runs to the end of the
            // list.
            std::string line = list.substr(start, end - start);
            start = end + 1;
            while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
                line.pop_back();
            // Lines that start with # are comments in a URI list.
            if (line.empty() || line[0] == '#')
                continue;
            const std::string path = PathOfFileUri(line);
            CString heldPath;
            // Each line goes one of three ways: a local path with a program form is a file, a
            // local path without one is refused, and anything else is a URL. Only the first URL
            // counts. A file URI of another host has an empty path here and so falls in the last
            // group.
            if (!path.empty() && ProgramPathFromNative(path, heldPath)) {
                offer.files.push_back(heldPath.GetString());
            } else if (!path.empty()) {
                offer.refusedFiles.push_back(path);
            } else if (!offer.hasUrl) {
                offer.hasUrl = true;
                offer.url = FromUtf8(line);
            }
        }
        // Refused names do not count: a list with nothing but those offers no files.
        offer.hasFiles = !offer.files.empty();
    }
    if (const auto* url = data.Bytes(MimeFormat(kMimeMozUrl))) {
        const std::string address = MozillaUrl(*url);
        if (!address.empty()) {
            // Replaces a URL taken from the URI list, so this record wins when both are present.
            offer.hasUrl = true;
            offer.url = address;
        }
    }
    const std::vector<uint8_t>* text = data.Bytes(TextFormat());
    if (!text)
        text = data.Bytes(MimeFormat("text/plain"));
    if (text) {
        offer.hasText = true;
        offer.text = FromUtf8(AsString(text));
    } else if (offer.hasUrl) {
        // A URL comes with its text; the drop reads a URL as text only.
        offer.hasText = true;
        offer.text = offer.url;
    }
    if (const auto* rtf = data.Bytes(MimeFormat(kMimeRtf))) {
        offer.hasRichText = true;
        offer.richText = AsString(rtf);
        // Rich text on its own still sets hasText, with empty text, so an offer with hasRichText
        // has hasText as well.
        if (!offer.hasText) {
            offer.hasText = true;
            offer.text = std::string();
        }
    }
    // A BMP is looked at only when no PNG was delivered. A PNG that cannot be decoded leaves the
    // offer without a bitmap.
    if (const auto* png = data.Bytes(MimeFormat(kMimePng))) {
        std::vector<uint8_t> dib;
        if (DecodePng(*png, dib)) {
            offer.hasBitmap = true;
            offer.bitmap = std::move(dib);
        }
    } else if (const auto* bmp = data.Bytes(MimeFormat(kMimeBmp))) {
        // A BMP file: the packed bitmap follows its file header.
        if (bmp->size() > kBitmapFileHeaderSize && (*bmp)[0] == 'B' && (*bmp)[1] == 'M') {
            offer.hasBitmap = true;
            offer.bitmap.assign(bmp->begin() + long(kBitmapFileHeaderSize), bmp->end());
        } else if (!bmp->empty()) {
            // Bytes without the BM mark are taken as a packed bitmap already and passed on whole.
            offer.hasBitmap = true;
            offer.bitmap = *bmp;
        }
    }
    return offer;
}

// Works from type names alone, as no data has been fetched while the drag is still moving. The
// file names put in are made up here; a drag with both a URI list and a PNG gets two of them.
DragOffer MakeDragOffer(const std::set<std::string>& types) {
    DragOffer offer;
    // File names are not known before the drop: a file list counts as
    // holding one the view takes.
    if (types.count(kMimeUriList)) {
        offer.hasFiles = true;
        offer.files.push_back("dropped.qel");
    }
    // Rich text counts as text here too, matching MakeDropOffer, which sets hasText for it.
    offer.text = types.count("UTF8_STRING") || types.count("text/plain") ||
                 types.count("text/plain;charset=utf-8") || types.count(kMimeRtf);
    offer.bitmap = types.count(kMimeBmp) != 0;
    offer.url = types.count(kMimeMozUrl) != 0;
    // PNG bytes stand for dropped file contents: an image file.
    if (types.count(kMimePng)) {
        offer.hasFiles = true;
        offer.files.push_back("dropped.png");
    }
    return offer;
}

// Reads the keys at the moment of the call, and both must be down. OnDrop and OnData each ask for
// themselves.
bool KeepFormattingHeld() {
    return wxGetKeyState(WXK_CONTROL) && wxGetKeyState(WXK_SHIFT);
}

wxDragResult ToDragResult(int effect) {
    switch (effect) {
    case kDropEffectCopy:
        return wxDragCopy;
    case kDropEffectLink:
        return wxDragLink;
    default:
        return wxDragNone;
    }
}

// ---- the drop target ---------------------------------------------------------------

CViewDropTarget::CViewDropTarget(CQELView& view)
    : wxDropTarget(new CMimeDataObject(ViewDropFormats())), m_view(view),
      m_data(static_cast<CMimeDataObject*>(GetDataObject())) {
    // The base class owns the data object; m_data is the same pointer under its own type and must
    // not be deleted here. It has to be a receiver, or it would report no formats while still
    // empty.
    m_data->MakeReceiver();
}

// Without a drag context the set is empty. gdk_atom_name hands over a new string, which is freed
// once the set has its copy.
std::set<std::string> CViewDropTarget::OfferedTypes() const {
    std::set<std::string> types;
    if (!m_dragContext)
        return types;
    for (GList* item = gdk_drag_context_list_targets(m_dragContext); item; item = item->next) {
        gchar* name = gdk_atom_name(GDK_POINTER_TO_ATOM(item->data));
        if (name) {
            types.insert(name);
            g_free(name);
        }
    }
    return types;
}

wxDragResult CViewDropTarget::OnEnter(wxCoord x, wxCoord y, wxDragResult) {
    return EnterWith(OfferedTypes(), x, y);
}

// Takes the type names as an argument, so a drag can be entered without a drag context. The state
// set here serves the later moves and the drop.
wxDragResult CViewDropTarget::EnterWith(const std::set<std::string>& types, wxCoord x, wxCoord y) {
    m_state = EvaluateDragEnter(MakeDragOffer(types));
    return OnDragOver(x, y, wxDragNone);
}

wxDragResult CViewDropTarget::OnDragOver(wxCoord x, wxCoord y, wxDragResult) {
    ViewDropActions actions(m_view);
    const bool page = actions.HasCurrentPage();
    // The page is searched only for a URL-only drag over an existing page; for other drags the
    // pointer's moves cost no hit test.
    const bool object = page && m_state.urlOnly && actions.HitTest(POINT{x, y}) != nullptr;
    return AllowedBySource(ToDragResult(EvaluateDragOver(m_state, page, object)));
}

// A source that does not offer the view's effect (many offer no link) gets
// a copy instead, which every source offers.
wxDragResult CViewDropTarget::AllowedBySource(wxDragResult effect) const {
    // With no drag context there is no source to ask, so the effect stands as it is.
    if (!m_dragContext || effect == wxDragNone)
        return effect;
    // For example, a wanted link becomes a copy when the source offers copy and move, and nothing
    // when it offers move alone.
    const GdkDragAction actions = gdk_drag_context_get_actions(m_dragContext);
    if (effect == wxDragLink && !(actions & GDK_ACTION_LINK))
        return (actions & GDK_ACTION_COPY) ? wxDragCopy : wxDragNone;
    if (effect == wxDragCopy && !(actions & GDK_ACTION_COPY))
        return (actions & GDK_ACTION_LINK) ? wxDragLink : wxDragNone;
    return effect;
}

void CViewDropTarget::OnLeave() {
    // The state stays: the toolkit leaves the view just before it drops, and
    // the drop still needs the effect and the URL rule of the drag. The next
    // enter replaces it, the drop itself clears it.
}

bool CViewDropTarget::OnDrop(wxCoord, wxCoord) {
    // GTK fetches one format per drop: the one the view wants most among
    // those the drag offers.
    const std::set<std::string> types = OfferedTypes();
    // Rich text is fetched only when it is offered and the keys are held. Otherwise the loop
    // passes over it and reaches the plain text formats, which come later in the list.
    const bool rich = KeepFormattingHeld() && types.count(kMimeRtf);
    // Clears the choice of an earlier drop; if the loop finds no match, the object goes on
    // reporting its full list.
    m_data->LiftRestriction();
    for (const wxDataFormat& format : ViewDropFormats()) {
        const std::string name(format.GetId().utf8_str());
        const bool offered =
            types.count(name) || (format == TextFormat() && types.count("UTF8_STRING"));
        if (!offered || (format == MimeFormat(kMimeRtf) && !rich))
            continue;
        m_data->RestrictTo(format);
        break;
    }
    // True lets the toolkit go on to OnData. Having any type at all is enough, even with no
    // effect, since OnData makes its own check at the drop point.
    return m_state.effect != kDropEffectNone || !types.empty();
}

wxDragResult CViewDropTarget::OnData(wxCoord x, wxCoord y, wxDragResult) {
    m_lastOutcome = DropOutcome{};
    // Only a URL-only drag is turned away for having no effect at this point; other data goes on
    // to the drop. Data and state are both cleared so that nothing reaches the next drag.
    if (OnDragOver(x, y, wxDragNone) == wxDragNone && m_state.urlOnly) {
        m_data->Clear();
        m_state = DragState{};
        return wxDragNone;
    }
    // Without a drag context nothing is fetched, and what m_data already holds is dropped as it
    // is.
    if (m_dragContext) {
        m_data->Clear();
        GetData();
    }
    m_data->LiftRestriction();
    const DropOffer offer = MakeDropOffer(*m_data);
    m_lastOutcome = m_view.DropOffered(offer, POINT{x, y}, KeepFormattingHeld());
    m_data->Clear();
    // The drop answers with the effect chosen at enter, whatever it did.
    const int effect = m_state.effect;
    // The state is reset only after its effect has been read, because the answer below still
    // depends on it.
    m_state = DragState{};
    return AllowedBySource(ToDragResult(effect));
}

// ---- the view's side ---------------------------------------------------------------

DropOutcome CQELView::DropOffered(const DropOffer& offer, POINT client, bool keepFormatting) {
    // Each refused file gets its own message before the drop starts, and the rest of the offer is
    // still carried out. The busy cursor is set after these boxes and lasts until the drop
    // returns.
    for (const std::string& refused : offer.refusedFiles)
        wxMessageBox(wxString::FromUTF8(RefusedNameMessage(refused)), ToWx(AfxGetAppName()),
                     wxOK | wxICON_STOP, this);
    ViewDropActions actions(*this);
    wxBusyCursor wait;
    return PerformDrop(offer, client, keepFormatting, actions, GetDropFolder());
}

void CQELView::DropClipboardContent(CDocumentClipboard&, POINT position) {
    CMimeDataObject data(ViewDropFormats());
    ReadClipboardForDrop(data);
    // DropOffered takes a client point, as a mouse drop gives, so the page position is turned into
    // one here; the drop's actions turn it back through ClientToPage where needed.
    const POINT client = m_core.LogicalToDevice(position);
    DropOffered(MakeDropOffer(data), client, KeepFormattingHeld());
}

POINT CQELView::GetViewCenter() const {
    return m_core.GetViewCenter();
}

BOOL CQELView::IsPagePointVisible(POINT point) const {
    const POINT device = m_core.LogicalToDevice(point);
    const SIZE client = m_core.GetClientSize();
    // The right and bottom edges are outside: in a client area 800 wide, x from 0 to 799 is
    // visible and 800 is not.
    return device.x >= 0 && device.y >= 0 && device.x < client.cx && device.y < client.cy;
}
