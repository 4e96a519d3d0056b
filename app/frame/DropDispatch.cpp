/*
 * Decides what a drop becomes and carries it out through the actions interface. The offer's forms
 * are tried in a fixed order, files, then text, then bitmap, and the first one present ends the
 * drop even if nothing could be placed. Data that arrives as bytes is first written to the drop
 * folder and then imported from that path like an image file. The outcome records the step taken,
 * and the object or file where there is one.
 */
#include "app/frame/DropDispatch.h"

#include "app/frame/DropData.h"
#include "app/frame/DropEffects.h"
#include "model/core/TextHelpers.h"
#include "model/object/QELObject.h"

#include <vector>

namespace {

// Flags of an image placed from a file list, and from data written first.
constexpr int kFileListFlags = 2;
constexpr int kDataFileFlags = 3;

// Imports a file written from dropped data; TRUE when an object was placed.
bool ImportDataFile(const std::string& path, POINT point, CDropActions& actions) {
    if (!IsDroppedImagePath(path.c_str()) || !actions.HasDocument())
        return false;
    const POINT page = actions.ClientToPage(point);
    CString messages;
    CQELObject* object = actions.InsertImageFile(path.c_str(), messages, kDataFileFlags, 0, &page);
    if (object)
        actions.AdoptDroppedObject(object);
    return object != nullptr;
}

} // namespace

// Takes the files in order, opening projects and placing images. For an image, a project and two
// more images, all successful, it returns 3 and adopts the last one. Without a point, the images
// are inserted with no position.
int DropFiles(const std::vector<std::string>& files, const POINT* point, CDropActions& actions) {
    CString messages;
    int placed = 0;
    bool imageAfterProject = false;
    CQELObject* lastImage = nullptr;
    for (const std::string& file : files) {
        if (IsProjectFilePath(file.c_str())) {
            actions.OpenProject(file.c_str());
            // Opening a project starts the adoption afresh: an image placed before it is no longer
            // a candidate. The count in placed runs on.
            imageAfterProject = false;
            lastImage = nullptr;
            continue;
        }
        if (!IsDroppedImagePath(file.c_str()) || !actions.HasDocument())
            continue;
        POINT page = {0, 0};
        if (point)
            page = actions.ClientToPage(*point);
        // placed is passed as it stands before this image, so the first gets 0 and the next 1; a
        // failed import does not use up a number.
        lastImage = actions.InsertImageFile(file.c_str(), messages, kFileListFlags, placed,
                                            point ? &page : nullptr);
        if (lastImage) {
            ++placed;
            imageAfterProject = true;
        }
    }
    if (imageAfterProject) {
        if (lastImage)
            actions.AdoptDroppedObject(lastImage);
    } else if (!messages.IsEmpty()) {
        // Reached only when no image was placed since the last project, so messages from a partly
        // successful drop are not shown.
        actions.ShowMessage(messages.GetString());
    }
    return placed;
}

DropOutcome PerformDrop(const DropOffer& offer, POINT point, bool keepFormatting,
                        CDropActions& actions, CDropFolder& folder) {
    DropOutcome outcome;
    if (offer.hasFiles) {
        DropFiles(offer.files, &point, actions);
        outcome.step = DropOutcome::kFileList;
        return outcome;
    }
    if (offer.hasText) {
        const DroppedText decoded = ClassifyDroppedText(offer.text);
        if (decoded.kind == DroppedDataKind::kImage) {
            // Handled whether or not the file could be written.
            outcome.step = DropOutcome::kImageData;
            if (folder.WriteFile("", decoded.extension, decoded.data.data(), decoded.data.size(),
                                 outcome.file))
                ImportDataFile(outcome.file, point, actions);
            return outcome;
        }
        // Code without a document falls through to the branches below. The link branch asks
        // HitTest last, only with a URL, a document and a current page; when nothing is hit, the
        // drop goes on as rich or plain text.
        if (decoded.kind == DroppedDataKind::kCode && actions.HasDocument()) {
            const std::string source(decoded.data.begin(), decoded.data.end());
            outcome.step = DropOutcome::kCodeText;
            outcome.object =
                actions.InsertCodeTextObject(source.c_str(), actions.ClientToPage(point));
        } else if (offer.hasUrl && actions.HasDocument() && actions.HasCurrentPage() &&
                   (outcome.object = actions.HitTest(point)) != nullptr) {
            outcome.step = DropOutcome::kUrlLink;
            outcome.object->SetLinkPage(nullptr);
            outcome.object->SetLink(offer.url.c_str());
            // Adds the link bit to the flags already set, so the others are kept.
            outcome.object->SetLinkFlags(outcome.object->GetLinkFlags() | CQELObject::kLinkOn);
        } else if (keepFormatting && offer.hasRichText) {
            // The step is recorded even without a document; the object then stays unset.
            outcome.step = DropOutcome::kRichText;
            if (actions.HasDocument())
                outcome.object = actions.InsertRichTextObject(offer.richText.c_str(),
                                                              actions.ClientToPage(point));
        } else {
            outcome.step = DropOutcome::kPlainText;
            // The quotes are changed in place, so this works on a writable, zero-terminated copy
            // and leaves the offer as it was.
            std::vector<char> plain(offer.text.begin(), offer.text.end());
            plain.push_back('\0');
            StraightenQuotes(plain.data());
            if (actions.HasDocument())
                outcome.object =
                    actions.InsertPlainTextObject(plain.data(), actions.ClientToPage(point));
        }
        // Covers all text branches, so an existing object that was given a link is adopted like a
        // new one.
        if (outcome.object)
            actions.AdoptDroppedObject(outcome.object);
        return outcome;
    }
    // Reached only when the offer has neither files nor text. Unlike image data in text, the step
    // is set only after the file is written.
    if (offer.hasBitmap) {
        std::vector<uint8_t> file;
        if (MakeBitmapFileFromDib(offer.bitmap.data(), offer.bitmap.size(), file) &&
            folder.WriteFile("", ".bmp", file.data(), file.size(), outcome.file)) {
            outcome.step = DropOutcome::kBitmap;
            ImportDataFile(outcome.file, point, actions);
        }
    }
    return outcome;
}
