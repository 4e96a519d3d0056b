// The style part of an HTML page: the inline style block or, with split
// output, the links to the part files that take its rules; the link colours
// and the body rule, then one section per layout (desktop, mobile) with the
// centred-layout rule, the object rules and the CSS code objects of that
// layout. The project's target layout follows the section being written.
#include "model/page/SceneStyles.h"

#include "model/core/OutputFlags.h"
#include "model/object/QELObject.h"
#include "model/output/MediaQueries.h"
#include "model/output/OutputText.h"
#include "model/output/PublishContext.h"
#include "model/output/PublishServices.h"
#include "model/page/QELScene.h"

namespace {

CQELScene::StyleObjectPass s_styleObjectPass = nullptr;

DWORD SectionCode(DWORD flags) {
    return (flags & kOutputSectionMask) >> kOutputSectionShift;
}

DWORD WithSectionCode(DWORD flags, DWORD code) {
    return (flags & ~kOutputSectionMask) | (code << kOutputSectionShift);
}

bool IsSingleLayout(const CPublishContext& context) {
    return (context.GetOutputFlags() & kDocTypeSet) != 0;
}

bool IsSplit(const CPublishContext& context) {
    return (context.GetOutputFlags() & kOutputSplit) != 0;
}

// Switching the layout runs the object layout pass of the page being left,
// so the saved mode is switched back to before its word is restored.
void RestoreLayoutWord(DWORD word) {
    switch (int(word & 0x7)) {
    case kLayoutDesktopOnly:
        CQELMain::SwitchToDesktopTarget();
        break;
    case kLayoutMobileOnly:
        CQELMain::SwitchToMobileTarget();
        break;
    case kLayoutBoth:
        CQELMain::SwitchToBothLayouts();
        break;
    default:
        break;
    }
    CQELMain::SetLayoutWord(word);
}

using MakePartName = bool (CPublishContext::*)(const char* pageName);

// The link to one part file, once the part has a name and an address.
void WritePartLink(CPublishContext& context, const char* pageName, MakePartName make, int part,
                   const char* media) {
    if (!(context.*make)(pageName) || context.GetPartName(part).IsEmpty())
        return;
    char address[MAX_PATH] = {};
    if (!MakePublishedFileAddress(&context, context.GetPartName(part), address,
                                  int(kOutputKindMedia), int(kOutputSubKindCSS)) ||
        !address[0])
        return;
    WriteStylesheetLink(context.GetPageFile(), address, media, true);
}

} // namespace

void WriteStylesheetLink(FILE* file, const char* address, const char* media, bool lineBreak) {
    if (!file)
        return;
    CString mediaAttribute;
    if (media && *media)
        mediaAttribute.Format(" media=\"%s\"", media);
    WriteOutputFormat(file, "<link rel=\"stylesheet\" type=\"text/css\" href=\"%s\" %s%s%s",
                      address ? address : "", mediaAttribute.GetString(), CQELMain::GetTagEnd(),
                      lineBreak ? "\n" : "");
}

void CQELScene::InstallStyleObjectPass(StyleObjectPass pass) {
    s_styleObjectPass = pass;
}

void CQELScene::WriteStyleOpen(CPublishContext* context) {
    FILE* page = context ? context->GetPageFile() : nullptr;
    if (!page)
        return;
    const DWORD flags = context->GetOutputFlags();
    if (!(flags & kOutputSplit)) {
        WriteOutput(page, "\n<style type=\"text/css\">\n<!--\n");
    } else if (flags & kDocTypeSet) {
        if (flags & kOutputDesktopSection)
            WritePartLink(*context, m_name, &CPublishContext::MakeMainAltCSSPath, 4,
                          GetMainAltMediaQuery());
        if (flags & kOutputMobileSection)
            WritePartLink(*context, m_name, &CPublishContext::MakeSingleLayoutCSSPath, 5,
                          GetAllMediaQuery());
    } else {
        WritePartLink(*context, m_name, &CPublishContext::MakeMainMediaCSSPath, 1,
                      GetAllMediaQuery());
        if (flags & kOutputDesktopSection)
            WritePartLink(*context, m_name, &CPublishContext::MakeAltMediaCSSPath, 2,
                          GetMainMediaQuery());
        if (flags & kOutputMobileSection)
            WritePartLink(*context, m_name, &CPublishContext::MakeMobileCSSPath, 3,
                          GetUnavailableMediaText());
    }
    m_styleOpen = 1;
    context->SetStyleBlockOpen(1);
}

namespace {

// Whether the current section is wrapped in a media rule, and its media.
bool SectionMedia(const CPublishContext& context, CString& media) {
    const DWORD code = SectionCode(context.GetOutputFlags());
    if (IsSingleLayout(context)) {
        if (code != kSectionCodeDesktop)
            return false;
        media = GetMainAltMediaQuery();
        return !media.IsEmpty();
    }
    switch (code) {
    case kSectionCodeDesktop:
        media = GetMainMediaQuery();
        return true;
    case kSectionCodeMobile:
        media = GetUnavailableMediaText();
        return true;
    case kSectionCodeAllMedia:
        media = GetAllMediaQuery();
        return true;
    default:
        return false;
    }
}

} // namespace

void CQELScene::WriteMediaOpen(CPublishContext* context) {
    if (!context || IsSplit(*context))
        return;
    FILE* file = context->GetOutputFile();
    CString media;
    if (file && SectionMedia(*context, media))
        WriteOutputFormat(file, "@media %s {\n", media.GetString());
}

