/*
 * Tests the pixel editor dialog reached from the main form by checking its pictures pixel by pixel
 * against what ImageMagick's convert makes of the same 16 x 16 source. The fixture puts that
 * source into an image object and saves it as a PNG reference. Edit installs an OnDialog hook,
 * then calls BeginEditSelectedImage; the hook drives any resize form with the shared ResizeTo size
 * and runs the test's callback inside the editor. Other tests check that writing back reaches the
 * design rows and objects, and which objects and commands open the editor.
 */
#include "main_form_fixture.h"

#include "editor/pixel_editor_form.h"
#include "editor/resize_form.h"
#include "model/design.h"
#include "model/frame_objects.h"
#include "platform/control_surface.h"
#include "platform/image.h"
#include "platform/picture_reader.h"
#include "render/many_shape.h"
#include "widgets/color_combo_box.h"
#include "widgets/graphic_host.h"
#include "widgets/pictor_view.h"

#include <algorithm>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// A relative path, so samples land under the working directory and stay there after the run for
// inspection.
const char *const SampleFolder = "pixel_editor_samples";
// Every ImageMagick comparison depends on convert being installed at this fixed path.
const char *const ImageMagick = "/usr/bin/convert";

// 16 x 16 with no symmetry: no two pixels alike, so any turn or mirror shows.
TBitmap Source()
{
    // Red is x*16+y, which differs for every pixel because y < 16, so no two pixels match; all
    // channels stay in 0..255 (red peaks at 255 at (15,15), blue bottoms out at 105 there).
    TBitmap b(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            b.SetPixel(x, y, RGB(x * 16 + y, y * 15 + 7, 255 - x * 9 - y));
    return b;
}

QString Sample(const QString &name)
{
    // Called before every path so the folder exists whichever sample is written first.
    QDir().mkpath(SampleFolder);
    return QDir(SampleFolder).absoluteFilePath(name);
}

// What ImageMagick makes of the source with the given arguments.
QImage ImageMagickFrom(const QString &source, const QStringList &arguments)
{
    // The temporary folder is deleted on return, which is safe because the PNG is read into a
    // QImage before that.
    QTemporaryDir dir;
    const QString out = dir.filePath("expected.png");
    QProcess convert;
    // The PNG24: prefix makes ImageMagick write plain 24-bit RGB rather than a format of its own
    // choosing.
    convert.start(ImageMagick, QStringList{source} + arguments + QStringList{"PNG24:" + out});
    // On a timeout or error this returns a null image, so the size check in ExpectSamePixels fails
    // as well.
    if (!convert.waitForFinished(30000) || convert.exitCode() != 0) {
        ADD_FAILURE() << "convert failed: " << convert.readAllStandardError().toStdString();
        return {};
    }
    // Both sides are brought to RGB32 so pixel() compares the same 0xffRRGGBB values.
    return QImage(out).convertToFormat(QImage::Format_RGB32);
}

void ExpectSamePixels(const QImage &ours, const QImage &theirs, const QString &what)
{
    // A size mismatch ends only this helper; the calling test carries on.
    ASSERT_EQ(ours.size(), theirs.size()) << what.toStdString();
    for (int y = 0; y < ours.height(); ++y)
        for (int x = 0; x < ours.width(); ++x)
            if (ours.pixel(x, y) != theirs.pixel(x, y)) {
                // Only the first differing pixel is reported, so one bad picture gives a single
                // failure.
                ADD_FAILURE() << what.toStdString() << ": pixel " << x << "," << y << " differs";
                return;
            }
}

class PixelEditorAppTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        // Every question a message box asks is answered Yes, so nothing waits on the user.
        Answer = [](const QString &) { return QMessageBox::Yes; };
        Start();
        // The preloaded bitmap is what AddImageToCurrentFrame puts into the new object.
        Form->PreloadedImage() = Source();
        Form->AddImageToCurrentFrame(1, true, Name);
        Image = Form->CanvasSurface().FindComponentAs<TImage>(Name);
        ASSERT_TRUE(Image);
        Form->SelectObject(Image);
        // Cleared so each test can tell whether its own editing marked the design changed.
        Form->SetTemplateModified(false);
        // The reference that every ImageMagick call reads.
        ASSERT_TRUE(Source().ToImage().save(Sample("pixel_editor_source.png")));
    }

    // Opens the editor on the selection and runs Edit in it; false when no editor opened.
    bool Edit(const std::function<void(TPixelEditorForm &)> &edit)
    {
        bool opened = false;
        // The hook runs while BeginEditSelectedImage is still on the stack, so opened and ResizeTo
        // are read and written synchronously.
        OnDialog = [&](QDialog &dialog) {
            if (auto *resize = qobject_cast<TResizeForm *>(&dialog)) {
                // The ratio is unchecked first so the width and height typed below, such as 32 x
                // 64 from a 16 x 16 picture, are both kept as entered.
                resize->RespectRatio()->setChecked(false);
                resize->ImageWidthEdit()->setText(QString::number(ResizeTo.width()));
                resize->ImageHeightEdit()->setText(QString::number(ResizeTo.height()));
                resize->OkBtnClick();
                // Passing the resize form's own result back lets the editor see the resize as
                // accepted.
                return resize->result();
            }
            auto *editor = qobject_cast<TPixelEditorForm *>(&dialog);
            if (!editor)
                return 0;
            opened = true;
            editor->FormShow();
            edit(*editor);
            // The editor is closed with result 0 once the callback has run.
            return 0;
        };
        Form->BeginEditSelectedImage();
        // Reset so dialogs raised later in the test are not driven by this hook.
        OnDialog = nullptr;
        return opened;
    }

    QString Name;
    TImage *Image = nullptr;
    // Set by the callbacks just before ResizeClick and read by the hook when the resize form
    // appears.
    QSize ResizeTo;
};

