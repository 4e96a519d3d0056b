// What the view's tests share: a page of 1000 x 800 with a few boxes, the
// view's core on it with both rulers, a host that records the repaint
// requests, links that record what the view asks of the document and the
// frame, and reading the view's raster.
#pragma once

#include "app/view/RulerCore.h"
#include "app/view/ViewCore.h"
#include "document/QELDoc.h"
#include "model/geometry/rectangle/Rect.h"
#include "support/ModelTestSupport.h"
#include "support/ProjectPages.h"
#include "support/RenderGolden.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace view_test {

class RecordingHost : public CViewHost {
public:
    void RepaintDevice(const RECT& device) override { repaints.push_back(device); }
    void MovePixels(POINT shift, const RECT& kept) override {
        moves.push_back(shift);
        keptAreas.push_back(kept);
    }
    void UpdateNow() override { ++updates; }
    void ScrollPositionChanged() override { ++scrolls; }
    void MoveCursor(POINT client) override { cursor = client; }
    std::vector<RECT> repaints;
    std::vector<POINT> moves;
    std::vector<RECT> keptAreas;
    int updates = 0;
    int scrolls = 0;
    POINT cursor = {-1, -1};
};

class RecordingLinks : public CViewLinks {
public:
    bool HasDocument() const override { return document; }
    void LinkDocumentToView() override { calls.push_back("LinkDocumentToView"); }
    void AttachQuickEdit() override { calls.push_back("AttachQuickEdit"); }
    void FillObjectList() override { calls.push_back("FillObjectList"); }
    void SetCurrentScene(CQELScene*) override { calls.push_back("SetCurrentScene"); }
    void SelectObject(CQELObject* object, int mode) override {
        calls.push_back("SelectObject " + std::to_string(mode));
        selected = object;
    }
    void SetNewObjectCentre(double x, double y) override {
        centreX = x;
        centreY = y;
    }
    bool IsDocumentBusy() const override { return busy; }
    bool document = true;
    bool busy = false;
    std::vector<std::string> calls;
    CQELObject* selected = nullptr;
    double centreX = -1;
    double centreY = -1;
};

inline constexpr int kPageWidth = 1000;
inline constexpr int kPageHeight = 800;

class ViewTest : public ModelSettingsTest {
protected:
    void SetUp() override {
        ModelSettingsTest::SetUp();
        CQELDoc::SetCurrentObject(nullptr);
        m_page = AddDrawingPage(RECT{0, 0, kPageWidth, kPageHeight});
        SetPlainBackground(m_page, RGB(255, 255, 255));
        CQELMain::SetPageRect(RECT{0, 0, kPageWidth, kPageHeight});
        m_page->SetPageRect(RECT{0, 0, kPageWidth, kPageHeight});
        m_page->MakeCurrent();
        CQELMain::SetTargetWidth(800);
        CQELMain::SetTargetHeight(600);
        m_core.SetHost(&m_host);
        m_core.SetLinks(&m_links);
        m_core.SetRulers(&m_horizontal, &m_vertical);
    }
    void TearDown() override {
        CQELDoc::SetCurrentObject(nullptr);
        ModelSettingsTest::TearDown();
    }
    // The view set up on the page with a client area of `width` x `height`.
    void Start(int width, int height) {
        m_core.SetClientSize(width, height);
        CQELMain::SetViewRect(RECT{0, 0, kPageWidth, kPageHeight});
        m_core.OnInitialUpdate();
        // The grid and guides the tests look at; no high-quality road.
        m_core.SetDisplayFlags(kViewShowBorder);
        m_host.repaints.clear();
    }
    // A box of `box` (page pixels) filled with `colour`, a 1-pixel black line.
    CQELObject* AddBox(const RECT& box, COLORREF colour) {
        return AddBoxObject(m_page, box, colour);
    }
    // 0x00RRGGBB of the view raster's pixel (x, y), y from the top.
    uint32_t Pixel(int x, int y) {
        CQELDib& raster = m_core.Raster();
        const BYTE* pixel =
            raster.GetBits() +
            (size_t(raster.GetHeight() - 1 - y) * size_t(raster.GetWidth()) + size_t(x)) * 4;
        return (uint32_t(pixel[2]) << 16) | (uint32_t(pixel[1]) << 8) | pixel[0];
    }
    std::vector<uint32_t> Pixels() {
        CQELDib& raster = m_core.Raster();
        std::vector<uint32_t> pixels;
        for (int y = 0; y < raster.GetHeight(); ++y)
            for (int x = 0; x < raster.GetWidth(); ++x)
                pixels.push_back(Pixel(x, y));
        return pixels;
    }
    void PaintAll() {
        const SIZE client = m_core.GetClientSize();
        m_core.Paint(RECT{0, 0, client.cx, client.cy});
    }
    ::testing::AssertionResult MatchesGolden(const std::string& name, int tolerance) {
        CQELDib& raster = m_core.Raster();
        return render_golden::MatchesGoldenPicture(
            raster.GetWidth(), raster.GetHeight(), [this](int x, int y) { return Pixel(x, y); },
            [&raster](const std::string& file) {
                return ::SaveBitmapPng(raster.GetSection(), file.c_str()) != FALSE;
            },
            render_golden::FixturePath(name), render_golden::GoldenLimits{tolerance, 0.0});
    }

    CQELScene* m_page = nullptr;
    RecordingHost m_host;
    RecordingLinks m_links;
    CRulerCore m_horizontal{false};
    CRulerCore m_vertical{true};
    CViewCore m_core;
};

} // namespace view_test
