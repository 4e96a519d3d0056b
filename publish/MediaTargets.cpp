#include "publish/MediaTargets.h"

#include "model/core/QELMain.h"
#include "model/core/StaticDefaults.h"
#include "model/output/PublishServices.h"

#include <cctype>
#include <cstring>
#include <mutex>
#include <string_view>

namespace {

constexpr int kLargestTargetSize = 65536;
// The sign and the digits of an offset; further digits are not read.
constexpr size_t kOffsetFieldSize = 7;
constexpr const char* kAlternateSuffix = "a";
constexpr const char* kShortTitleSuffix = "L";
// Characters a file name cannot hold; blanks, commas and colons are removed
// before the search, so only the others can still be found.
constexpr const char* kStemRemoved = " ,:";
constexpr const char* kStemStops = " ,/\\|:*?\"<>";

struct MediaValues {
    CString allQuery, mainQuery, mainAltQuery, mobileAltQuery, alt2Query;
    CString mainTitle, mainShortTitle, mobileTitle, mobileShortTitle;
    CString allStem, mainStem, mainAltStem, mobileStem, mobileAltStem, alt2Stem;
};

MediaValues& Values() {
    static MediaValues values;
    return values;
}

// Page writers on several threads ask for the same values.
std::recursive_mutex& Lock() {
    static std::recursive_mutex mutex;
    return mutex;
}

// The project's media text; its default until the project sets one.
CString ProjectMedia(CQELMain::MediaString which) {
    const CString& text = CQELMain::GetMediaString(which);
    return text.IsEmpty() ? CString(CQELMain::GetDefaultMediaString(which)) : text;
}

int SizeOrDefault(int value, int defaultValue) {
    return value < 1 || value > kLargestTargetSize ? defaultValue : value;
}

struct Placeholder {
    const char* name;
    int MediaTargetSizes::*size;
};
// Tried in this order: the first name the token holds is used.
constexpr Placeholder kPlaceholders[] = {
    {"MOBILE_TARGET_WIDTH", &MediaTargetSizes::mobileWidth},
    {"DESKTOP_TARGET_WIDTH", &MediaTargetSizes::desktopWidth},
    {"MOBILE_TARGET_HEIGHT", &MediaTargetSizes::mobileHeight},
    {"DESKTOP_TARGET_HEIGHT", &MediaTargetSizes::desktopHeight},
};

void SkipBlanks(std::string_view& text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
}

// The signed number after a placeholder's name: blanks, an optional sign,
// blanks, digits; 0 without digits.
long long ReadOffset(std::string_view rest) {
    std::string field;
    SkipBlanks(rest);
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        field += rest.front();
        rest.remove_prefix(1);
    }
    SkipBlanks(rest);
    size_t digits = 0;
    while (!rest.empty() && std::isdigit(static_cast<unsigned char>(rest.front())) &&
           field.size() < kOffsetFieldSize) {
        field += rest.front();
        rest.remove_prefix(1);
        ++digits;
    }
    if (digits == 0)
        return 0;
    return std::stoll(field);
}

// A token "[%...%]": the value it stands for, or the token itself.
void AppendToken(std::string_view token, const MediaTargetSizes& sizes, CString& output) {
    static const MediaTargetSizes defaults;
    for (const Placeholder& placeholder : kPlaceholders) {
        size_t found = token.find(placeholder.name);
        if (found == std::string_view::npos)
            continue;
        std::string_view rest = token.substr(found + std::strlen(placeholder.name));
        rest.remove_suffix(2); // the closing "%]"
        const long long value =
            SizeOrDefault(sizes.*placeholder.size, defaults.*placeholder.size) + ReadOffset(rest);
        output.AppendFormat("%lld", value);
        return;
    }
    output += CString(token);
}

void MakeTitle(const CString& label, CString& title, CString& shortTitle) {
    title = label;
    shortTitle.Empty();
    if (title.IsEmpty())
        return;
    title.SetAt(0, char(std::toupper(static_cast<unsigned char>(title[0]))));
    shortTitle = CString(title[0]);
    shortTitle += kShortTitleSuffix;
}

