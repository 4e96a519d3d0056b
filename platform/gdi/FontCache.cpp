// The cache of realised fonts: one per distinct logical font record, shared
// by every device context and thread, the least recently used dropped first.
#include "platform/gdi/FontRealized.h"

#include <cstring>
#include <list>
#include <mutex>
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

class FontCache {
public:
    std::shared_ptr<const CRealizedFont> Get(const LOGFONTA& font) {
        std::string key = CacheKey(font);
        std::lock_guard lock(mutex_);
        auto found = index_.find(key);
        if (found != index_.end()) {
            order_.splice(order_.begin(), order_, found->second);
            return found->second->second;
        }
        LOGFONTA record = font;
        record.lfFaceName[LF_FACESIZE - 1] = '\0';
        auto realized = std::make_shared<const qel::text::RealizedFont>(record);
        order_.emplace_front(key, realized);
        index_.emplace(std::move(key), order_.begin());
        if (order_.size() > kCacheCapacity) {
            index_.erase(order_.back().first);
            order_.pop_back();
        }
        return realized;
    }

private:
    using Entry = std::pair<std::string, std::shared_ptr<const CRealizedFont>>;
    std::mutex mutex_;
    std::list<Entry> order_; // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};

} // namespace

std::shared_ptr<const CRealizedFont> CRealizedFont::Get(const LOGFONTA& font) {
    static FontCache* cache = new FontCache; // outlives callers that draw during exit
    return cache->Get(font);
}
