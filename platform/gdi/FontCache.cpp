// The cache of realised fonts: one per distinct logical font record, shared
// by every device context and thread, the least recently used dropped first.
#include "platform/gdi/FontRealized.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <utility>

namespace {

// Loading a face costs a millisecond or so; a site uses a few dozen fonts.
constexpr size_t kCacheCapacity = 256;

// The record's bytes, with the face name lower-cased and cut at its end so
// that "arial" and "Arial" share one font.
std::string CacheKey(const LOGFONTA& font) {
    LOGFONTA normalised;
    std::memset(&normalised, 0, sizeof normalised);
    normalised.lfHeight = font.lfHeight;
    normalised.lfWidth = font.lfWidth;
    normalised.lfEscapement = font.lfEscapement;
    normalised.lfOrientation = font.lfOrientation;
    normalised.lfWeight = font.lfWeight;
    normalised.lfItalic = font.lfItalic;
    normalised.lfUnderline = font.lfUnderline;
    normalised.lfStrikeOut = font.lfStrikeOut;
    normalised.lfCharSet = font.lfCharSet;
    normalised.lfOutPrecision = font.lfOutPrecision;
    normalised.lfClipPrecision = font.lfClipPrecision;
    normalised.lfQuality = font.lfQuality;
    normalised.lfPitchAndFamily = font.lfPitchAndFamily;
    for (int i = 0; i < LF_FACESIZE - 1 && font.lfFaceName[i] != '\0'; ++i) {
        char letter = font.lfFaceName[i];
        normalised.lfFaceName[i] =
            letter >= 'A' && letter <= 'Z' ? char(letter - 'A' + 'a') : letter;
    }
    return std::string(reinterpret_cast<const char*>(&normalised), sizeof normalised);
}

// A font is looked up under a shared lock, so threads that find theirs do not
// wait for one another, and made outside the cache's lock, so a thread
// loading one face holds up only the threads waiting for that same face.
class FontCache {
public:
    std::shared_ptr<const CRealizedFont> Get(const LOGFONTA& font) {
        std::string key = CacheKey(font);
        std::shared_ptr<Slot> slot;
        {
            std::shared_lock lock(mutex_);
            auto found = slots_.find(key);
            if (found != slots_.end())
                slot = found->second;
        }
        if (slot == nullptr)
            slot = Insert(std::move(key));
        slot->lastUse.store(clock_.fetch_add(1, std::memory_order_relaxed) + 1,
                            std::memory_order_relaxed);
        std::call_once(slot->made, [&slot, &font] {
            LOGFONTA record = font;
            record.lfFaceName[LF_FACESIZE - 1] = '\0';
            slot->font = std::make_shared<const qel::text::RealizedFont>(record);
        });
        return slot->font;
    }

private:
    struct Slot {
        std::once_flag made;
        std::shared_ptr<const CRealizedFont> font; // set once, under `made`
        std::atomic<unsigned long long> lastUse{0};
    };

    std::shared_ptr<Slot> Insert(std::string key) {
        std::lock_guard lock(mutex_);
        auto [entry, inserted] = slots_.try_emplace(std::move(key));
        if (!inserted)
            return entry->second;
        entry->second = std::make_shared<Slot>();
        entry->second->lastUse.store(clock_.load(std::memory_order_relaxed),
                                     std::memory_order_relaxed);
        std::shared_ptr<Slot> slot = entry->second;
        if (slots_.size() > kCacheCapacity) {
            // Drop the least recently used; a holder of its font keeps it alive.
            auto oldest = slots_.end();
            for (auto candidate = slots_.begin(); candidate != slots_.end(); ++candidate) {
                if (candidate->second == slot)
                    continue;
                if (oldest == slots_.end() ||
                    candidate->second->lastUse.load(std::memory_order_relaxed) <
                        oldest->second->lastUse.load(std::memory_order_relaxed))
                    oldest = candidate;
            }
            slots_.erase(oldest);
        }
        return slot;
    }

    std::shared_mutex mutex_;
    std::unordered_map<std::string, std::shared_ptr<Slot>> slots_;
    std::atomic<unsigned long long> clock_{0};
};

} // namespace

std::shared_ptr<const CRealizedFont> CRealizedFont::Get(const LOGFONTA& font) {
    static FontCache* cache = new FontCache; // outlives callers that draw during exit
    return cache->Get(font);
}
