// The Title Editor's session: a title text edited in the rich-edit engine
// in one format for the whole text (face, size, colour, style, alignment
// and character set), its defaults kept in the settings, the colour pick
// that samples the screen, and storing back into the text and its object
// on OK. The window (ui/editors/title) turns its events into these calls
// and shows Controls() after each; messages go through platform/ui.
#pragma once

#include "app/editors/richtext/RichEditCore.h"
#include "model/content/text/TextEditorStream.h"

#include <string>

class CDC;
class CQELObject;
class CQELText;

// What the session asks of its window.
class CTitleEditorHost {
public:
    virtual ~CTitleEditorHost() = default;
    // Selects the face with its character set in the font box and gives the
    // font record of the entry selected then; false when none is.
    virtual bool SelectFontBoxFace(const char* face, BYTE charSet, CHARFORMAT2& record) = 0;
};

// The defaults of new titles as the settings keep them.
struct TitleDefaults {
    int size = 32; // points
    COLORREF colour = 0;
    std::string face = "Arial";
};

// "TitleDefault" ("%d %x") and "TitleDefFont" read with their rules: a
// negative size made positive, 0 or above 100 the default 32; an empty
// face "Arial".
TitleDefaults ParseTitleDefaults(const char* sizeAndColour, const char* face);
std::string FormatTitleDefault(int size, COLORREF colour);

// A title's size in points from its stored size: pixels turned into points
// at the screen's resolution when the size is in pixels.
int TitlePointsFromStored(int stored, bool inPixels, int resolution);
int TitleStoredFromPoints(int points, bool inPixels, int resolution);

// The edit field's background for text of `colour`: the background itself,
// or, when the two are hardly apart (the red, green and blue differences
// adding up to less than 30), the text colour 20 darker in each component
// (modulo 256).
COLORREF TitleEditBackground(COLORREF colour, COLORREF background);

// What the title lies on: its table cell's colour when it is in a cell that
// has one, else the current page's background colour.
COLORREF TitleUnderlyingColour(const CQELObject* object);

class CTitleSession : private CTextEditorStream {
public:
    static constexpr int kSizeCount = 16;
    static constexpr int kSizes[kSizeCount] = {8,  9,  10, 11, 12, 14, 16, 18,
                                               20, 22, 24, 26, 28, 36, 48, 72};
    // Above this typed size the size box warns (the size stays).
    static constexpr int kLargeSize = 200;
    // The format box's entries.
    static constexpr int kFormatPixel = 0;
    static constexpr int kFormatPoint = 1;
    // The pick repaints the edit field every this many ticks.
    static constexpr int kPickRepaintTicks = 17;

    // `colourOverride` is the shading's first colour when the object has a
    // shading (edited instead of the text's colour), CLR_INVALID otherwise.
    CTitleSession(CRichEditCore& engine, CTitleEditorHost& host, CQELText* text, CQELObject* object,
                  COLORREF colourOverride, int resolution);

    // Loads the defaults and the text into the engine and formats it.
    // `background` is the page's or the table cell's colour.
    void Setup(COLORREF background);
    bool IsSettingUp() const { return m_settingUp; }

    // What the controls show.
    struct Controls {
        bool bold = false;
        bool italic = false;
        bool underline = false;
        WORD alignment = PFA_LEFT;
        std::string face; // empty: the font box blank
        BYTE charSet = DEFAULT_CHARSET;
        int sizeEntry = -1; // the size list's entry, -1: typedSize in the edit field
        int typedSize = 0;
        int formatEntry = kFormatPoint;
        bool antiAlias = false;
        COLORREF colour = 0; // the sample
        COLORREF editBackground = 0;
    };
    const Controls& GetControls() const { return m_controls; }

    // The control handlers; each does nothing while setting up.
    void OnFontChosen(const CHARFORMAT2& record);
    void OnSizeChosen(int entry); // -1: no entry selected
    void OnSizeTyped(const char* text);
    void OnSizeFocusLost(const char* text);
    void OnFormatChosen(int entry);  // -1: no entry selected
    void ToggleEffect(DWORD effect); // CFE_BOLD, CFE_ITALIC or CFE_UNDERLINE
    // Color: the chooser's answer (nullptr: cancelled); the colour is set
    // without automatic colour either way.
    void OnColourChosen(const COLORREF* chosen);
    COLORREF ChooserStart() const;
    void SetAlignment(WORD alignment);
    void ToggleAntiAlias();

    // The eyedropper: the colour before the pick is kept; each tick's pixel
    // (when it differs) becomes the text's and the sample's colour. A tick
    // answers true when the edit field is to be repainted.
    void StartPick();
    bool PickTick(COLORREF pixel);
    // Keeps the picked colour, or goes back to the one before.
    void EndPick(bool keep);
    bool IsPicking() const { return m_picking; }

    // OK: the defaults written, the text and the object stored, the object
    // moved so that the top-left corner of its selection stays. `dc`
    // measures the text (null: not measured). False when the text could not
    // take the edit field's text (nothing stored then).
    bool Store(CDC* dc);
    // The colour OK leaves for the shading when there is an override.
    COLORREF ColourOverride() const { return m_colourOverride; }
    const TitleDefaults& Defaults() const { return m_defaults; }

private:
    void StreamInText(int format, std::string_view data) override;
    std::string StreamOutText(int format) override;
    CHARFORMAT2 WholeCharFormat();
    PARAFORMAT2 WholeParaFormat();
    void SetWholeCharFormat(const CHARFORMAT2& format);
    void SetWholeParaFormat(const PARAFORMAT2& format);
    void ApplyInitialFormat();
    void RefreshControls();
    void ShowSize(int size);
    void SetColour(COLORREF colour);

    CRichEditCore& m_engine;
    CTitleEditorHost& m_host;
    CQELText* m_text;
    CQELObject* m_object;
    COLORREF m_colourOverride;
    int m_resolution;
    TitleDefaults m_defaults;
    DWORD m_flags = 0;
    int m_kind = 1;
    COLORREF m_colour = 0;
    bool m_antiAlias = false;
    bool m_settingUp = true;
    bool m_picking = false;
    COLORREF m_colourBeforePick = 0;
    int m_pickTicks = 0;
    Controls m_controls;
};
