// The SVG converter's side of the reader; neutral until the converter is
// built here.
#include "model/content/richtext/RichTextSeams.h"
#include "model/content/richtext/RichTextState.h"

int OpenPendingTSpan(CQELText&, CPublishContext*) {
    RichText().StyleChanges = 0;
    return 0;
}

int WriteSvgLinkTag(CQELText&, CPublishContext*) {
    return 0;
}

int CloseSvgLink(CQELText&, CPublishContext*) {
    RichText().LinkState = 0;
    return 0;
}
