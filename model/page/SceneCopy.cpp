// Copying a page: its object list by each object's page-copy option, its
// settings and texts, its background, music and frameset.
#include "model/page/QELScene.h"

#include "model/components/QELAnchor.h"
#include "model/core/FontStyle.h"
#include "model/core/TextHelpers.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"

#include <cstring>

namespace {

// A page without a title counts as not equal. The comparison is exact, including case.
bool TitleEqualsName(const CQELScene& page) {
    const char* title = page.GetTitle();
    return title && std::strcmp(title, page.GetName()) == 0;
}

} // namespace

// Rebuilds the object list first, then takes over settings, texts, background and frameset. The
// page's own name is left alone; CopyFrom deals with that. With includeAll each source slot is
// taken over as the same pointer, nulls included. Without it only slot 0 is certain to be, and the
// rest go by their copy option. Returns this page's storage index.
int CQELScene::CopyContentFrom(const CQELScene& source, bool includeAll, bool copyMaster) {
    // A page copied onto itself would read the list it is rebuilding.
    if (&source == this)
        return m_storageIndex;

    m_usedCount = 0;
    SetSlotCount(source.m_slotCount);
    auto append = [this](CQELObject* object) {
        // Growing comes before the write, so the slot at m_usedCount exists when it is filled.
        if (m_usedCount >= m_slotCount)
            SetSlotCount(m_slotCount + kSlotGrowth);
        m_objects[m_usedCount++] = object;
    };
    for (int i = 0; i < source.m_usedCount && i < source.m_objects.GetSize(); ++i) {
        auto* object = static_cast<CQELObject*>(source.m_objects[i]);
        if (!object) {
            // Without includeAll, empty slots after slot 0 are dropped and later objects move up:
            // A, null, B becomes A, B if B is copied as the same object.
            if (includeAll || i == 0)
                append(nullptr);
            continue;
        }
        CQELObject* top = object->GetTopGroupObject();
        // An object that is its own top, or whose top is not a container, goes on to the ordinary
        // handling below.
        if (top && top != object && IsContainer(top->GetGeometry())) {
            // Its group brings it along unless it travels as the same object.
            if (includeAll || i == 0 || object->GetPageCopyOption() == CQELObject::kPageCopySame)
                append(object);
            continue;
        }
        if (includeAll || i == 0) {
            // The pointer itself is appended, so both pages then list one and the same object.
            append(object);
            continue;
        }
        switch (object->GetPageCopyOption()) {
        case CQELObject::kPageCopySame:
            append(object);
            break;
        case CQELObject::kPageCopyShared: {
            // The new object is distinct in the list but takes its components from the original
            // through ShareComponents.
            auto* clone = new CQELObject;
            clone->ShareComponents(object, false);
            append(clone);
            break;
        }
        case CQELObject::kPageCopyDeep: {
            auto* copy = new CQELObject(*object);
            // A copied container enters the list through AddObject, any other copy through the
            // plain append.
            if (IsContainer(copy->GetGeometry()))
                AddObject(copy);
            else
                append(copy);
            break;
        }
        // Any other option leaves the object off this page.
        default:
            break;
        }
    }
    m_currentObject = 0;

    m_pageFlags = source.m_pageFlags;
    std::memcpy(m_htmlExtension, source.m_htmlExtension, sizeof m_htmlExtension);
    std::memcpy(m_svgExtension, source.m_svgExtension, sizeof m_svgExtension);
    m_refreshWord = source.m_refreshWord;
    m_refreshTargetKind = source.m_refreshTargetKind;
    m_refreshTarget = source.m_refreshTarget;
    m_refreshDelay = source.m_refreshDelay;
    std::memcpy(m_linkColor, source.m_linkColor, sizeof m_linkColor);
    std::memcpy(m_visitedColor, source.m_visitedColor, sizeof m_visitedColor);
    std::memcpy(m_activeColor, source.m_activeColor, sizeof m_activeColor);
    m_hoverColor = source.m_hoverColor;
    m_linkStyleFlags = source.m_linkStyleFlags;

    m_headerCode = nullptr;
    // The array holds the addresses of the members, so the loop can reset the pointers themselves.
    // These buffers belong to the page, which is why they are freed before new copies are taken.
    // The music file is freed here too, but its copy is made further down with the other music
    // settings.
    char** const texts[] = {&m_refreshURL,       &m_description, &m_keywords,
                            &m_metaName,         &m_metaContent, &m_copyright,
                            &m_passwordFailLink, &m_password,    &m_musicFile};
    for (char** text : texts) {
        delete[] * text;
        *text = nullptr;
    }
    m_refreshURL = CopyText(source.m_refreshURL);
    m_description = CopyText(source.m_description);
    m_keywords = CopyText(source.m_keywords);
    m_metaName = CopyText(source.m_metaName);
    m_metaContent = CopyText(source.m_metaContent);
    m_copyright = CopyText(source.m_copyright);
    m_passwordFailLink = CopyText(source.m_passwordFailLink);
    m_password = CopyText(source.m_password);

    // If either page lacks a title anchor, this page's title and address stay as they were.
    if (source.m_titleAnchor && m_titleAnchor) {
        // The title and address only: the anchor keeps naming this page, so
        // that it never points at a page that may be deleted before it.
        m_titleAnchor->SetURL(source.m_titleAnchor->GetURL());
        m_titleAnchor->SetText(source.m_titleAnchor->GetText());
        // A title that merely repeated the source's name should repeat this page's name instead:
        // copying "Page 2", titled "Page 2", into "Page 5" gives the title "Page 5". A page with
        // storage index 0 keeps the copied title.
        if (m_storageIndex != 0 && GetTitle() && TitleEqualsName(source))
            SetTitle(m_name);
    }

    m_enterTransition = source.m_enterTransition;
    m_exitTransition = source.m_exitTransition;
    m_tilingFlags = source.m_tilingFlags;
    m_backgroundKind = source.m_backgroundKind;
    m_gradientCount = source.m_gradientCount;
    m_backgroundImage = source.m_backgroundImage;
    m_gradientColors.Copy(source.m_gradientColors);
    m_gradientPoints.Copy(source.m_gradientPoints);
    m_backgroundSpare = source.m_backgroundSpare;
    m_reservedRect = source.m_reservedRect;
    m_pageRect = source.m_pageRect;
    m_drawRect = source.m_drawRect;
    m_musicOn = source.m_musicOn;
    m_musicFile = CopyText(source.m_musicFile);
    std::memcpy(m_musicSettings, source.m_musicSettings, sizeof m_musicSettings);
    m_animationA = source.m_animationA;
    m_animationB = source.m_animationB;
    m_animationC = source.m_animationC;
    m_framesPerSecond = source.m_framesPerSecond;
    m_scrollObject = source.m_scrollObject;
    m_headerCode = source.m_headerCode;
    m_extraA = source.m_extraA;
    m_extraB = source.m_extraB;
    m_pageText = source.m_pageText;
    // The style's contents are copied into this page's own style object, so both pages must
    // already have one.
    m_characterStyle->Copy(*source.m_characterStyle);
    // Without copyMaster this page keeps the master it had.
    if (copyMaster)
        m_master = source.m_master;
    CopyFramesetFrom(source);
    return m_storageIndex;
}

// Copies the content and then gives this page a unique name based on the source's.
int CQELScene::CopyFrom(const CQELScene& source, bool includeAll, bool copyMaster) {
    // The comparison is made before anything changes: if the source is this same page,
    // MakeUniqueName would alter the name being compared.
    const bool titleFollows = TitleEqualsName(source);
    int result = CopyContentFrom(source, includeAll, copyMaster);
    // The first page's name is not passed on; a copy of that page is named from kNameBase instead.
    MakeUniqueName(std::strcmp(source.GetName(), kFirstPageName) == 0 ? kNameBase
                                                                      : source.GetName());
    // This follows the renaming because CopyContentFrom could only set the title from the name the
    // page had before.
    SyncTitleWithName(&source, titleFollows);
    return result;
}