void UpdateStem(CQELMain::MediaString which, const char* mediaText, const char* defaultStem,
                bool alternate, CString& expanded) {
    CString text = mediaText ? CString(mediaText) : ProjectMedia(which);
    CString stem;
    MakeMediaFileStem(text, stem, defaultStem);
    ExpandMediaPlaceholders(stem, expanded);
    if (alternate)
        expanded += kAlternateSuffix;
}

const CString& Query(CString& result, const char* mediaText, bool refresh) {
    if (refresh)
        ExpandMediaPlaceholders(mediaText, result);
    return result;
}

} // namespace

MediaTargetSizes GetProjectMediaTargetSizes() {
    MediaTargetSizes sizes;
    sizes.mobileWidth = CQELMain::GetMobileTargetWidth();
    sizes.desktopWidth = CQELMain::GetDesktopTargetWidth();
    sizes.mobileHeight = CQELMain::GetMobileTargetHeight();
    sizes.desktopHeight = CQELMain::GetDesktopTargetHeight();
    return sizes;
}

bool ExpandMediaPlaceholders(const char* input, CString& output) {
    return ExpandMediaPlaceholders(input, output, GetProjectMediaTargetSizes());
}

bool ExpandMediaPlaceholders(const char* input, CString& output, const MediaTargetSizes& sizes) {
    output.Empty();
    std::string_view text(input ? input : "");
    for (;;) {
        size_t open = text.find("[%");
        size_t close = open == std::string_view::npos ? open : text.find("%]", open + 2);
        if (close == std::string_view::npos) {
            output += CString(text);
            return true;
        }
        output += CString(text.substr(0, open));
        AppendToken(text.substr(open, close + 2 - open), sizes, output);
        text.remove_prefix(close + 2);
    }
}

const CString& GetAllMediaQuery(bool refresh) {
    std::lock_guard lock(Lock());
    return Query(Values().allQuery, StaticDefaults::kAllMediaQuery, refresh);
}

const CString& GetMainMediaQuery(bool refresh) {
    std::lock_guard lock(Lock());
    return Query(Values().mainQuery, ProjectMedia(CQELMain::kMainMediaType), refresh);
}

const CString& GetMainAltMediaQuery(bool refresh) {
    std::lock_guard lock(Lock());
    return Query(Values().mainAltQuery, ProjectMedia(CQELMain::kMainAltMediaQuery), refresh);
}

const CString& GetMobileAltMediaQuery(bool refresh) {
    std::lock_guard lock(Lock());
    return Query(Values().mobileAltQuery, ProjectMedia(CQELMain::kMobileAltMediaQuery), refresh);
}

const CString& GetAlt2MediaQuery(bool refresh) {
    std::lock_guard lock(Lock());
    return Query(Values().alt2Query, ProjectMedia(CQELMain::kSecondAltMediaQuery), refresh);
}

void UpdateMainMediaTitle() {
    std::lock_guard lock(Lock());
    MakeTitle(ProjectMedia(CQELMain::kMainMediaLabel), Values().mainTitle, Values().mainShortTitle);
}

void UpdateMobileMediaTitle() {
    std::lock_guard lock(Lock());
    MakeTitle(ProjectMedia(CQELMain::kMobileMediaLabel), Values().mobileTitle,
              Values().mobileShortTitle);
}

const CString& GetMainMediaTitle() {
    return Values().mainTitle;
}
const CString& GetMainMediaShortTitle() {
    return Values().mainShortTitle;
}
const CString& GetMobileMediaTitle() {
    return Values().mobileTitle;
}
const CString& GetMobileMediaShortTitle() {
    return Values().mobileShortTitle;
}

void MakeMediaFileStem(const char* mediaText, CString& stem, const char* defaultStem) {
    if (!mediaText || !*mediaText) {
        stem = defaultStem;
        return;
    }
    std::string cleaned;
    for (const char* ch = mediaText; *ch; ++ch) {
        if (!std::strchr(kStemRemoved, *ch))
            cleaned += *ch;
    }
    size_t stop = cleaned.find_first_of(kStemStops);
    if (stop == 0)
        stem = defaultStem;
    else
        stem = CString(cleaned.substr(0, stop));
}

void UpdateMainMediaFileStem() {
    std::lock_guard lock(Lock());
    UpdateStem(CQELMain::kMainMediaType, nullptr, "main", false, Values().mainStem);
}

