#include "platform/gdi/StrokeMemo.h"

#include "platform/gdi/ScanConverter.h"

#include <cstring>

namespace {

// Bounds on what is kept, past which everything is dropped and made anew:
// a page of many distinct outlines keeps a few megabytes at most.
constexpr size_t kMostStrokes = 1024;
constexpr size_t kMostKeyWords = size_t(1) << 18;
constexpr size_t kMostRuns = size_t(1) << 18;

uint64_t Bits(double value) {
    // Adding zero makes -0 and +0 one key: Cairo turns both into the same
    // fixed-point value.
    value += 0.0;
    uint64_t word;
    std::memcpy(&word, &value, sizeof word);
    return word;
}

uint64_t Mix(uint64_t hash, uint64_t word) {
    hash ^= word + 0x9E3779B97F4A7C15u + (hash << 6) + (hash >> 2);
    return hash * 0xFF51AFD7ED558CCDu;
}

} // namespace

bool StrokeMemo::Find(const std::vector<Figure>& figures, double shift, double width, UINT endCap,
                      UINT join, const RECT& box, BYTE code, std::vector<Span>& spans) {
    m_box = box;
    m_key.clear();
    m_key.push_back(Bits(width));
    m_key.push_back(uint64_t(endCap) << 32 | join);
    m_key.push_back(uint64_t(uint32_t(box.right - box.left)) << 32 |
                    uint32_t(box.bottom - box.top));
    // Each point as Cairo gets it in device space: the shifted coordinate
    // as the stroke passes it, plus the strip's translation (one addition
    // of the negated corner, as Cairo's matrix applies it).
    const double left = -double(box.left);
    const double top = -double(box.top);
    for (const Figure& figure : figures) {
        if (figure.points.empty())
            continue;
        m_key.push_back(uint64_t(figure.points.size()) << 1 | (figure.closed ? 1 : 0));
        for (const FigurePoint& point : figure.points) {
            m_key.push_back(Bits(ClampCoordinate(point.x + shift) + left));
            m_key.push_back(Bits(ClampCoordinate(point.y + shift) + top));
        }
    }
    uint64_t hash = 0;
    for (uint64_t word : m_key)
        hash = Mix(hash, word);
    m_hash = hash;
    auto [first, last] = m_kept.equal_range(hash);
    for (auto found = first; found != last; ++found) {
        if (found->second.key != m_key)
            continue;
        for (const Span& run : found->second.runs)
            spans.push_back(Span{run.y + box.top, run.left + box.left, run.right + box.left, code});
        return true;
    }
    return false;
}

void StrokeMemo::Keep(const std::vector<Span>& spans, size_t from) {
    const size_t runs = spans.size() - from;
    if (m_key.size() > kMostKeyWords || runs > kMostRuns)
        return;
    if (m_kept.size() >= kMostStrokes || m_keyWords + m_key.size() > kMostKeyWords ||
        m_runs + runs > kMostRuns)
        Forget();
    Kept kept;
    kept.key = m_key;
    kept.runs.reserve(runs);
    for (size_t k = from; k < spans.size(); ++k) {
        const Span& span = spans[k];
        kept.runs.push_back(
            Span{span.y - m_box.top, span.left - m_box.left, span.right - m_box.left, 0});
    }
    m_keyWords += kept.key.size();
    m_runs += runs;
    m_kept.emplace(m_hash, std::move(kept));
}

void StrokeMemo::Forget() {
    m_kept.clear();
    m_keyWords = 0;
    m_runs = 0;
}

StrokeMemo& ThreadStrokeMemo() {
    thread_local StrokeMemo memo;
    return memo;
}