void CQELScene::WriteMediaClose(CPublishContext* context) {
    if (!context || IsSplit(*context))
        return;
    FILE* file = context->GetOutputFile();
    // Sections of a run that is not single-layout close whatever their code:
    // the desktop and mobile sections clear their bit before they close.
    CString media;
    if (file && (!IsSingleLayout(*context) || SectionMedia(*context, media)))
        WriteOutput(file, "}\n");
}

namespace {

// One layout section of the page.
struct LayoutSection {
    DWORD code;     // the section code while it is written
    DWORD bit;      // its bit in the output flags
    int32_t layout; // the context's layout section
    int placement;  // its CSS code objects
    bool mobile;
};

constexpr LayoutSection kDesktopSection = {kSectionCodeDesktop, kOutputDesktopSection,
                                           CPublishContext::kSectionDesktop,
                                           CQELScene::kPlaceDesktopCSS, false};
constexpr LayoutSection kMobileSection = {kSectionCodeMobile, kOutputMobileSection,
                                          CPublishContext::kSectionMobile,
                                          CQELScene::kPlaceMobileCSS, true};

int RunObjectPass(CQELScene& page, CPublishContext& context) {
    if (s_styleObjectPass)
        return s_styleObjectPass(&page, &context);
    return page.WriteObjects(&context);
}

void WriteLayoutSection(CQELScene& page, CPublishContext& context, const LayoutSection& section,
                        DWORD incomingFlags) {
    const bool singleLayout = (incomingFlags & kDocTypeSet) != 0;
    if (section.mobile)
        CQELMain::SwitchToMobileTarget();
    else
        CQELMain::SwitchToDesktopTarget();
    context.SetOutputFlags(WithSectionCode(incomingFlags, section.code));
    context.SetLayoutSection(section.layout);
    if (!singleLayout)
        page.WriteMediaOpen(&context);
    // A page whose picture background stays off mobile pages gets no picture
    // from a section written before this one; this section then writes its
    // own link colours and body rule.
    if (SectionCode(incomingFlags) != section.code &&
        (page.GetPageFlags() & CQELScene::kPageNoMobileBackgroundImage))
        page.WriteLinkColorStyles(&context);
    if (page.GetPageFlags() & CQELScene::kPageCentred)
        page.WriteCenteredStyle(&context);

    // Absolute centring in the mobile layout positions the objects as on an
    // uncentred page.
    const DWORD pageFlags = page.GetPageFlags();
    const DWORD absoluteCentring = CQELScene::kPageCentred | CQELScene::kPageMobileAbsoluteCentring;
    const bool uncentre = section.mobile && (pageFlags & absoluteCentring) == absoluteCentring;
    if (uncentre)
        page.SetPageFlags(pageFlags & ~CQELScene::kPageCentred);
    const DWORD passBits = kOptionStyleSheetPass | kOptionRuleForm;
    context.SetOptionWord(context.GetOptionWord() | passBits);
    RunObjectPass(page, context);
    context.SetOptionWord(context.GetOptionWord() & ~passBits);
    if (uncentre)
        page.SetPageFlags(page.GetPageFlags() | CQELScene::kPageCentred);

    context.SetOutputFlags(context.GetOutputFlags() & ~section.bit);
    page.WriteCodeObjects(&context, section.placement);
    if (!singleLayout)
        page.WriteMediaClose(&context);
    context.SetOutputFlags(incomingFlags);
}

} // namespace

void CQELScene::WriteStyles(CPublishContext* context) {
    if (!context || !context->GetPageFile())
        return;
    const DWORD savedLayoutWord = GetLayoutWord();
    const DWORD incomingFlags = context->GetOutputFlags();
    const DWORD incomingCode = SectionCode(incomingFlags);
    const bool singleLayout = (incomingFlags & kDocTypeSet) != 0;

    if (!singleLayout) {
        context->SetLayoutSection(CPublishContext::kSectionAllMedia);
        context->SetOutputFlags(WithSectionCode(incomingFlags, kSectionCodeAllMedia));
    } else if (incomingCode == kSectionCodeDesktop) {
        context->SetLayoutSection(CPublishContext::kSectionDesktop);
    } else if (incomingCode == kSectionCodeMobile) {
        context->SetLayoutSection(CPublishContext::kSectionMobile);
    }
    WriteStyleOpen(context);
    WriteMediaOpen(context);
    WriteLinkColorStyles(context);
    WriteCodeObjects(context, kPlacePageCSS);
    if (!singleLayout)
        WriteMediaClose(context);
    context->SetOutputFlags(incomingFlags);

    if (incomingFlags & kOutputDesktopSection)
        WriteLayoutSection(*this, *context, kDesktopSection, incomingFlags);
    if (incomingFlags & kOutputMobileSection)
        WriteLayoutSection(*this, *context, kMobileSection, incomingFlags);

    // Single-layout output closes here what the first part opened, so that
    // the In CSS code objects stand outside the media rule.
    if (singleLayout)
        WriteMediaClose(context);
    WriteCodeObjects(context, kPlaceInCSS);

    if (FILE* page = context->GetPageFile()) {
        if (!(incomingFlags & kOutputSplit))
            WriteOutput(page, "-->\n</style>\n");
        m_styleOpen = 0;
        context->SetStyleBlockOpen(0);
    }
    RestoreLayoutWord(savedLayoutWord);
    context->SetLayoutSection(CPublishContext::kSectionNone);
}
