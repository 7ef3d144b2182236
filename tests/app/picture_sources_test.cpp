/*
 * Drives the main form through the ways a picture reaches a design: files opened from disk,
 * pictures and text pasted or dropped, the preview dragged out, the quick-image strip, the plasma
 * generator and the options window. Each test uses PictureSourcesTest, which starts a form on the
 * base page with nothing modified. Results are read back from the design's rows, mostly the base's
 * Btn_ rows and the _Image row of an image object, whose stored bit depth BmpBits reads. Questions
 * and dialogs are answered through the fixture's Answer and OnDialog hooks, and some tests need
 * ImageMagick's convert and identify under /usr/bin.
 */
#include "main_form_fixture.h"

#include "editor/object_options_form.h"
#include "editor/object_position_form.h"
#include "platform/control_surface.h"
#include "imageio/picture_file.h"
#include "platform/image.h"
#include "platform/paths.h"
#include "render/many_shape.h"
#include "support/bitmap_bomb.h"
#include "support/png_bytes.h"
#include "widgets/graphic_host.h"
#include "widgets/my_status.h"
#include "widgets/pictor.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QDrag>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QComboBox>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QTemporaryDir>

namespace {

// The bits per pixel a BMP file's info header gives.
int BmpBits(const QByteArray &bytes)
{
    // Bytes 28 and 29 hold the little-endian bit count of a BMP's info header, which follows the
    // 14-byte file header. A 24-bit picture stores 0x18, 0x00, giving 24. Data of 29 bytes or
    // fewer yields -1, so a row without a bitmap never matches a real depth.
    return bytes.size() > 29 ? uint8_t(bytes[28]) | uint8_t(bytes[29]) << 8 : -1;
}

// Fixture for the picture tests: a started form on the base page, plus a temporary folder for the
// picture files the tests write.
class PictureSourcesTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        // The base SetUp must run first: it points the settings at the fresh folder and installs
        // the dialog runner that Start's own questions go through.
        MainFormTest::SetUp();
        Start();
        // Page 0 is the base page; tests that work on a frame switch to page 1 themselves.
        Form->PageControl1()->setCurrentIndex(0);
        // Starting may mark the design modified and ask questions. Clearing both lets each test
        // assert only on the changes and messages it causes.
        Form->SetTemplateModified(false);
        Messages.clear();
    }
    TPropGridTextRow *Base(const char *name) { return Form->Design().BaseGrid()->RowByName(name); }
    // Writes the row's text by name in the base grid, as the user would set it.
    void SetBase(const char *name, const char *text) { Base(name)->SetTextString(text); }
    // A picture file of the size and colour made by the image library.
    QString PictureFile(const QString &name, int w, int h, QColor color, QImage::Format format)
    {
        // The image is always drawn as 24-bit RGB, and only Format_Indexed8 converts it before
        // saving, so any other format argument gives the same file. The file type follows the
        // name's suffix; for example, gray.bmp is saved as a BMP.
        QImage image(w, h, QImage::Format_RGB888);
        image.fill(color);
        if (format == QImage::Format_Indexed8)
            image = image.convertToFormat(QImage::Format_Indexed8);
        const QString file = Dir.filePath(name);
        // A failed save is reported, but the path is still returned, so the test goes on and fails
        // at the load instead.
        EXPECT_TRUE(image.save(file));
        return file;
    }
    TImage *AddImage(int w, int h)
    {
        // Page 1 is the first frame, and the image goes into whichever frame is current.
        Form->PageControl1()->setCurrentIndex(1);
        // The new object takes the preloaded picture's size, so AddImage(3, 3) gives a 3 x 3
        // object, as the size readout test relies on.
        Form->PreloadedImage() = TBitmap(w, h);
        QString name;
        // The new object's name comes back in name, and that is how it is found on the scroll
        // box's surface. A null result means no such component, and callers ASSERT on it.
        Form->AddImageToCurrentFrame(1, true, name);
        return Form->BackgroundScrollBox()->Surface().FindComponentAs<TImage>(name);
    }
    QTemporaryDir Dir;
};

} // namespace

TEST_F(PictureSourcesTest, FileIntoTheBaseMakesARectangleWithoutBevelAndKeepsTheFillStyle)
{
    const QString file = PictureFile("red.png", 6, 4, Qt::red, QImage::Format_RGB888);
    // The same load runs without and with the plasma flag. A plain picture load turns the base
    // into a rectangle without bevel, while a plasma fill keeps shape and bevel. The fill style
    // stays Solid either way.
    for (const bool plasma : {false, true}) {
        SCOPED_TRACE(plasma);
        SetBase("Btn_Shape", "Ellipse");
        SetBase("Btn_Bevel_LightingDirection", "Upper Left");
        SetBase("Btn_Fill_Style", "Solid");
        // Reset on each pass, so the modified check below proves this pass's load set it.
        Form->SetTemplateModified(false);
        Form->SetLoadingPlasmaFill(plasma);
        ASSERT_TRUE(Form->LoadImageFromDrive(Form->ButtonBase(), file));
        // Cleared straight after the load, so the flag cannot carry into the next pass or later
        // tests.
        Form->SetLoadingPlasmaFill(false);
        EXPECT_EQ(Base("Btn_Shape")->TextString(), plasma ? "Ellipse" : "Rectangle");
        EXPECT_EQ(Base("Btn_Bevel_LightingDirection")->TextString(), plasma ? "Upper Left" : "None");
        EXPECT_EQ(Base("Btn_Fill_Style")->TextString(), "Solid");
        // The row stores the picture as a 24-bit BMP, and the base image takes the file's 6-pixel
        // width.
        EXPECT_EQ(BmpBits(Base("Btn_Fill_Image")->Text()), 24);
        EXPECT_EQ(Form->ButtonBase().Image().Width(), 6);
        EXPECT_TRUE(Form->TemplateModified());
    }
    // Neither load asks anything; an unset Answer would have replied No.
    EXPECT_TRUE(Messages.isEmpty());
}

