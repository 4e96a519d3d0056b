// The back buffer of a legacy window: a raster of the client's size drawn
// through a device context, the tracker's feedback included, then shown in
// one go.
#pragma once

#include "imaging/QELDib.h"

#include <functional>

class CDC;
class wxDC;
class wxWindow;

class CLegacyBackBuffer {
public:
    // Draws into the raster with `draw` and shows it on `dc`.
    void Paint(wxWindow& window, wxDC& dc, const std::function<void(CDC*, const RECT&)>& draw);
    // The raster as last shown.
    CQELDib& Raster() { return m_raster; }

private:
    CQELDib m_raster;
};
