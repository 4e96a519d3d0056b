// The page writers that the page-set publish driver (CQELMain::PublishPages)
// runs, each filling one open page file as a whole HTML/XHTML or SVG page or
// as a fragment. The driver calls the page's own writers; a test that checks
// the driver alone installs stand-ins, and every slot it leaves empty runs
// the page's own writer. The paths of the script libraries the pages load
// come from the publisher services (model/output/PublishServices.h).
#pragma once

class CPublishContext;
class CQELScene;

struct PageWriterHooks {
    using PageCall = int (*)(CQELScene* page, CPublishContext* context);

    // Non-zero when the page is left out of this run.
    PageCall isExcludedFromPublish = nullptr;
    // The stub page written in place of an excluded page.
    PageCall writeExclusionPage = nullptr;
    PageCall writeHTMLPage = nullptr;
    // The object part and the script part of an HTML fragment.
    PageCall writeObjects = nullptr;
    PageCall writeScripts = nullptr;
    PageCall writeSVGPage = nullptr;
    // The content and the animation script of an SVG fragment.
    PageCall writeSVGContent = nullptr;
    PageCall writeSVGAnimationScript = nullptr;
    // Non-zero when the page asks for a password.
    int (*isPasswordProtected)(CQELScene* page) = nullptr;
    // Writes the login page of a protected page to `path` from the page the
    // context's page buffer holds; 0 (errno set) when it could not, nothing
    // then left at `path`.
    int (*writePasswordPage)(CQELScene* page, CPublishContext* context, const char* path) = nullptr;
};

// The installed stand-ins, replaced as a whole; an empty set puts back the
// page's own writers.
void InstallPageWriterHooks(const PageWriterHooks& hooks);
const PageWriterHooks& InstalledPageWriterHooks();

// How many threads write the pages of a run at once: 0 (the default) takes
// as many as the machine has hardware threads, up to kMostPageWriters; 1
// writes every page on the calling thread. Whatever the number, the files,
// the sink's list and the log come out the same.
void SetPageWriterThreads(int threads);
// Every page and picture file of a run is made in the one output folder,
// and the file system makes the files of one folder one at a time: beyond
// this many writers, the threads wait on each other more than they write.
inline constexpr int kMostPageWriters = 8;