TEST_F(PictureSourcesTest, PcxMadeByImageMagickLoadsIntoTheBaseAndAnImage)
{
    // The suffix is written in capitals, and the load still accepts it.
    const QString file = Dir.filePath("green.PCX");
    // Needs ImageMagick's convert at this path; without it the ASSERT fails the test rather than
    // skipping it. TrueColor asks for a 24-bit PCX of pure green.
    ASSERT_EQ(QProcess::execute("/usr/bin/convert", {"-size", "5x3", "xc:#00FF00", "-type", "TrueColor",
                                                     file}),
              0);
    ASSERT_TRUE(Form->LoadImageFromDrive(Form->ButtonBase(), file));
    EXPECT_EQ(Form->ButtonBase().Image().Width(), 5);
    EXPECT_EQ(Form->ButtonBase().Image().Height(), 3);
    // The green reads back as 0x00FF00 at (2, 1), the middle of the 5 x 3 picture.
    EXPECT_EQ(Form->ButtonBase().Image().GetPixel(2, 1), 0x00FF00);

    // The image object starts at 2 x 2 and takes the file's 5 x 3 size on load.
    TImage *image = AddImage(2, 2);
    ASSERT_TRUE(image);
    ASSERT_TRUE(Form->LoadImageFromDrive(*image, file));
    EXPECT_EQ(image->Width(), 5);
    EXPECT_EQ(image->Height(), 3);
    // An object's rows are named from its control name plus a suffix; its _Image row holds the
    // picture.
    const QString row = RowNameFromControlName(image->Name()) + "_Image";
    EXPECT_EQ(BmpBits(Form->Design().FindRow(row)->Text()), 24);
}

TEST_F(PictureSourcesTest, UnreadableFileSaysSoAndChangesNothing)
{
    const QString file = Dir.filePath("broken.png");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file begins like a PNG and then holds only text, so it is recognised as a PNG but
        // cannot be read.
        f.write("\x89PNG\r\n\x1a\n not really a picture");
    }
    SetBase("Btn_Shape", "Ellipse");
    // Captured before the load, to prove that the failed load writes nothing.
    const QByteArray before = Base("Btn_Fill_Image")->Text();
    EXPECT_FALSE(Form->LoadImageFromDrive(Form->ButtonBase(), file));
    // Exactly one message, and it names the file.
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains("broken.png")) << Messages[0].toStdString();
    EXPECT_EQ(Base("Btn_Fill_Image")->Text(), before);
    EXPECT_EQ(Base("Btn_Shape")->TextString(), "Ellipse");
    // The shape is still the Ellipse set above: a failed load neither resets shape or bevel nor
    // marks the design modified.
    EXPECT_FALSE(Form->TemplateModified());

    // Another control than an image or the base takes nothing and asks nothing.
    TManyShape other;
    // A TManyShape is neither the base nor an image object. Loading into it returns false without
    // a message, even for a readable file.
    Messages.clear();
    EXPECT_FALSE(Form->LoadImageFromDrive(other, PictureFile("ok.png", 2, 2, Qt::red, QImage::Format_RGB888)));
    EXPECT_TRUE(Messages.isEmpty());
}

TEST_F(PictureSourcesTest, HandedOverPictureOnTheBaseAsksToFlattenUnlessTheFillIsAPicture)
{
    // One entry per fill style: the reply the test gives to the flatten question, whether the
    // question is expected, and whether flattening is expected.
    struct Case
    {
        const char *FillStyle;
        QMessageBox::StandardButton Answer;
        bool Asked;
        bool Flattened;
    };
    // A lower-case "graphic" still counts as a picture fill: no question is asked, and the style
    // text stays as written.
    for (const Case &c : {Case{"Solid", QMessageBox::Yes, true, true}, Case{"Gradient", QMessageBox::No, true, false},
                          Case{"graphic", QMessageBox::Yes, false, false}}) {
        SCOPED_TRACE(c.FillStyle);
        SetBase("Btn_Fill_Style", c.FillStyle);
        SetBase("Btn_Shape", "Ellipse");
        SetBase("Btn_Outline_Draw", "True");
        SetBase("Btn_Shadow_Direction", "Lower Right");
        SetBase("Btn_Bevel_LightingDirection", "Upper Left");
        SetBase("Btn_Width", "100");
        SetBase("Btn_Height", "40");
        // Applies the rows to the base, so it is 100 wide before the picture comes; the
        // unflattened cases check that it stays so.
        Form->FormatButtonBase(false);
        Messages.clear();
        // Captures c by reference, so the reply follows the current case.
        Answer = [&](const QString &) { return int(c.Answer); };
        // An 8-bit picture of 7 x 5, which the row still stores at 24 bits.
        TBitmap picture(7, 5, TPixelFormat::pf8bit);
        Form->PreloadedImage() = picture;
        Form->LoadImageFromPreloadedImage(Form->ButtonBase());
        EXPECT_EQ(Messages, c.Asked ? QStringList{"Flatten button features so that image is now the button?"}
                                    : QStringList{});
        EXPECT_EQ(BmpBits(Base("Btn_Fill_Image")->Text()), 24);
        EXPECT_EQ(Form->ButtonBase().Image().Width(), 7);
        // Flattening sizes the base to the picture, 7 x 5, sets the fill to Graphic and turns
        // shape, outline, shadow and bevel off. A No, or a fill that is already a picture, leaves
        // every feature row as set.
        EXPECT_EQ(Base("Btn_Width")->TextString(), c.Flattened ? "7" : "100");
        EXPECT_EQ(Base("Btn_Height")->TextString(), c.Flattened ? "5" : "40");
        EXPECT_EQ(Form->ButtonBase().Width(), c.Flattened ? 7 : 100);
        EXPECT_EQ(Base("Btn_Shape")->TextString(), c.Flattened ? "Rectangle" : "Ellipse");
        EXPECT_EQ(Base("Btn_Outline_Draw")->TextString(), c.Flattened ? "False" : "True");
        EXPECT_EQ(Base("Btn_Fill_Style")->TextString(), c.Flattened ? "Graphic" : c.FillStyle);
        EXPECT_EQ(Base("Btn_Shadow_Direction")->TextString(), c.Flattened ? "None" : "Lower Right");
        EXPECT_EQ(Base("Btn_Bevel_LightingDirection")->TextString(), c.Flattened ? "None" : "Upper Left");
    }
}

