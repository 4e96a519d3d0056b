// What the benchmarks share: a fresh project, a 32-bit raster with a device
// context drawing into it, and timing our work beside a reference peer in the same
// iteration. The peers run by turns, each pair under the same load of the
// machine, and the median of the iterations' ratios is not moved by the odd
// slow iteration.
#pragma once

#include "model/components/QELAttribute.h"
#include "model/core/QELMain.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/gdi/Gdi.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench_support {

// An empty project with the elements every project starts with and the
// scratch page, its view `width` x `height`. Answers the default object.
inline CQELObject* StartProject(int width, int height) {
    static CQELMain first;
    CQELMain::ResetProject(1);
    auto* defaultObject = new CQELObject;
    new CQELGeometry;
    new CQELAttribute;
    new CQELScene; // the scratch page
    CQELMain::SetViewRect(RECT{0, 0, width, height});
    return defaultObject;
}

// A DIB section of `width` x `height` 32-bit pixels selected into a memory
// device context.
class DibRaster {
public:
    DibRaster(int width, int height) {
        BITMAPINFO info{};
        info.bmiHeader =
            BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        m_bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &m_bits, nullptr, 0);
        m_dc.Attach(::CreateCompatibleDC(nullptr));
        m_previous = ::SelectObject(m_dc.GetSafeHdc(), m_bitmap);
    }
    ~DibRaster() {
        ::SelectObject(m_dc.GetSafeHdc(), m_previous);
        ::DeleteDC(m_dc.Detach());
        ::DeleteObject(m_bitmap);
    }
    DibRaster(const DibRaster&) = delete;
    DibRaster& operator=(const DibRaster&) = delete;

    CDC* dc() { return &m_dc; }
    HDC hdc() const { return m_dc.GetSafeHdc(); }
    void* bits() const { return m_bits; }

private:
    HBITMAP m_bitmap = nullptr;
    void* m_bits = nullptr;
    CDC m_dc;
    HGDIOBJ m_previous = nullptr;
};

// The times of our work and of its peer, iteration by iteration. Reports
// the median of our time over the peer's (`vsCairo`, say) and the peer's
// mean time per iteration in seconds (`cairoTime`).
class PeerTimes {
public:
    // Also the benchmark's time of the iteration: ours.
    void Add(benchmark::State& state, double ours, double peer) {
        m_peerSeconds += peer;
        if (peer > 0)
            m_ratios.push_back(ours / peer);
        state.SetIterationTime(ours);
    }

    void Report(benchmark::State& state, const char* ratioName, const char* peerTimeName) {
        if (!m_ratios.empty()) {
            auto middle = m_ratios.begin() + std::ptrdiff_t(m_ratios.size() / 2);
            std::nth_element(m_ratios.begin(), middle, m_ratios.end());
            state.counters[ratioName] = *middle;
        }
        state.counters[peerTimeName] =
            benchmark::Counter(m_peerSeconds, benchmark::Counter::kAvgIterations);
    }

private:
    double m_peerSeconds = 0;
    std::vector<double> m_ratios;
};

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// Runs `ours` under the benchmark's clock and `peer` after it in every
// iteration, and reports the two as PeerTimes does.
template <typename Ours, typename Peer>
void CompareWithPeer(benchmark::State& state, const char* ratioName, const char* peerTimeName,
                     Ours ours, Peer peer) {
    PeerTimes times;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        ours();
        const Clock::time_point middle = Clock::now();
        peer();
        const Clock::time_point end = Clock::now();
        times.Add(state, Seconds(start, middle), Seconds(middle, end));
    }
    times.Report(state, ratioName, peerTimeName);
}

} // namespace bench_support
