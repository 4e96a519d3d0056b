/*
 * Runs the toolkit's colour chooser on a colour, loading the document's custom colours into it and
 * storing them back afterwards.
 */
#include "ui/dialogs/ColorDialog.h"

#include "document/QELDoc.h"

#include <wx/colordlg.h>
#include <wx/colourdata.h>

namespace {

// Keeps the three colour bytes and drops the top one: 0x020000FF becomes 0x0000FF, red.
constexpr COLORREF kColourBits = 0xFFFFFF;

wxColour ToWxColour(COLORREF colour) {
    return wxColour(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

COLORREF FromWxColour(const wxColour& colour) {
    return RGB(colour.Red(), colour.Green(), colour.Blue());
}

} // namespace

BOOL PickColor(wxWindow* owner, COLORREF& colour) {
    CQELDoc* document = GetQELDocument();
    wxColourData data;
    data.SetColour(ToWxColour(colour & kColourBits));
    // The chooser starts on the colour given rather than on its palette.
    data.SetChooseFull(true);
    // Without a document the chooser still works, but custom colours are neither loaded nor kept.
    if (document)
        for (int slot = 0; slot < kColorSlots; ++slot)
            data.SetCustomColour(slot, ToWxColour(document->GetCustomColor(slot)));
    wxColourDialog dialog(owner, &data);
    const bool chosen = dialog.ShowModal() == wxID_OK;
    // The dialog works on its own copy of `data`, so the answer is read from the dialog.
    const wxColourData& answer = dialog.GetColourData();
    // The custom colours stay as the user left them, whichever button.
    if (document)
        for (int slot = 0; slot < kColorSlots; ++slot)
            if (const wxColour custom = answer.GetCustomColour(slot); custom.IsOk())
                document->SetCustomColor(slot, FromWxColour(custom));
    // On Cancel `colour` keeps its old value, though the custom slots are already stored.
    if (!chosen)
        return FALSE;
    colour = FromWxColour(answer.GetColour());
    return TRUE;
}