void UpdateMainAltMediaFileStem() {
    std::lock_guard lock(Lock());
    UpdateStem(CQELMain::kMainAltMediaQuery, nullptr, "main", true, Values().mainAltStem);
}

void UpdateMobileMediaFileStem() {
    std::lock_guard lock(Lock());
    UpdateStem(CQELMain::kMobileMediaQuery, nullptr, "alt", false, Values().mobileStem);
}

void UpdateMobileAltMediaFileStem() {
    std::lock_guard lock(Lock());
    UpdateStem(CQELMain::kMobileAltMediaQuery, nullptr, "alt", true, Values().mobileAltStem);
}

void UpdateAlt2MediaFileStem() {
    std::lock_guard lock(Lock());
    UpdateStem(CQELMain::kSecondAltMediaQuery, nullptr, "alt2", true, Values().alt2Stem);
}

void UpdateAllMediaFileStem() {
    std::lock_guard lock(Lock());
    UpdateStem(CQELMain::kMainMediaType, StaticDefaults::kAllMediaQuery, "all", false,
               Values().allStem);
}

const CString& GetAllMediaFileStem() {
    return Values().allStem;
}
const CString& GetMainMediaFileStem() {
    return Values().mainStem;
}
const CString& GetMainAltMediaFileStem() {
    return Values().mainAltStem;
}
const CString& GetMobileMediaFileStem() {
    return Values().mobileStem;
}
const CString& GetMobileAltMediaFileStem() {
    return Values().mobileAltStem;
}
const CString& GetAlt2MediaFileStem() {
    return Values().alt2Stem;
}

void UpdateAllMediaTargets() {
    UpdateMainMediaTitle();
    UpdateMobileMediaTitle();
    UpdateMainMediaFileStem();
    UpdateMainAltMediaFileStem();
    UpdateMobileMediaFileStem();
    UpdateMobileAltMediaFileStem();
    UpdateAlt2MediaFileStem();
    UpdateAllMediaFileStem();
}

namespace {

void RefreshMedia(CQELMain::MediaString which, const char*) {
    switch (which) {
    case CQELMain::kMainMediaLabel:
        UpdateMainMediaTitle();
        break;
    case CQELMain::kMainMediaType:
        UpdateMainMediaFileStem();
        break;
    case CQELMain::kMobileMediaLabel:
        UpdateMobileMediaTitle();
        break;
    case CQELMain::kMobileMediaQuery:
        UpdateMobileMediaFileStem();
        break;
    case CQELMain::kMainAltMediaQuery:
        UpdateMainAltMediaFileStem();
        break;
    case CQELMain::kMobileAltMediaQuery:
        UpdateMobileAltMediaFileStem();
        break;
    case CQELMain::kSecondAltMediaQuery:
        UpdateAlt2MediaFileStem();
        break;
    default:
        break;
    }
}

// The stems are answered as of now: a target size may have changed since
// the media text did.
void MediaFileStemService(int which, CString& stem) {
    std::lock_guard lock(Lock());
    switch (which) {
    case kMediaStemAll:
        UpdateAllMediaFileStem();
        stem = GetAllMediaFileStem();
        break;
    case kMediaStemMain:
        UpdateMainMediaFileStem();
        stem = GetMainMediaFileStem();
        break;
    case kMediaStemMainAlternate:
        UpdateMainAltMediaFileStem();
        stem = GetMainAltMediaFileStem();
        break;
    case kMediaStemMobile:
        UpdateMobileMediaFileStem();
        stem = GetMobileMediaFileStem();
        break;
    default:
        stem.Empty();
        break;
    }
}

void MediaQueryService(int which, CString& query) {
    std::lock_guard lock(Lock());
    switch (which) {
    case kMediaQueryAll:
        query = GetAllMediaQuery(true);
        break;
    case kMediaQueryMain:
        query = GetMainMediaQuery(true);
        break;
    case kMediaQueryMainAlternate:
        query = GetMainAltMediaQuery(true);
        break;
    default:
        query.Empty();
        break;
    }
}

} // namespace

void InstallMediaTargets() {
    CQELMain::InstallMediaRefresh(RefreshMedia);
    PublishServices services = InstalledPublishServices();
    services.getMediaFileStem = MediaFileStemService;
    services.getMediaQuery = MediaQueryService;
    InstallPublishServices(services);
    UpdateAllMediaTargets();
}
