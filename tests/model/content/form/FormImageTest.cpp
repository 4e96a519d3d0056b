// The image control's picture: where its src attribute points on each road
// (the image file itself, a copy handed to the publisher, or a picture that
// the high-quality renderer draws), and where that renderer puts it.
#include "imaging/Image.h"
#include "imaging/ImageImpl.h"
#include "model/content/form/FormButton.h"
#include "model/core/OutputFlags.h"
#include "model/object/ObjectDrawTestSupport.h"
#include "model/output/GeometryHTMLArgs.h"
#include "model/output/PublishContext.h"
#include "model/page/QELScene.h"
#include "support/FakePublisher.h"
#include "support/OutputCapture.h"
#include "support/ProjectPages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kPicture = RGB(200, 30, 30);
constexpr COLORREF kBorder = RGB(0, 0, 255);
constexpr int kBorderSolid = 1;

// Sets up a page of 64 x 64 on a white ground and a temporary folder with two neighbours:
// pictures/ for the image file and site/ for the output. The addresses that the tests expect
// follow from this layout.
class FormImageTest : public ObjectDrawTest {
protected:
    void SetUp() override {
        ObjectDrawTest::SetUp();
        m_folder = std::make_unique<TemporaryFolder>();
        m_page = AddProjectPage();
        m_page->SetPageRect(RECT{0, 0, 64, 64});
        m_page->ResetClipRect();
        SetPlainBackground(m_page, kWhite);
        SetCurrentSceneIndex(1);
        CQELMain::Thread().xhtmlSwitch = 0;
        CQELMain::Thread().mobileMarkupSwitch = 0;
    }
    void TearDown() override {
        // The folder goes last, so the saved pictures still have their files while the base class
        // takes down the model.
        ObjectDrawTest::TearDown();
        m_folder.reset();
    }

    // A picture of one colour saved as a PNG file, so that it has a path.
    CImage* SavedPicture(int width, int height, COLORREF colour) {
        // The file name is the same for every call, so a later picture replaces the file of an
        // earlier one in the same test. The image itself goes on to SetImage.
        auto* image = new CImage();
        image->Create(width, height, 24, 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image->SetPixelRGB(x, y, GetRValue(colour), GetGValue(colour), GetBValue(colour));
        const std::string path = m_folder->Path() + "pictures/face.png";
        std::filesystem::create_directories(m_folder->Path() + "pictures");
        EXPECT_TRUE(image->SaveAs(path.c_str(), ImageSaveOptions{}));
        return image;
    }

    // An image control of 20 x 10 showing the picture, on a page object at
    // (32, 32).
    CQELObject* PlaceImageControl(CQELFormButton*& control) {
        control = new CQELFormButton(CQELFormButton::kImage, 1);
        control->SetImage(SavedPicture(20, 10, kPicture), 1);
        auto* object = new CQELObject();
        object->SetName("Obj");
        object->SetGeometry(control);
        // The position is the centre of the control. A picture of 20 x 10 at (32, 32) therefore
        // covers columns 22 to 41 and rows 27 to 36.
        object->GetLayoutTransform().pox = 32;
        object->GetLayoutTransform().poy = 32;
        m_page->AddObject(object);
        return object;
    }

    // The element pass of the control's writer into the output folder.
    std::string WriteElement(CQELFormButton& control, CQELObject* object, DWORD runFlags) {
        OutputCapture stream;
        // The output folder lies beside pictures/, which is why the relative address climbs one
        // level first. It must exist before the writer runs, as a rendered picture is saved into
        // it.
        const std::string site = m_folder->Path() + "site/";
        std::filesystem::create_directories(site);
        CPublishContext context(stream.Release(), site.c_str(), "", "", 0, runFlags, 0);
        CGeometryHTMLArgs args(object, RECT{0, 0, 20, 10}, 20, 10, "px", "px", 1, "", nullptr);
        control.WriteHTML(&context, args);
        std::fflush(context.GetPageFile());
        return stream.Text();
    }

    static std::string SourceOf(const std::string& element) {
        const std::string::size_type start = element.find(" src=\"");
        if (start == std::string::npos)
            return "<none>";
        const std::string::size_type end = element.find('"', start + 6);
        return element.substr(start + 6, end - start - 6);
    }

    CQELScene* m_page = nullptr;
    std::unique_ptr<TemporaryFolder> m_folder;
};

} // namespace