TEST_F(PixelEditorAppTest, PictureOperationsAsImageMagickMakesThem)
{
    struct Case
    {
        const char *Sample;
        std::function<void(TPixelEditorForm &)> Edit;
        QStringList Arguments;
    };
    // The canvas case expects the added area to take the colour of the bottom-left pixel (0,15):
    // red 15, green 15*15+7 = 232, blue 255-15 = 240.
    const QString corner = QStringLiteral("rgb(%1,%2,%3)")
                               .arg(GetRValue(Source().GetPixel(0, 15)))
                               .arg(GetGValue(Source().GetPixel(0, 15)))
                               .arg(GetBValue(Source().GetPixel(0, 15)));
    const std::vector<Case> cases = {
        // The turns are counter-clockwise, as angles are counted.
        {"rotate90", [](TPixelEditorForm &e) { e.RotateClick(90); }, {"-rotate", "-90"}},
        {"rotate180", [](TPixelEditorForm &e) { e.RotateClick(180); }, {"-rotate", "180"}},
        {"rotate270", [](TPixelEditorForm &e) { e.RotateClick(270); }, {"-rotate", "90"}},
        {"flip_h", [](TPixelEditorForm &e) { e.FlipClick(0); }, {"-flop"}},
        {"flip_v", [](TPixelEditorForm &e) { e.FlipClick(1); }, {"-flip"}},
        {"resize",
         [this](TPixelEditorForm &e) {
             // ImageMagick's -sample with "!" ignores the aspect ratio and scales by nearest
             // neighbour, matching 32x64 here.
             ResizeTo = QSize(32, 64);
             e.ResizeClick(e.PopupItem("ResizeImagePop"));
         },
         {"-sample", "32x64!"}},
        {"canvas",
         [this](TPixelEditorForm &e) {
             ResizeTo = QSize(20, 12);
             e.ResizeClick(e.PopupItem("ResizeCanvasPop"));
         },
         {"-background", corner, "-gravity", "NorthWest", "-extent", "20x12"}},
        {"crop",
         [](TPixelEditorForm &e) {
             // Columns 3..10, rows 2..8, dragged with the rectangle tool.
             e.Button("SelectPixelBtn")->click();
             TPictorView &view = *e.PixelEditorEn();
             // z is the client width of one bitmap pixel, and the +1 offsets land inside a pixel's
             // cell rather than on its edge.
             const int z = view.BitmapToClientX(1);
             QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(3 * z + 1, 2 * z + 1));
             QTest::mouseMove(&view, QPoint(10 * z + 1, 8 * z + 1));
             QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(10 * z + 1, 8 * z + 1));
             e.CropClick();
         },
         {"-crop", "8x7+3+2", "+repage"}},
        {"undo",
         [](TPixelEditorForm &e) {
             e.FlipClick(0);
             TPictorView &view = *e.PixelEditorEn();
             const int z = view.BitmapToClientX(1);
             QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(z + 1, z + 1));
             QTest::mouseMove(&view, QPoint(5 * z + 1, z + 1));
             // A zero delay sends the second move at once, so the stroke covers (1,1) to (5,1) to
             // (5,9).
             QTest::mouseMove(&view, QPoint(5 * z + 1, 9 * z + 1), 0);
             QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(5 * z + 1, 9 * z + 1));
             e.Button("PixelUndoBtn")->click();
             // Two undos take back both the stroke and the flip, so the empty argument list
             // expects the untouched source.
             e.Button("PixelUndoBtn")->click();
         },
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Sample);
        const QString file = Sample(QStringLiteral("pixel_editor_%1.png").arg(c.Sample));
        // The old sample is removed so a file left from an earlier run cannot pass the comparison.
        QFile::remove(file);
        ASSERT_TRUE(Edit([&](TPixelEditorForm &editor) {
            c.Edit(editor);
            // This ASSERT leaves only the lambda; the failure is still recorded and the comparison
            // below then fails on a missing file.
            ASSERT_TRUE(editor.PixelEditorEn()->Bitmap().ToImage().save(file));
        }));
        ExpectSamePixels(QImage(file).convertToFormat(QImage::Format_RGB32),
                         ImageMagickFrom(Sample("pixel_editor_source.png"), c.Arguments), c.Sample);
    }
    // The editor worked on copies: nothing reached the design.
    EXPECT_FALSE(Form->TemplateModified());
    // Every case above ran on the editor's copy, so the object still has the 16 pixel width.
    EXPECT_EQ(Image->Picture().Width(), 16);
}

