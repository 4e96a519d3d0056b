// Drops performed on a fake view and document: what each kind of offered
// data does, which object is adopted and which file is written, one row per
// drop.
#include "app/frame/DropDispatch.h"

#include "app/frame/DropData.h"
#include "model/object/QELObject.h"
#include "support/ModelTestSupport.h"
#include "support/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Records every call; images whose name holds "broken" fail to import.
class FakeDropActions : public CDropActions {
public:
    bool HasDocument() override { return document; }
    bool HasCurrentPage() override { return document; }
    void OpenProject(const char* path) override { calls.push_back(std::string("open ") + path); }
    CQELObject* InsertImageFile(const char* path, CString& messages, int flags, int count,
                                const POINT* page) override {
        // Only the file name is recorded, because data written by the drop lies in a temporary
        // folder whose path changes from run to run.
        const std::string name = std::filesystem::path(path).filename().string();
        calls.push_back("image " + name + " flags " + std::to_string(flags) + " count " +
                        std::to_string(count) + (page ? " at " + Point(*page) : ""));
        // The failed import leaves its reason in messages and returns null; showing the text is
        // left to the drop, and only the row with nothing but broken images expects that.
        if (name.find("broken") != std::string::npos) {
            messages += "cannot read ";
            messages += name.c_str();
            return nullptr;
        }
        return Make("image:" + name);
    }
    CQELObject* InsertCodeTextObject(const char* text, POINT page) override {
        calls.push_back("code at " + Point(page));
        return Make(std::string("code:") + text);
    }
    CQELObject* InsertRichTextObject(const char* text, POINT page) override {
        calls.push_back("rich at " + Point(page));
        return Make(std::string("rich:") + text);
    }
    CQELObject* InsertPlainTextObject(const char* text, POINT page) override {
        calls.push_back("plain at " + Point(page));
        return Make(std::string("plain:") + text);
    }
    // With a target set, a client x below 100 hits it, and the page point is twice the client
    // point. A drop at (10, 20) therefore lands on the target and is placed at (20, 40), which
    // tells the two coordinate systems apart in the recorded calls.
    CQELObject* HitTest(POINT point) override { return point.x < 100 && target ? target : nullptr; }
    POINT ClientToPage(POINT point) override { return POINT{point.x * 2, point.y * 2}; }
    void AdoptDroppedObject(CQELObject* object) override { adopted.push_back(Label(object)); }
    void ShowMessage(const char* text) override { calls.push_back(std::string("show ") + text); }

    // Finds the object's position in made and returns the label at the same position, so a row can
    // name an object it never sees. "?" stands for an object the fake neither made nor holds as
    // its target.
    std::string Label(CQELObject* object) const {
        for (size_t i = 0; i < made.size(); ++i) {
            if (made[i].get() == object)
                return labels[i];
        }
        return object == target ? "target" : "?";
    }