TEST_F(FormImageTest, PlainRoadsPointAtTheImageFile) {
    struct Case {
        const char* name;
        DWORD runFlags;
        std::string source;
        size_t handedOver;
    };
    const std::string picture = m_folder->Path() + "pictures/face.png";
    // Without flags the source is the full path as a file address, and with relative addresses it
    // is the way from site/ to the picture. With gathering it is the bare file name, and the
    // publisher gets the file.
    const Case cases[] = {
        {"absolute", 0, "file://" + picture, 0},
        {"relative", kOutputRelativeAddresses, "../pictures/face.png", 0},
        {"gathered", kOutputGatherFiles, "face.png", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a publisher of its own, so its calls start empty. It is running in all
        // three, which shows that the gather flag, and not the publisher alone, causes the file to
        // be handed over.
        FakePublisher publisher;
        publisher.Install();
        publisher.running = true;
        CQELFormButton* control = nullptr;
        CQELObject* object = PlaceImageControl(control);
        // A control that needs the high-quality renderer would have a drawn picture as its source,
        // and the addresses above would not apply.
        ASSERT_FALSE(object->NeedsHighRender());
        // A second page with the same picture hands the file over only once.
        EXPECT_EQ(SourceOf(WriteElement(*control, object, c.runFlags)), c.source);
        EXPECT_EQ(SourceOf(WriteElement(*control, object, c.runFlags)), c.source);
        ASSERT_EQ(publisher.calls.size(), c.handedOver);
        if (c.handedOver) {
            EXPECT_EQ(publisher.calls[0].path, picture);
            EXPECT_EQ(publisher.calls[0].kind, 0x2000u);
        }
    }
}

TEST_F(FormImageTest, ControlWithoutPictureOrOfAnotherKindHasNoSource) {
    CQELFormButton* control = nullptr;
    CQELObject* object = PlaceImageControl(control);
    // The image kind alone is not enough for a src attribute: with its picture taken away the
    // control has none.
    control->SetImage(nullptr, 0);
    EXPECT_EQ(SourceOf(WriteElement(*control, object, 0)), "<none>");
    // The reverse case: a submit button does hold a picture, but its kind writes no source.
    auto* button = new CQELFormButton(CQELFormButton::kSubmit, 1);
    button->SetImage(SavedPicture(4, 4, kPicture), 0);
    object->SetGeometry(button);
    EXPECT_EQ(SourceOf(WriteElement(*button, object, 0)), "<none>");
}

TEST_F(FormImageTest, RenderedControlPublishesItsPictureWithoutTheBorder) {
    FakePublisher publisher;
    publisher.Install();
    publisher.running = true;
    CQELFormButton* control = nullptr;
    CQELObject* object = PlaceImageControl(control);
    // The border is blue and the picture red, so the pixel loop below can tell whether any of the
    // border got into the published file.
    control->SetBorderStyle(kBorderSolid);
    control->SetStrokeWidth(2);
    control->SetStrokeColor(kBorder);
    // A bordered control under the re-render flag is drawn by the
    // high-quality renderer.
    object->SetReRender(1);
    ASSERT_TRUE(object->NeedsHighRender());

    const std::string element = WriteElement(*control, object, 0);
    const std::string source = SourceOf(element);
    ASSERT_NE(source, "<none>") << element;
    // A source without a slash lies in the page's own folder. As it also differs from face.png, it
    // names a newly drawn file and not the original.
    EXPECT_EQ(source.find('/'), std::string::npos) << "beside the page: " << source;
    EXPECT_NE(source, "face.png");
    const std::string written = m_folder->Path() + "site/" + source;
    ASSERT_TRUE(std::filesystem::exists(written)) << written;
    ASSERT_EQ(publisher.calls.size(), 1u);
    // The publisher gets the full path of the drawn file, while the element has its bare name.
    EXPECT_EQ(publisher.calls[0].path, written);
    EXPECT_EQ(publisher.calls[0].kind, 0x2000u);
    EXPECT_EQ(publisher.calls[0].profile, FakePublisher::Profile());
    EXPECT_FALSE(publisher.calls[0].hasSubFolder);
    // The line width is the control's again once the picture is written.
    EXPECT_EQ(control->GetStrokeWidth(), 2);

    // The written file is read back from disk, so the pixels checked are those that a page would
    // show.
    CTempImage picture(written.c_str(), -1, FALSE);
    ASSERT_TRUE(picture.IsLoaded());
    // The drawn raster may be larger than the control, so the size is checked as a minimum and the
    // content by counting pixels.
    EXPECT_GE(picture.GetWidth(), 20);
    EXPECT_GE(picture.GetHeight(), 10);
    int pictureCount = 0;
    for (int y = 0; y < picture.GetHeight(); ++y) {
        for (int x = 0; x < picture.GetWidth(); ++x) {
            BYTE red = 0, green = 0, blue = 0;
            picture.GetPixelRGB(x, y, &red, &green, &blue);
            // The wide tolerance of 40 also catches border pixels that were blended slightly with
            // their surroundings, while the picture's colour has to match within 2.
            EXPECT_FALSE(Near(RGB(red, green, blue), kBorder, 40)) << x << "," << y;
            pictureCount += Near(RGB(red, green, blue), kPicture, 2) ? 1 : 0;
        }
    }
    // Of the 200 pixels of the picture, 180 are required, which leaves room for one lost row of
    // 20.
    EXPECT_GE(pictureCount, 20 * 9);
}

TEST_F(FormImageTest, SmoothRendererFitsTheControlPictureToItsBox) {
    // Smoothing and the rendering factor are set before anything is placed, so both cases are
    // drawn by the smooth renderer under the same conditions.
    CQELMain::Thread().antiAliasing = 1;
    CQELMain::SetRenderingFactor(2);
    struct Case {
        const char* name;
        bool control;
        int firstRow;
    };
    // The image control's raster is placed one row off the centre, so its
    // picture covers its box (rows 27 to 36) exactly; a form that is no
    // image control is centred and loses its top row.
    const Case cases[] = {{"image control", true, 27}, {"plain form with a picture", false, 28}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQELObject* object = nullptr;
        if (c.control) {
            CQELFormButton* control = nullptr;
            object = PlaceImageControl(control);
            // These checks make sure that the two cases really differ in the property that moves
            // the raster; otherwise the expected first rows would have no meaning.
            ASSERT_TRUE(control->IsImageControl());
            ASSERT_EQ(control->GetRenderMode(), 1);
        } else {
            auto* plain = new CQELForm;
            plain->SetImage(SavedPicture(20, 10, kPicture), 1);
            ASSERT_FALSE(plain->IsImageControl());
            object = new CQELObject();
            object->SetGeometry(plain);
            object->GetLayoutTransform().pox = 32;
            object->GetLayoutTransform().poy = 32;
        }
        Canvas canvas(64, 64);
        // Starting from a reset transform and popping the pushed one at the end keeps the first
        // case from shifting the second.
        CQELMain::ResetTransform();
        CQELGeometry* geometry = object->GetGeometry();
        CQELMain::PushObjectTransform(object->GetLayoutTransform(),
                                      geometry->GetTransformFlags() & ~kTransformFromIdentity);
        // The bounds are read after the object's transform is pushed, so they lie around (32, 32)
        // on the canvas. The same box serves as both rectangles of the render call.
        const RECT box = geometry->GetDeviceBoundRect();
        EXPECT_EQ(object->HighRender(CDC::FromHandle(canvas.dc()), nullptr, box, box, nullptr), 1);
        CQELMain::PopTransform();

        // Checks the pixels on both sides of each edge. The last row is 36 in both cases, so the
        // plain form shows nine rows, 28 to 36, and the image control all ten.
        EXPECT_EQ(canvas.At(32, c.firstRow - 1), kWhite);
        EXPECT_TRUE(Near(canvas.At(32, c.firstRow), kPicture, 2))
            << std::hex << canvas.At(32, c.firstRow);
        EXPECT_TRUE(Near(canvas.At(32, 36), kPicture, 2));
        EXPECT_EQ(canvas.At(32, 37), kWhite);
        // Across, the two cases agree: 20 columns around 32 run from 22 to 41, and the ground is
        // white on either side.
        EXPECT_EQ(canvas.At(21, 32), kWhite);
        EXPECT_TRUE(Near(canvas.At(22, 32), kPicture, 2));
        EXPECT_TRUE(Near(canvas.At(41, 32), kPicture, 2));
        EXPECT_EQ(canvas.At(42, 32), kWhite);
    }
}