TEST_F(PictureSourcesTest, ImageObjectTakesAnEightBitFileAsTwentyFourBitsAtItsSize)
{
    TImage *image = AddImage(3, 3);
    ASSERT_TRUE(image);
    // Hidden first, to show that a load makes the object visible again.
    image->SetVisible(false);
    Form->SetTemplateModified(false);
    // An 8-bit gray BMP of 9 x 4. The object grows from 3 x 3 to the file's size, and its row
    // holds 24 bits.
    const QString file = PictureFile("gray.bmp", 9, 4, QColor(0x40, 0x40, 0x40), QImage::Format_Indexed8);
    ASSERT_TRUE(Form->LoadImageFromDrive(*image, file));
    EXPECT_EQ(image->Width(), 9);
    EXPECT_EQ(image->Height(), 4);
    EXPECT_TRUE(image->Visible());
    EXPECT_TRUE(Form->TemplateModified());
    const QByteArray row = Form->Design().FindRow(RowNameFromControlName(image->Name()) + "_Image")->Text();
    EXPECT_EQ(BmpBits(row), 24);
}

TEST_F(PictureSourcesTest, LoadImageFindsTheImageOfTheFocusedRowsObject)
{
    TImage *image = AddImage(3, 3);
    ASSERT_TRUE(image);
    const QString file = PictureFile("blue.png", 8, 6, Qt::blue, QImage::Format_RGB888);
    // Answers the open dialog by choosing the file, and checks by object name that it is the
    // form's picture dialog.
    OnDialog = [&](QDialog &dialog) {
        EXPECT_EQ(dialog.objectName(), "OpenPictorDialog1");
        static_cast<QFileDialog &>(dialog).selectFile(file);
        return int(QDialog::Accepted);
    };
    TPropGrid *grid = Form->GetActiveObjectInspector();
    const QString prefix = RowNameFromControlName(image->Name());
    // Any row of the object will do: its parent row names the object.
    grid->SetFocusedNode(Form->Design().FindRow(prefix + "_Left"));
    // Load Image works from the focused row: the parent of the _Left row names the image object,
    // which then takes the 8 x 6 picture.
    Form->LoadImagePopClick();
    EXPECT_EQ(image->Width(), 8);
    EXPECT_EQ(image->Height(), 6);
    // The object's category row has no parent: nothing is asked.
    Dialogs.clear();
    grid->SetFocusedNode(Form->Design().FindRow(prefix));
    Form->LoadImagePopClick();
    // Dialogs records every non-message dialog that runs, so an empty list means no open dialog
    // appeared.
    EXPECT_TRUE(Dialogs.isEmpty());
    // "Load Picture..." loads into the selected object.
    const QString other = PictureFile("small.png", 2, 5, Qt::blue, QImage::Format_RGB888);
    // A new hook for a second picture of 2 x 5, so the size change proves this call did the load.
    OnDialog = [&](QDialog &dialog) {
        static_cast<QFileDialog &>(dialog).selectFile(other);
        return int(QDialog::Accepted);
    };
    Form->SelectObject(image);
    Form->LoadPicturePopClick();
    EXPECT_EQ(image->Width(), 2);
    EXPECT_EQ(image->Height(), 5);
}

namespace {

// The names of the objects of a frame page whose row names begin with prefix.
QStringList Objects(TForm1 &form, int page, const char *prefix)
{
    // Only top rows count; a page without a grid gives an empty list.
    QStringList names;
    const TPropGridModel *grid = form.Design().Grid(page);
    for (int i = 0; grid && i < grid->TopCount(); ++i)
        if (grid->TopRow(i)->Name().startsWith(QLatin1String(prefix)))
            names << grid->TopRow(i)->Name();
    return names;
}

QStringList ImageObjects(TForm1 &form, int page)
{
    return Objects(form, page, "Button_Graphic_");
}

QStringList TextObjects(TForm1 &form, int page)
{
    return Objects(form, page, "Button_Text_");
}

// The image objects a paste adds to the page.
QStringList PastedImageObjects(TForm1 &form, int page)
{
    // Names found before the paste are removed one at a time, so only the rows the paste added
    // remain, even when a name repeats.
    const QStringList before = ImageObjects(form, page);
    form.PasteMenuClick();
    QStringList added = ImageObjects(form, page);
    for (const QString &name : before)
        added.removeOne(name);
    return added;
}

} // namespace

TEST_F(PictureSourcesTest, PastedTextBecomesACaptionOfTheFrameAndNothingOnTheBase)
{
    // Counts the frame refreshes that each paste runs.
    int refreshes = 0;
    Form->OnRefreshFrame = [&] { ++refreshes; };
    Form->PageControl1()->setCurrentIndex(1);
    // Windows and Unix line ends both become the | that the caption uses between lines.
    for (const char *text : {"Line 1\r\nLine 2", "Line 1\nLine 2"}) {
        SCOPED_TRACE(text);
        const QStringList before = TextObjects(*Form, 1);
        QGuiApplication::clipboard()->setText(QString::fromLatin1(text));
        Form->PasteMenuClick();
        QStringList added = TextObjects(*Form, 1);
        for (const QString &name : before)
            added.removeOne(name);
        ASSERT_EQ(added.size(), 1);
        EXPECT_EQ(Form->Design().FindRow(added[0] + "_Caption")->TextString(), "Line 1|Line 2");
    }
    // One refresh for each of the two pastes on the frame.
    EXPECT_EQ(refreshes, 2);
    // The base page takes no text: only the refresh runs.
    Form->PageControl1()->setCurrentIndex(0);
    // Counted before the paste, to show that text pasted on the base adds no row but still
    // refreshes.
    const int rows = Form->Design().BaseGrid()->TopCount();
    Form->PasteMenuClick();
    EXPECT_EQ(Form->Design().BaseGrid()->TopCount(), rows);
    EXPECT_EQ(refreshes, 3);
    // CR LF and LF each split lines, while a lone CR is kept: "a\r\nb\nc\rd" gives "a|b|c\rd".
    EXPECT_EQ(CaptionFromPastedText("a\r\nb\nc\rd"), "a|b|c\rd");
}