TEST_F(PixelEditorAppTest, UpdatePictureInFrameWritesTheObjectsRowAndStaysOpen)
{
    const QString row = RowNameFromControlName(Name) + "_Image";
    bool stillOpen = false;
    ASSERT_TRUE(Edit([&](TPixelEditorForm &editor) {
        editor.LeftMBColor()->SetSelected(clRed);
        TPictorView &view = *editor.PixelEditorEn();
        const int z = view.BitmapToClientX(1);
        // With the +3 offset the press falls inside pixel (2,3) whenever a pixel spans more than
        // three client units.
        editor.PixelEditorEnMouseDown(Qt::LeftButton, 2 * z + 3, 3 * z + 3);
        editor.PixelEditorEnMouseUp();
        editor.Button("RefreshPixelImageBtn")->click();
        // Result 0 after the refresh means write-back did not close the dialog.
        stillOpen = editor.result() == 0;
        // Written back again after a resize, the object takes the new size.
        ResizeTo = QSize(20, 12);
        // This resize is never written back, so the object keeps width 16 below.
        editor.ResizeClick(editor.PopupItem("ResizeCanvasPop"));
    }));
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(Form->TemplateModified());
    const QByteArray bytes = Form->Design().FindRow(row)->Text();
    QFile out(Sample("pixel_editor_row.bmp"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    // At least 30 bytes are needed before byte 28 is read: the 14-byte file header plus 14 bytes
    // of the info header reach the bits-per-pixel field.
    ASSERT_GE(bytes.size(), 30);
    EXPECT_EQ(bytes.left(2), QByteArray("BM"));
    EXPECT_EQ(uint8_t(bytes[28]), 24) << "a 24-bit BMP";
    // The expected picture is the source with red drawn only at (2,3).
    ExpectSamePixels(QImage(out.fileName()).convertToFormat(QImage::Format_RGB32),
                     ImageMagickFrom(Sample("pixel_editor_source.png"), {"-fill", "red", "-draw", "point 2,3"}),
                     "row");
    EXPECT_EQ(Image->Picture().GetPixel(2, 3), clRed);
    EXPECT_EQ(Image->Width(), 16);

    // The second write-back takes the resized picture and its size.
    Form->SetTemplateModified(false);
    ASSERT_TRUE(Edit([&](TPixelEditorForm &editor) {
        ResizeTo = QSize(20, 12);
        editor.ResizeClick(editor.PopupItem("ResizeCanvasPop"));
        editor.RefreshPixelImageBtnClick();
    }));
    EXPECT_EQ(Image->Width(), 20);
    EXPECT_EQ(Image->Height(), 12);
    EXPECT_TRUE(Form->TemplateModified());
}

TEST_F(PixelEditorAppTest, TheBasesFillPictureAndNothingElse)
{
    TPropGridModel &base = *Form->Design().BaseGrid();
    // Kept so the check below can confirm that editing the fill leaves the base's width row as it
    // was.
    const QByteArray width = base.RowByName("Btn_Width")->Text();
    TManyShape &button = Form->ButtonBase();

    // A gradient base opens nothing.
    base.RowByName("Btn_Fill_Style")->SetText("Gradient");
    Form->FormatButtonBase(false);
    Form->SelectObject(&button);
    // The empty callback never runs; only whether any editor opened is checked.
    EXPECT_FALSE(Edit([](TPixelEditorForm &) {}));

    base.RowByName("Btn_Fill_Style")->SetText("Graphic");
    base.RowByName("Btn_Fill_Image")->SetText(PictureRowBytes(Source().ToImage()));
    Form->FormatButtonBase(false);
    ASSERT_EQ(button.SurfaceType(), TSurfaceType::stBrushImage);
    Form->SetTemplateModified(false);
    ASSERT_TRUE(Edit([&](TPixelEditorForm &editor) {
        EXPECT_EQ(editor.PixelEditorEn()->Bitmap().Width(), 16);
        ResizeTo = QSize(20, 12);
        editor.ResizeClick(editor.PopupItem("ResizeCanvasPop"));
        editor.RefreshPixelImageBtnClick();
    }));
    EXPECT_EQ(button.Image().Width(), 20);
    EXPECT_EQ(button.Width(), 20);
    EXPECT_EQ(button.Height(), 12);
    // The button takes the picture's 20 x 12 size, while the Btn_Width row keeps its stored value.
    EXPECT_EQ(base.RowByName("Btn_Width")->Text(), width) << "the size rows stay";
    const QImage row = QImage::fromData(base.RowByName("Btn_Fill_Image")->Text(), "BMP");
    EXPECT_EQ(row.size(), QSize(20, 12));
    EXPECT_TRUE(Form->TemplateModified());

    // A double click on the base opens the editor; so do the commands on an image object.
    QStringList opened;
    // From here on each dialog is only recorded by class name and closed with 0.
    OnDialog = [&](QDialog &dialog) {
        opened << dialog.metaObject()->className();
        return 0;
    };
    // The next formatting gives the base its own size back.
    Form->FormatButtonBase(false);
    EXPECT_EQ(QByteArray::number(button.Width()), width);
    // A place where the base lies uppermost.
    QPoint onBase(-1, -1);
    // The scan stops at the first point where the button is the topmost control, since onBase.x()
    // becomes non-negative there.
    for (int y = button.Top(); y < button.Top() + button.Height() && onBase.x() < 0; ++y)
        for (int x = button.Left(); x < button.Left() + button.Width() && onBase.x() < 0; ++x)
            if (Form->CanvasSurface().ControlAt(x, y) == &button)
                onBase = QPoint(x, y);
    ASSERT_GE(onBase.x(), 0);
    QTest::mouseDClick(Form->BackgroundScrollBox(), Qt::LeftButton, {}, onBase);
    Form->SelectObject(Image);
    // Action enablement is refreshed after the selection change so the three commands can be
    // checked as enabled.
    Form->SetEnabledStatus();
    for (const char *command : {"EditImageBtn", "EditImageMenu", "EditImageObjPop"}) {
        QAction *action = Form->findChild<QAction *>(command);
        ASSERT_TRUE(action) << command;
        EXPECT_TRUE(action->isEnabled()) << command;
        action->trigger();
    }
    // Four editors are expected: one from the double click and one from each of the three
    // commands.
    EXPECT_EQ(opened, QStringList(4, "TPixelEditorForm"));
    // The object pop-up offers "Edit Image..." right after "Load Picture...".
    const QList<QAction *> items = Form->findChild<QMenu *>("ObjectPopup")->actions();
    const auto at = [&](const char *name) {
        return std::find_if(items.begin(), items.end(), [&](QAction *a) { return a->objectName() == name; });
    };
    ASSERT_NE(at("LoadPictureObjPop"), items.end());
    // Adjacency is checked by position in the menu's action list, not by the text shown.
    EXPECT_EQ(at("EditImageObjPop"), at("LoadPictureObjPop") + 1);
}

} // namespace