    bool document = true;
    CQELObject* target = nullptr;
    std::vector<std::string> calls;
    std::vector<std::string> adopted;

private:
    static std::string Point(POINT p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
    CQELObject* Make(const std::string& label) {
        // Both vectors grow together, since Label matches them by index. The fake owns the
        // objects, and a pointer handed out stays valid when the vector grows because the objects
        // themselves do not move.
        made.push_back(std::make_unique<CQELObject>());
        labels.push_back(label);
        return made.back().get();
    }
    std::vector<std::unique_ptr<CQELObject>> made;
    std::vector<std::string> labels;
};

std::string B64(const std::string& text) {
    return Base64Encode(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

std::vector<uint8_t> Dib(int32_t width, int32_t height, uint16_t bits, uint32_t colours,
                         size_t extra) {
    // Compression stays 0 and only the low byte of the depth is written, enough for the 1 and 24
    // bits used here.
    std::vector<uint8_t> dib(40 + extra, 0);
    auto put = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            dib[at + size_t(i)] = uint8_t(value >> (8 * i));
    };
    put(0, 40);
    put(4, uint32_t(width));
    put(8, uint32_t(height));
    dib[12] = 1;
    dib[14] = uint8_t(bits);
    put(32, colours);
    return dib;
}

class DropDispatchTest : public ModelTest {};

TEST_F(DropDispatchTest, EachKindOfDrop) {
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + "body";
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
    using S = DropOutcome::Step;
    struct Case {
        const char* what;
        DropOffer offer;
        bool keepFormatting;
        S step;
        // The full list in order, so an extra call or a changed order fails the row.
        std::vector<std::string> calls;
        std::vector<std::string> adopted;
        const char* fileExtension; // of the written file, "" for none
    };
    auto files = [](std::vector<std::string> list) {
        DropOffer offer;
        offer.hasFiles = true;
        offer.files = std::move(list);
        return offer;
    };
    // The URL is filled in every time, but only hasUrl offers it. Text is tried as image or code
    // data before it is placed as it stands: a data URI whose length is no multiple of four ends
    // as plain text. There the Windows-1252 quotes 0x91 and 0x92 become apostrophes.
    auto text = [](std::string body, bool url = false) {
        DropOffer offer;
        offer.hasText = true;
        offer.text = std::move(body);
        offer.hasUrl = url;
        offer.url = "https://example.com/";
        return offer;
    };
    // Offers the words in both forms, so that keepFormatting alone decides between the rich and
    // the plain text.
    DropOffer rich = text("plain words");
    rich.hasRichText = true;
    rich.richText = "{\\rtf1 words}";
    DropOffer urlOnly;
    urlOnly.hasUrl = true;
    urlOnly.url = "https://example.com/";
    DropOffer bitmap;
    bitmap.hasBitmap = true;
    // The 16 bytes are a table of 8 and two rows of 4. The copies below keep hasBitmap and change
    // only the data: the top-down one has its full 3 rows of 8 bytes, while the short one would
    // need 100 rows of 300 and has 10 bytes.
    bitmap.bitmap = Dib(3, 2, 1, 0, 16);
    DropOffer topDown = bitmap;
    topDown.bitmap = Dib(2, -3, 24, 0, 24);
    DropOffer lying = bitmap;
    lying.bitmap = Dib(3, 2, 1, 4000000000u, 16);
    DropOffer shortBitmap = bitmap;
    shortBitmap.bitmap = Dib(100, 100, 24, 0, 10);

    // An image file is passed on with flags 2, an image written from text or a bitmap with flags
    // 3. The count is the number of images before it in the drop, so b.jpeg gets 1 although
    // notes.txt, which is skipped, stands between. Only the last image's object is adopted, and
    // none if a project is opened after it or if that image fails. The failure is shown only when
    // no image at all went in.
    const Case cases[] = {
        {"png file",
         files({"/x/a.png"}),
         false,
         S::kFileList,
         {"image a.png flags 2 count 0 at 20,40"},
         {"image:a.png"},
         ""},
        {"jpeg list",
         files({"/x/a.jpg", "/x/notes.txt", "/x/b.jpeg"}),
         false,
         S::kFileList,
         {"image a.jpg flags 2 count 0 at 20,40", "image b.jpeg flags 2 count 1 at 20,40"},
         {"image:b.jpeg"},
         ""},
        {"project with images",
         files({"/x/site.qel", "/x/a.gif"}),
         false,
         S::kFileList,
         {"open /x/site.qel", "image a.gif flags 2 count 0 at 20,40"},
         {"image:a.gif"},
         ""},
        {"images before a project",
         files({"/x/a.gif", "/x/site.QEL"}),
         false,
         S::kFileList,
         {"image a.gif flags 2 count 0 at 20,40", "open /x/site.QEL"},
         {},
         ""},
        {"last image broken",
         files({"/x/a.png", "/x/broken.png"}),
         false,
         S::kFileList,
         {"image a.png flags 2 count 0 at 20,40", "image broken.png flags 2 count 1 at 20,40"},
         {},
         ""},
        {"only broken images",
         files({"/x/broken.png"}),
         false,
         S::kFileList,
         {"image broken.png flags 2 count 0 at 20,40", "show cannot read broken.png"},
         {},
         ""},
        {"data uri png",
         text("data:image/png;base64," + B64(png)),
         false,
         S::kImageData,
         {"image Pic1.png flags 3 count 0 at 20,40"},
         {"image:Pic1.png"},
         ".png"},
        {"data uri of bad length",
         text("data:image/png;base64," + B64(png) + "A"),
         false,
         S::kPlainText,
         {"plain at 20,40"},
         {"plain:data:image/png;base64," + B64(png) + "A"},
         ""},
        {"base64 gif",
         text(B64("GIF89a\x01\x00")),
         false,
         S::kImageData,
         {"image Pic1.gif flags 3 count 0 at 20,40"},
         {"image:Pic1.gif"},
         ".gif"},
        {"svg data uri",
         text("data:image/svg+xml;base64," + B64(svg)),
         false,
         S::kCodeText,
         {"code at 20,40"},
         {"code:" + svg},
         ""},
        {"url on an object",
         text("https://example.com/", true),
         false,
         S::kUrlLink,
         {},
         {"target"},
         ""},
        {"url only on empty space", urlOnly, false, S::kNothing, {}, {}, ""},
        {"rich text kept",
         rich,
         true,
         S::kRichText,
         {"rich at 20,40"},
         {"rich:{\\rtf1 words}"},
         ""},
        {"rich text as plain",
         rich,
         false,
         S::kPlainText,
         {"plain at 20,40"},
         {"plain:plain words"},
         ""},
        {"plain text quotes",
         text("it\x92s \x91ok\x92"),
         false,
         S::kPlainText,
         {"plain at 20,40"},
         {"plain:it's 'ok'"},
         ""},
        {"1-bit bitmap",
         bitmap,
         false,
         S::kBitmap,
         {"image Pic1.bmp flags 3 count 0 at 20,40"},
         {"image:Pic1.bmp"},
         ".bmp"},
        {"top-down bitmap",
         topDown,
         false,
         S::kBitmap,
         {"image Pic1.bmp flags 3 count 0 at 20,40"},
         {"image:Pic1.bmp"},
         ".bmp"},
        {"lying colour count",
         lying,
         false,
         S::kBitmap,
         {"image Pic1.bmp flags 3 count 0 at 20,40"},
         {"image:Pic1.bmp"},
         ".bmp"},
        {"bitmap beyond its data", shortBitmap, false, S::kNothing, {}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row gets its own folder and fake, so the first written file is Pic1 each time and
        // no call carries over.
        TemporaryFolder base;
        CDropFolder folder(base.Path().c_str());
        FakeDropActions actions;
        CQELObject target;
        actions.target = &target;
        const DropOutcome outcome =
            PerformDrop(c.offer, POINT{10, 20}, c.keepFormatting, actions, folder);
        EXPECT_EQ(outcome.step, c.step);
        EXPECT_EQ(actions.calls, c.calls);
        EXPECT_EQ(actions.adopted, c.adopted);
        // Where a row names an extension, the file has to be on disk directly in the private
        // folder when PerformDrop returns; otherwise no path may be reported.
        if (*c.fileExtension) {
            EXPECT_EQ(std::filesystem::path(outcome.file).extension(), c.fileExtension);
            EXPECT_EQ(std::filesystem::path(outcome.file).parent_path(), folder.Path());
            EXPECT_TRUE(std::filesystem::exists(outcome.file));
        } else {
            EXPECT_TRUE(outcome.file.empty());
        }
        // The link is set directly on the object under the point, which is why this row has no
        // recorded call. A link to a URL leaves the page link null.
        if (c.step == S::kUrlLink) {
            EXPECT_EQ(outcome.object, &target);
            EXPECT_STREQ(target.GetLink(), "https://example.com/");
            EXPECT_TRUE(target.GetLinkFlags() & CQELObject::kLinkOn);
            EXPECT_EQ(target.GetLinkPage(), nullptr);
        }
    }
}

TEST_F(DropDispatchTest, WithoutADocumentNothingIsPlaced) {
    TemporaryFolder base;
    CDropFolder folder(base.Path().c_str());
    FakeDropActions actions;
    // The flag answers for the document and for the current page, so neither is there. The fake's
    // OpenProject does not set it, so a.png is still skipped after the project has been opened.
    actions.document = false;
    DropOffer offer;
    offer.hasFiles = true;
    offer.files = {"/x/site.qel", "/x/a.png"};
    EXPECT_EQ(PerformDrop(offer, POINT{1, 1}, false, actions, folder).step, DropOutcome::kFileList);
    EXPECT_EQ(actions.calls, std::vector<std::string>{"open /x/site.qel"});
    DropOffer svg;
    svg.hasText = true;
    svg.text = "data:image/svg+xml;base64," + B64("<svg/>");
    const DropOutcome outcome = PerformDrop(svg, POINT{1, 1}, false, actions, folder);
    // Without a page the SVG is not inserted as code and the drop falls through to plain text;
    // that step is reported although no object is made.
    EXPECT_EQ(outcome.step, DropOutcome::kPlainText);
    EXPECT_EQ(outcome.object, nullptr);
    EXPECT_TRUE(actions.adopted.empty());
}

} // namespace