TEST_F(PictureSourcesTest, PastedTextIsListedInTheFrameTreeAsATextWithItsIcon)
{
    Form->PageControl1()->setCurrentIndex(1);
    QGuiApplication::clipboard()->setText(QStringLiteral("Shortcut"));
    Form->PasteMenuClick();
    // The frame is the tree's first top-level node; the pasted text is found among its children by
    // the word it holds.
    QTreeWidgetItem *frame = Form->FrameTV()->topLevelItem(0);
    ASSERT_TRUE(frame);
    QTreeWidgetItem *pasted = nullptr;
    for (int i = 0; i < frame->childCount(); ++i)
        if (frame->child(i)->text(0).contains("Shortcut"))
            pasted = frame->child(i);
    ASSERT_TRUE(pasted);
    EXPECT_EQ(pasted->text(0), "Text (Shortcut)");
    // The node's user-role data holds the number the tree keeps for a text object, and the node
    // has an icon.
    EXPECT_EQ(pasted->data(0, Qt::UserRole).toInt(), 70);
    EXPECT_FALSE(pasted->icon(0).isNull());
}

TEST_F(PictureSourcesTest, PastedPictureBecomesAnImageObjectOfExactlyItsPixels)
{
    // A 4 x 3 checkerboard in a two-colour 8-bit palette: pixel (x, y) takes colour (x + y) % 2,
    // so (1, 0) gets the second colour.
    QImage image(4, 3, QImage::Format_Indexed8);
    image.setColorTable({qRgb(10, 20, 30), qRgb(200, 100, 50)});
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            image.setPixel(x, y, (x + y) % 2);
    QGuiApplication::clipboard()->setImage(image);
    Form->PageControl1()->setCurrentIndex(1);
    const QStringList added = PastedImageObjects(*Form, 1);
    ASSERT_EQ(added.size(), 1);
    const QByteArray row = Form->Design().FindRow(added[0] + "_Image")->Text();
    // Stored at 24 bits, yet every pixel read back must equal its palette colour exactly.
    EXPECT_EQ(BmpBits(row), 24);
    const QImage stored = QImage::fromData(row, "BMP");
    ASSERT_EQ(stored.size(), QSize(4, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(stored.pixel(x, y), image.pixel(x, y)) << x << "," << y;
    // On the base page the picture goes to the base (after the flatten question).
    Form->PageControl1()->setCurrentIndex(0);
    Messages.clear();
    // Answer is unset here, so the flatten question gets No; the base still takes the 4-pixel-wide
    // picture.
    Form->PasteMenuClick();
    EXPECT_EQ(Messages, QStringList{"Flatten button features so that image is now the button?"});
    EXPECT_EQ(Form->ButtonBase().Image().Width(), 4);
}

TEST_F(PictureSourcesTest, CopiedFramePastesBackAtTheDesignsSizeAndReadsSo)
{
    // Font smoothing composes at twice the size; neither the copy, nor its paste, nor the status
    // bar after the paste may show that working size.
    ASSERT_TRUE(Form->Action("AntiAliasingMenu")->isChecked());
    Form->PageControl1()->setCurrentIndex(1);
    Form->Action("Copytoclipboard1")->trigger();
    // 468 x 60 is the design's own size, which the readouts below must also show.
    ASSERT_EQ(QGuiApplication::clipboard()->image().size(), QSize(468, 60));
    const QStringList added = PastedImageObjects(*Form, 1);
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(QImage::fromData(Form->Design().FindRow(added[0] + "_Image")->Text(), "BMP").size(),
              QSize(468, 60));
    // Both status panels show the pasted object's size as width:height.
    EXPECT_EQ(Form->StatusPanelText(0), "468:60");
    EXPECT_EQ(Form->StatusPanelText(1), "468:60");
}

namespace {

// Picture bytes as another program offers them on the clipboard or in a drop: under their type,
// and (as the platform's clipboard does) as an image the image library decodes from them.
class TForeignPicture : public QMimeData
{
public:
    // Keeps the type and the raw bytes, and hands the bytes out again unchanged.
    TForeignPicture(const QString &type, const QByteArray &bytes) : FType(type), FBytes(bytes) {}
    // Offers its own type plus Qt's internal image type, so a reader can take either the raw bytes
    // or the decoded picture.
    QStringList formats() const override { return {FType, QStringLiteral("application/x-qt-image")}; }
    // Answers from formats(), so the two lists cannot disagree.
    bool hasFormat(const QString &type) const override { return formats().contains(type); }

protected:
    // The type name decides what comes back: the raw bytes for the offered type, an image decoded
    // from them for Qt's image type, and an empty QVariant for anything else. The decoding is
    // repeated on each request.
    QVariant retrieveData(const QString &type, QMetaType) const override
    {
        if (type == FType)
            return FBytes;
        if (type == QLatin1String("application/x-qt-image"))
            return QImage::fromData(FBytes);
        return {};
    }

private:
    QString FType;
    QByteArray FBytes;
};

} // namespace

// A 60-byte bitmap declaring 5600 x 5600 became a black image object of that size when pasted or
// dropped, where the same file through Open is refused.
TEST_F(PictureSourcesTest, PastedAndDroppedPicturesAreRefusedAsTheirFileWouldBe)
{
    // The same bytes go to a file, to the clipboard and into a drop, so all three paths face the
    // same picture.
    const QByteArray bomb = RleBitmapBomb(8, 5600);
    const QString file = Dir.filePath("bomb.bmp");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bomb);
    }
    // The reader's own wording. A file load puts the path and a colon in front; paste and drop do
    // not.
    const QString farLess = "the picture declares 5600 x 5600 but holds data for far less";
    TImage *image = AddImage(2, 2);
    ASSERT_TRUE(image);
    Messages.clear();
    EXPECT_FALSE(Form->LoadImageFromDrive(*image, file));
    EXPECT_EQ(Messages, QStringList{file + ": " + farLess});

    // Without a path in front, the sentence opens the message, so its first letter becomes a
    // capital.
    const QString told = "T" + farLess.mid(1);
    // Pasted and dropped on the first frame, then on the base. Each time the picture must be
    // refused, with no object added to frame 1 and no change to the base fill.
    for (const int page : {1, 0}) {
        SCOPED_TRACE(page);
        Form->PageControl1()->setCurrentIndex(page);
        const QStringList before = ImageObjects(*Form, 1);
        const QByteArray fill = Base("Btn_Fill_Image")->Text();
        Form->SetTemplateModified(false);
        Messages.clear();
        // The clipboard takes ownership of the new mime data.
        QGuiApplication::clipboard()->setMimeData(new TForeignPicture("image/bmp", bomb));
        // Re-evaluates the actions against the clipboard; Paste must be enabled because the bitmap
        // type is offered.
        Form->SetEnabledStatus();
        EXPECT_TRUE(Form->Action("PasteMenu")->isEnabled());
        Form->PasteMenuClick();
        TForeignPicture dropped("image/bmp", bomb);
        Form->DropBMPTarget1Drop(&dropped, QPoint(3, 4));
        // One message for the paste and one for the drop, both without the path.
        EXPECT_EQ(Messages, (QStringList{told, told}));
        EXPECT_EQ(ImageObjects(*Form, 1), before);
        EXPECT_EQ(Base("Btn_Fill_Image")->Text(), fill);
        EXPECT_FALSE(Form->TemplateModified());
    }
    // A picture another program offers is taken.
    QImage green(5, 4, QImage::Format_RGB32);
    green.fill(Qt::green);
    Form->PageControl1()->setCurrentIndex(1);
    const QStringList before = ImageObjects(*Form, 1);
    // A valid PNG offered the same way is taken and adds one image object.
    QGuiApplication::clipboard()->setMimeData(new TForeignPicture("image/png", PngBytes(green)));
    Form->PasteMenuClick();
    EXPECT_EQ(ImageObjects(*Form, 1).size(), before.size() + 1);
}

// "Insert Image" reads the chosen picture first: a refused one adds no empty object.
TEST_F(PictureSourcesTest, InsertImageAddsNothingForARefusedPicture)
{
    const QString bomb = Dir.filePath("bomb.bmp");
    {
        QFile f(bomb);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(RleBitmapBomb(8, 5600));
    }
    const QString good = PictureFile("good.png", 6, 5, Qt::blue, QImage::Format_RGB888);
    // With AutoOpenFD set, Insert Image opens the file dialog, and the hook answers it with the
    // current file.
    Form->G.AutoOpenFD = true;
    Form->PageControl1()->setCurrentIndex(1);
    for (const QString &file : {bomb, good}) {
        SCOPED_TRACE(file.toStdString());
        // Captures file by reference, so each pass selects its own file.
        OnDialog = [&](QDialog &dialog) {
            static_cast<QFileDialog &>(dialog).selectFile(file);
            return int(QDialog::Accepted);
        };
        const QStringList before = ImageObjects(*Form, 1);
        Form->SetTemplateModified(false);
        Messages.clear();
        Form->InsertImagePopClick();
        const QStringList after = ImageObjects(*Form, 1);
        // The refused file gives the file message with its path, adds no object and leaves the
        // design unmodified. The good file adds one object whose row holds a 6 x 5 BMP.
        if (file == bomb) {
            EXPECT_EQ(Messages,
                      QStringList{bomb + ": the picture declares 5600 x 5600 but holds data for far less"});
            EXPECT_EQ(after, before);
            EXPECT_FALSE(Form->TemplateModified());
        } else {
            EXPECT_TRUE(Messages.isEmpty());
            ASSERT_EQ(after.size(), before.size() + 1);
            const QByteArray row = Form->Design().FindRow(after[0] + "_Image")->Text();
            EXPECT_EQ(QImage::fromData(row, "BMP").size(), QSize(6, 5));
        }
    }
}

TEST_F(PictureSourcesTest, DropOnATabGoesToThatPageAndTheActivePageComesBack)
{
    // Adds a second frame, so the pages are the base, frame 1 and frame 2.
    Form->AddFrame(false);
    ASSERT_EQ(Form->PageControl1()->count(), 3);
    QImage image(5, 2, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QMimeData data;
    // setImageData stores the picture under Qt's image type, which the drop reads.
    data.setImageData(image);
    // The page control shows in advanced mode only; a hidden one has no tabs to hit.
    if (!Form->Action("AdvancedModeMenu")->isChecked())
        Form->Action("AdvancedModeMenu")->trigger();
    // Lets the tab bar lay out after the mode change, so the tab rectangles are real.
    QCoreApplication::processEvents();
    QTabBar *bar = Form->PageControl1()->tabBar();
    ASSERT_FALSE(bar->tabRect(1).isEmpty());
    // Starting from frame 2 and from the base, a drop on frame 1's tab adds one object there,
    // placed at 0, 0.
    for (const int from : {2, 0}) {
        SCOPED_TRACE(from);
        Form->PageControl1()->setCurrentIndex(from);
        // Measured after the change: a narrow tab bar scrolls to the current tab.
        const QPoint onFrame1 = bar->mapTo(Form->PageControl1(), bar->tabRect(1).center());
        const QStringList before = ImageObjects(*Form, 1);
        // The point is given in the page control's coordinates, where the tab bar is a child, and
        // the drop goes to the tab under it.
        Form->DropBMPTarget2Drop(&data, onFrame1);
        QStringList added = ImageObjects(*Form, 1);
        for (const QString &name : before)
            added.removeOne(name);
        ASSERT_EQ(added.size(), 1);
        EXPECT_EQ(Form->Design().FindRow(added[0] + "_Left")->TextString(), "0");
        EXPECT_EQ(Form->Design().FindRow(added[0] + "_Top")->TextString(), "0");
        // Frame 2 comes back; a drop made on the base leaves frame 1 showing.
        EXPECT_EQ(Form->ActivePageIndex(), from == 2 ? 2 : 1);
        // Frame 2 never receives the picture.
        EXPECT_TRUE(ImageObjects(*Form, 2).isEmpty());
    }
    // Through the page control's own drop event.
    Form->PageControl1()->setCurrentIndex(2);
    const QPoint onFrame1 = bar->mapTo(Form->PageControl1(), bar->tabRect(1).center());
    // The enter event must be accepted with a copy action, or no drop would follow a real drag.
    QDragEnterEvent enter(onFrame1, Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Form->PageControl1(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    QDropEvent drop(QPointF(onFrame1), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Form->PageControl1(), &drop);
    // Two objects from the loop and one from this drop.
    EXPECT_EQ(ImageObjects(*Form, 1).size(), 3);
    EXPECT_EQ(Form->ActivePageIndex(), 2);
}

TEST_F(PictureSourcesTest, PreviewDragsTheComposedPictureOut)
{
    // A 6 x 4 composed picture in the preview; the drag must carry exactly this picture.
    Form->Pictor1()->Bitmap() = TBitmap(6, 4);
    QImage dragged;
    // The hook receives the QDrag, and the test copies the picture out of its mime data.
    Form->StartDrag = [&](QDrag &drag) {
        dragged = qvariant_cast<QImage>(drag.mimeData()->imageData());
        return Qt::CopyAction;
    };
    QWidget *view = Form->Pictor1();
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // One pixel of movement with the button held stays within the drag distance, so nothing
    // starts.
    QMouseEvent near(QEvent::MouseMove, QPointF(6, 5), view->mapToGlobal(QPointF(6, 5)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &near);
    EXPECT_TRUE(dragged.isNull()); // not yet past the drag distance
    // One pixel beyond the drag distance from the press point starts the drag.
    const QPointF far(5 + QApplication::startDragDistance() + 1, 5);
    QMouseEvent move(QEvent::MouseMove, far, view->mapToGlobal(far), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &move);
    EXPECT_EQ(dragged.size(), QSize(6, 4));
    // Releases the button so that no press is left pending.
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, far.toPoint());
}

TEST_F(PictureSourcesTest, QuickImagesShowThumbnailsAndInsertOnDoubleClick)
{
    // Pictures made by ImageMagick, in a folder with a sub-folder, one name in capitals, one file
    // that is no picture.
    QTemporaryDir quick;
    // The sub-folder tests the walk into sub-folders. The junk file has a bitmap-like name but no
    // picture in it and must be left out.
    QDir().mkpath(quick.filePath("sub"));
    const QString tall = quick.filePath("b_tall.bmp"), wide = quick.filePath("sub/A_WIDE.BMP");
    // BMP3 forces the older BMP version for the wide file; both files are 24-bit.
    ASSERT_EQ(QProcess::execute("/usr/bin/convert", {"-size", "20x200", "xc:#0000FF", "-type", "TrueColor", tall}), 0);
    ASSERT_EQ(QProcess::execute("/usr/bin/convert", {"-size", "200x20", "xc:#FF0000", "-type", "TrueColor",
                                                     "BMP3:" + wide}),
              0);
    {
        QFile junk(quick.filePath("c_junk.bmp"));
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        junk.write("BM and nothing");
    }
    Form->AddInstantImagesToScrollView(quick.path());
    // The strip is one 32-pixel thumbnail column wide plus 23 pixels.
    EXPECT_EQ(Form->ImageScrollBox()->width(), 32 + 23);
    const QList<QLabel *> thumbs = Form->ImageScrollBox()->findChildren<QLabel *>(QRegularExpression("^InstantImage"));
    // Only the two real pictures get thumbnails; the junk file is skipped.
    ASSERT_EQ(thumbs.size(), 2);
    // Sorted by path ignoring case: the sub-folder's picture after b_tall.bmp ("b" < "s").
    QLabel *first = Form->ImageScrollBox()->findChild<QLabel *>("InstantImage0");
    QLabel *second = Form->ImageScrollBox()->findChild<QLabel *>("InstantImage1");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->toolTip(), "20 x 200:\nDouble click to insert image.");
    EXPECT_EQ(second->toolTip(), "200 x 20:\nDouble click to insert image.");
    // Thumbnails stack 32 pixels apart after a 1-pixel margin, so the second sits at (1, 33).
    EXPECT_EQ(second->geometry(), QRect(1, 33, 32, 32));
    const QImage tallThumb = first->pixmap().toImage(), wideThumb = second->pixmap().toImage();
    ASSERT_EQ(tallThumb.size(), QSize(32, 32));
    // The narrow picture is centred (cut at top and bottom), the wide one squeezed into the square.
    EXPECT_EQ(tallThumb.pixel(5, 0), qRgb(255, 255, 255));
    EXPECT_EQ(tallThumb.pixel(6, 0), qRgb(0, 0, 255));
    EXPECT_EQ(tallThumb.pixel(6, 31), qRgb(0, 0, 255));
    EXPECT_EQ(tallThumb.pixel(26, 16), qRgb(255, 255, 255));
    // Both corners are red: the wide picture fills the whole square.
    EXPECT_EQ(wideThumb.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(wideThumb.pixel(31, 31), qRgb(255, 0, 0));

    // The base page with one frame: that frame takes the picture.
    Form->PageControl1()->setCurrentIndex(0);
    const QStringList before = ImageObjects(*Form, 1);
    QTest::mouseDClick(second, Qt::LeftButton);
    // From the base page with one frame, the double-click moves to frame 1 and adds the object
    // there.
    EXPECT_EQ(Form->ActivePageIndex(), 1);
    EXPECT_EQ(ImageObjects(*Form, 1).size(), before.size() + 1);
    // With two frames the base page asks for a frame and adds nothing.
    Form->AddFrame(false);
    Form->PageControl1()->setCurrentIndex(0);
    Messages.clear();
    // Takes the thumbnail's index. With two frames the base page only asks for a frame and stays
    // where it is.
    Form->InstantImageDblClick(0);
    EXPECT_EQ(Messages, QStringList{"Select a frame to insert this image into."});
    EXPECT_EQ(ImageObjects(*Form, 1).size(), before.size() + 1);
    EXPECT_EQ(Form->ActivePageIndex(), 0);
}

// The pictures shipped beside the program: the quick-image strip's, in their sub-folders, and the
// stand-in for an image not chosen yet.
QStringList ShippedPictures()
{
    // Sorted case-insensitively by full path, the order in which the strip's thumbnails are
    // expected.
    QStringList files;
    QDirIterator it(ProgramFolder() + "BitmapImages", {"*.bmp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort(Qt::CaseInsensitive);
    return files;
}

TEST(ShippedPictures, ImageMagickAndOurReaderOpenThemAlike)
{
    QStringList files = ShippedPictures();
    // At least 12 shipped pictures, plus the default picture checked the same way.
    ASSERT_GE(files.size(), 12);
    files << ProgramFolder() + "default.bmp";
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        QProcess identify;
        // identify prints the format and size, which must match what LoadPictureFile reads;
        // LoadPictureFile returns an empty string on success.
        identify.start("/usr/bin/identify", {"-format", "%m %w %h", file});
        ASSERT_TRUE(identify.waitForFinished());
        ASSERT_EQ(identify.exitCode(), 0) << identify.readAllStandardError().toStdString();
        TBitmap picture;
        ASSERT_EQ(LoadPictureFile(file, picture), QString());
        EXPECT_EQ(QString::fromLatin1(identify.readAllStandardOutput()),
                  QStringLiteral("BMP3 %1 %2").arg(picture.Width()).arg(picture.Height()));
        // Small pictures, and never one of a single colour.
        EXPECT_LE(std::max(picture.Width(), picture.Height()), 96);
        // The scan stops at the first pixel that differs from the top-left one; a picture of one
        // colour leaves drawn false.
        const TColor corner = picture.GetPixel(0, 0);
        bool drawn = false;
        for (int y = 0; y < picture.Height() && !drawn; ++y)
            for (int x = 0; x < picture.Width() && !drawn; ++x)
                drawn = picture.GetPixel(x, y) != corner;
        EXPECT_TRUE(drawn);
    }
}

TEST_F(PictureSourcesTest, FreshStartShowsTheShippedQuickImages)
{
    // The folder beside the program is found at the first showing, its sub-folders included.
    const QStringList shipped = ShippedPictures();
    // One thumbnail per shipped picture, filled at the first showing without any call from the
    // test.
    const QList<QLabel *> thumbs = Form->ImageScrollBox()->findChildren<QLabel *>(QRegularExpression("^InstantImage"));
    ASSERT_EQ(thumbs.size(), shipped.size());
    TBitmap first;
    ASSERT_EQ(LoadPictureFile(shipped.first(), first), QString());
    QLabel *thumb = Form->ImageScrollBox()->findChild<QLabel *>("InstantImage0");
    ASSERT_TRUE(thumb);
    // InstantImage0 is the first picture of the sorted list, so its tooltip carries that picture's
    // size.
    EXPECT_EQ(thumb->toolTip(),
              QStringLiteral("%1 x %2:\nDouble click to insert image.").arg(first.Width()).arg(first.Height()));

    // A double-click puts the picture into the frame as a new image object of its size.
    Form->PageControl1()->setCurrentIndex(1);
    const QStringList before = ImageObjects(*Form, 1);
    QTest::mouseDClick(thumb, Qt::LeftButton);
    const QStringList after = ImageObjects(*Form, 1);
    ASSERT_EQ(after.size(), before.size() + 1);
    // After the insert, the new image is the selection's mover control, whose size is checked.
    const auto *image = dynamic_cast<const TImage *>(Form->TextMoverControl());
    ASSERT_TRUE(image);
    EXPECT_EQ(QSize(image->Width(), image->Height()), QSize(first.Width(), first.Height()));
}

TEST_F(PictureSourcesTest, AddImageWithoutAChosenFileShowsTheDefaultPicture)
{
    TBitmap standIn;
    // The default picture beside the program is the one an image gets when no file is chosen.
    ASSERT_EQ(LoadPictureFile(ProgramFolder() + "default.bmp", standIn), QString());
    // No dialog, and a dialog that is cancelled: the same visible stand-in.
    for (const bool dialog : {false, true}) {
        SCOPED_TRACE(dialog);
        // With AutoOpenFD off, no dialog opens. With it on, the dialog hook returns an empty name,
        // as a cancelled dialog would.
        Form->G.AutoOpenFD = dialog;
        int asked = 0;
        Form->OpenPictorDialog1 = [&asked] {
            ++asked;
            return QString();
        };
        Form->PageControl1()->setCurrentIndex(1);
        const QStringList before = ImageObjects(*Form, 1);
        Form->InsertImagePopClick();
        EXPECT_EQ(asked, dialog ? 1 : 0);
        const QStringList after = ImageObjects(*Form, 1);
        ASSERT_EQ(after.size(), before.size() + 1);
        const auto *image = dynamic_cast<const TImage *>(Form->TextMoverControl());
        ASSERT_TRUE(image);
        EXPECT_EQ(QSize(image->Width(), image->Height()), QSize(standIn.Width(), standIn.Height()));
        // The pixel at (48, 20) is compared, so the default picture must be at least 49 x 21.
        EXPECT_EQ(image->Picture().GetPixel(48, 20), standIn.GetPixel(48, 20));
    }
}

TEST_F(PictureSourcesTest, PlasmaBecomesTheBaseFillInMemoryOnOkOnly)
{
    SetBase("Btn_Shape", "Ellipse");
    SetBase("Btn_Bevel_LightingDirection", "Upper Left");
    const QByteArray before = Base("Btn_Fill_Image")->Text();
    bool flagDuringRun = true;
    // Checks the dialog's class and title, records the plasma flag while the dialog is open, and
    // rejects it.
    OnDialog = [&](QDialog &dialog) {
        EXPECT_STREQ(dialog.metaObject()->className(), "TPlasmaForm");
        EXPECT_EQ(dialog.windowTitle(), "Plasma Generator");
        flagDuringRun = Form->LoadingPlasmaFill();
        return int(QDialog::Rejected);
    };
    Form->CreatePlasmaFill();
    // The flag is not set while the dialog runs, and a rejected dialog leaves the fill row
    // unchanged.
    EXPECT_FALSE(flagDuringRun);
    EXPECT_EQ(Base("Btn_Fill_Image")->Text(), before);

    OnDialog = [&](QDialog &) { return int(QDialog::Accepted); };
    Form->Action("PlasmaBtn")->trigger(); // the hidden tool button still works
    EXPECT_FALSE(Form->LoadingPlasmaFill());
    // An accepted plasma is 256 x 256 and stored at 24 bits with fill style Graphic. Unlike a file
    // load, it keeps shape and bevel.
    EXPECT_EQ(Form->ButtonBase().Image().Width(), 256);
    EXPECT_EQ(Form->ButtonBase().Image().Height(), 256);
    EXPECT_EQ(BmpBits(Base("Btn_Fill_Image")->Text()), 24);
    EXPECT_EQ(Base("Btn_Fill_Style")->TextString(), "Graphic");
    EXPECT_EQ(Base("Btn_Shape")->TextString(), "Ellipse");
    EXPECT_EQ(Base("Btn_Bevel_LightingDirection")->TextString(), "Upper Left");
    // No temporary file is left beside the program or in the settings folder, so the fill is
    // passed in memory.
    EXPECT_FALSE(QFile::exists(ProgramFolder() + "tmp.bmp"));
    EXPECT_FALSE(QFile::exists(SettingsFile("tmp.bmp")));
}

// The options window's "&Load Image" fills the base, even while an image object is selected.
TEST_F(PictureSourcesTest, OptionsWindowLoadImageFillsTheBase)
{
    TImage *image = AddImage(3, 3);
    ASSERT_TRUE(image);
    Form->SelectObject(image);
    const QString file = PictureFile("fill.png", 9, 7, Qt::green, QImage::Format_RGB888);
    OnDialog = [&](QDialog &dialog) {
        static_cast<QFileDialog &>(dialog).selectFile(file);
        return int(QDialog::Accepted);
    };
    // Refuses the flatten question, so only the fill changes.
    Answer = [](const QString &) { return QMessageBox::No; };
    TObjectOptionsForm *options = Form->Forms.ObjectOptionsForm;
    ASSERT_TRUE(options);
    Form->SetTemplateModified(false);
    options->LoadImageBtn->click();
    EXPECT_EQ(Form->ButtonBase().Image().Width(), 9);
    EXPECT_EQ(Form->ButtonBase().Image().Height(), 7);
    QImage row;
    ASSERT_TRUE(row.loadFromData(Base("Btn_Fill_Image")->Text(), "BMP"));
    EXPECT_EQ(row.size(), QSize(9, 7));
    // The options window's preview of the base image follows the new picture too.
    EXPECT_EQ(options->CurrentButtonImage->Bitmap().Width(), 9);
    EXPECT_EQ(image->Width(), 3) << "the selected image keeps its picture";
    EXPECT_TRUE(Form->TemplateModified());
}

// A picture loaded into the base sets its shape and bevel rows: the Banner Options page shows them,
// and its next change writes them, not what the page showed before.
TEST_F(PictureSourcesTest, BannerOptionsShowTheRowsALoadedPictureSetAndWriteThemBack)
{
    if (Form->Action("AdvancedModeMenu")->isChecked())
        Form->Action("AdvancedModeMenu")->trigger();
    TObjectOptionsForm *options = Form->Forms.ObjectOptionsForm;
    ASSERT_TRUE(options);
    // A click on the base in simple mode opens the options window on its button sheet.
    Form->ButtonBaseMouseUp();
    ASSERT_TRUE(options->isVisible());
    ASSERT_EQ(options->ObjectPC->currentWidget(), options->ButtonSheet);
    // Setting the combos writes the base rows at once, as the next two checks show.
    options->Btn_Shape_CBx->setCurrentText("Dog Ears");
    options->Btn_BevelDirection_Cbx->setCurrentText("Upper Left");
    ASSERT_EQ(Base("Btn_Shape")->TextString(), "Dog Ears");
    ASSERT_EQ(Base("Btn_Bevel_LightingDirection")->TextString(), "Upper Left");

    const QString file = PictureFile("fill.png", 9, 7, Qt::green, QImage::Format_RGB888);
    OnDialog = [&](QDialog &dialog) {
        static_cast<QFileDialog &>(dialog).selectFile(file);
        return int(QDialog::Accepted);
    };
    options->LoadImageBtn->click();
    // The file load reset the rows to Rectangle with no bevel, and the combos now show that.
    EXPECT_EQ(options->Btn_Shape_CBx->currentText(), "Rectangle");
    EXPECT_EQ(options->Btn_BevelDirection_Cbx->currentText(), "None");
    EXPECT_EQ(options->windowTitle(), "Banner Options");

    // After this change, shape and bevel still read Rectangle and None, not the Dog Ears and Upper
    // Left that the page showed earlier.
    options->Btn_ShadowDirection_Cbx->setCurrentText("Upper Left");
    EXPECT_EQ(Base("Btn_Shadow_Direction")->TextString(), "Upper Left");
    EXPECT_EQ(Base("Btn_Shape")->TextString(), "Rectangle");
    EXPECT_EQ(Base("Btn_Bevel_LightingDirection")->TextString(), "None");
}

// The status bar and the Size & Location window show the size a picture gave the selection.
TEST_F(PictureSourcesTest, SizeReadoutsFollowAPictureTakenByTheSelection)
{
    TObjectPositionForm *position = Form->Forms.ObjectPositionForm;
    ASSERT_TRUE(position);
    // Checks the Size & Location spin boxes and the end of status panel 1, which reads " / WxH".
    auto shows = [&](int w, int h) {
        EXPECT_EQ(position->WidthSE()->value(), w);
        EXPECT_EQ(position->HeightSE()->value(), h);
        EXPECT_TRUE(Form->myStatusBar1()->PanelText(1).endsWith(QStringLiteral(" / %1x%2").arg(w).arg(h)))
            << Form->myStatusBar1()->PanelText(1).toStdString();
    };
    // The base, flattened to a pasted picture.
    Form->ButtonBaseMouseUp();
    // Yes flattens the selected base to the 30 x 20 picture.
    Answer = [](const QString &) { return int(QMessageBox::Yes); };
    Form->PreloadedImage() = TBitmap(30, 20);
    Form->LoadImageFromPreloadedImage(Form->ButtonBase());
    ASSERT_EQ(Form->ButtonBase().Width(), 30);
    shows(30, 20);
    // With nothing selected the status bar shows the base's new size, not an older geometry.
    Form->BackgroundScrollBoxClick();
    ASSERT_EQ(Form->TextSizerControl(), nullptr);
    // A Solid fill makes the picture ask again. Answer still says Yes, so the base becomes 24 x
    // 16.
    SetBase("Btn_Fill_Style", "Solid");
    Form->PreloadedImage() = TBitmap(24, 16);
    Form->LoadImageFromPreloadedImage(Form->ButtonBase());
    ASSERT_EQ(Form->ButtonBase().Width(), 24);
    // With nothing selected, the panel reads position 0:0 and the base's new size.
    EXPECT_EQ(Form->myStatusBar1()->PanelText(1), "0:0 / 24x16");

    // An image object, given a file.
    TImage *image = AddImage(3, 3);
    ASSERT_TRUE(image);
    Form->SelectObject(image);
    // Selecting the new object shows its 3 x 3 size; loading a 9 x 7 file then updates both
    // readouts.
    shows(3, 3);
    ASSERT_TRUE(Form->LoadImageFromDrive(*image, PictureFile("new.png", 9, 7, Qt::red, QImage::Format_RGB888)));
    shows(9, 7);
}
