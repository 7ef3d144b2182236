/*
 * Tests of the main form's animation features: building the preview with its thumbnails, refusing
 * re-entry while a build runs, GIF export with its overwrite question and default name, the global
 * and per-frame option dialogs writing grid rows, and picking the transparent colour from the
 * preview. SetUp starts the form with two extra frames, so each test begins with four pages and no
 * messages. The exported GIFs are checked with the external gifsicle and ImageMagick convert
 * tools, and some are kept in folders beside the test executable.
 */
#include "main_form_fixture.h"

#include "animation/gui/animation_forms.h"
#include "model/frame_objects.h"
#include "platform/control_surface.h"
#include "platform/image.h"
#include "render/many_shape.h"
#include "widgets/graphic_host.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

namespace {

class AnimationTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        // Every question is answered Yes so prompts during setup and the tests go through; tests
        // that need another answer replace Answer.
        Answer = [](const QString &) { return QMessageBox::Yes; };
        Start();
        Form->AddFrame(false);
        Form->AddFrame(false); // pages: base, frames 1 to 3
        // Cleared so the tests see only the messages raised by their own steps.
        Messages.clear();
    }
    // Counts the tabs of PageControl1, which is 4 right after SetUp.
    int Pages() const { return Form->PageControl1()->count(); }
    // Object names of AnimatedCells' children in child order; tests compare them with lists such
    // as FrameImage1 to FrameImage3.
    QStringList Thumbnails() const
    {
        QStringList names;
        for (QObject *child : Form->AnimatedCells()->children())
            names << child->objectName();
        return names;
    }
    // HasAnimationProperites fills group with the prefix of the page grid's animation rows, and
    // suffix picks one row, e.g. "_DelaySpeed".
    QString RowText(int page, const QString &suffix)
    {
        QString group;
        HasAnimationProperites(Form->Design().Grid(page), group);
        return QString::fromUtf8(Form->Design().Grid(page)->RowByName(group + suffix)->Text());
    }
    // The animations kept for anyone to play with other programs.
    static QString Samples()
    {
        // mkpath creates the folder when it is missing and keeps it, so the files stay after the
        // test.
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/animation_samples");
        QDir().mkpath(dir);
        return dir + '/';
    }
    static QString Exports()
    {
        // Same as Samples, but for files the tests remove, overwrite or truncate.
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/animation_exports");
        QDir().mkpath(dir);
        return dir + '/';
    }
};

} // namespace

TEST_F(AnimationTest, BuildShowsTheAnimationAndAThumbnailPerPage)
{
    ASSERT_EQ(Pages(), 4);
    EXPECT_EQ(Form->StartingFrameIndex()->maximum(), 3); // follows the frame commands
    // The page chosen before the build must still be active afterwards.
    Form->PageControl1()->setCurrentIndex(2);
    Form->DoAnimationBtn()->click();
    ASSERT_NE(Form->ImageAnimate()->Picture(), nullptr);
    // At least two frames, one per page shown.
    EXPECT_GE(Form->ImageAnimate()->Picture()->Count(), 2);
    EXPECT_EQ(Thumbnails(), (QStringList{"FrameImage1", "FrameImage2", "FrameImage3"}));
    EXPECT_EQ(Form->ActivePageIndex(), 2);
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();

    // A thumbnail click while the animation page shows: its page, on the edit page.
    Form->PreviewNotebook()->setCurrentIndex(2);
    auto *third = Form->AnimatedCells()->findChild<TFrameThumbnail *>("FrameImage3");
    ASSERT_NE(third, nullptr);
    // The thumbnail is clicked with its own Tag, which leads to page 3 and the edit tab.
    third->OnClick(third->Tag);
    EXPECT_EQ(Form->ActivePageIndex(), 3);
    EXPECT_EQ(Form->PreviewNotebook()->currentIndex(), 0);

    // Releasing the button clears the preview; a new build replaces the thumbnails.
    Form->DoAnimationBtn()->click();
    EXPECT_EQ(Form->ImageAnimate()->Picture(), nullptr);
    // Starting at frame 3 limits the build to that frame, hence one thumbnail.
    Form->StartingFrameIndex()->setValue(3);
    Form->DoAnimationBtn()->click();
    EXPECT_EQ(Thumbnails(), QStringList{"FrameImage3"});
}

TEST_F(AnimationTest, TheBuildCannotBeEnteredAgainWhileItRuns)
{
    // Posted before the build, run when it lets events through.
    bool ran = false;
    // The lambda is posted with a zero delay, so it runs only while the build below processes
    // events. The nested build, frame delete, close and export inside it must all be refused,
    // which the checks after the build confirm: still 4 pages, visible, 3 thumbnails.
    QTimer::singleShot(0, Form.get(), [&] {
        ran = true;
        ASSERT_TRUE(Form->AnimationBuilding());
        Form->DoAnimation();
        Form->PageControl1()->setCurrentIndex(3);
        Form->DeleteFramePopClick();
        Form->close();
        Form->ExportAnimationasMenuClick();
    });
    Form->DoAnimation();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(Form->AnimationBuilding());
    EXPECT_EQ(Pages(), 4);
    EXPECT_TRUE(Form->isVisible());
    EXPECT_EQ(Thumbnails().size(), 3);
    ASSERT_NE(Form->ImageAnimate()->Picture(), nullptr);
}

TEST_F(AnimationTest, ExportWritesAGifAndAsksBeforeReplacingAnotherFile)
{
    // The dialog returns a .png name, but the export writes the .gif beside it and never the name
    // chosen.
    const QString chosen = Exports() + QStringLiteral("exported.png");
    const QString gif = Exports() + QStringLiteral("exported.gif");
    QFile::remove(gif);
    Form->AnimationSaveDialog = [&](const QString &start) {
        EXPECT_TRUE(start.endsWith(QStringLiteral("default.gif"))) << start.toStdString();
        return chosen;
    };
    Form->ExportAnimationasMenuClick(); // builds first: the preview was empty
    ASSERT_TRUE(QFile::exists(gif));
    EXPECT_FALSE(QFile::exists(chosen));
    TGIFImage reread;
    reread.LoadFromFile(gif);
    EXPECT_GE(reread.Count(), 2);
    EXPECT_TRUE(Messages.isEmpty());

    // Truncated to 10 bytes so a rewrite shows up as a larger size.
    QFile::resize(gif, 10);
    // No keeps the 10-byte file; the Yes that follows rewrites it.
    Answer = [](const QString &) { return QMessageBox::No; };
    Form->ExportAnimationasMenuClick();
    EXPECT_EQ(Messages, QStringList{"File exists, overwrite?"});
    EXPECT_EQ(QFileInfo(gif).size(), 10);
    Answer = [](const QString &) { return QMessageBox::Yes; };
    Form->ExportAnimationasMenuClick();
    EXPECT_GT(QFileInfo(gif).size(), 10);
}

TEST_F(AnimationTest, AProjectNeverSavedExportsToDefaultGifInTheExportFolder)
{
    QTemporaryDir exports;
    ASSERT_TRUE(exports.isValid());
    ASSERT_NE(Form->Forms.TemplateForm, nullptr);
    QString offered;
    Form->AnimationSaveDialog = [&](const QString &start) {
        offered = start;
        // An empty name cancels the export.
        return QString();
    };
    // With or without a trailing slash the offered name is the same, e.g. both "<dir>/" and
    // "<dir>" give "<dir>/default.gif".
    for (const QString &folder : {exports.path() + '/', exports.path()}) {
        Form->Forms.TemplateForm->ImagePath()->setText(folder);
        Form->ExportAnimationasMenuClick();
        EXPECT_EQ(offered.toStdString(), (exports.path() + QStringLiteral("/default.gif")).toStdString());
    }
    EXPECT_EQ(Form->ImageAnimate()->Picture(), nullptr); // nothing built for a cancelled export
}

TEST_F(AnimationTest, GlobalOptionsWriteTheCheckedFramesRows)
{
    // Frame 2 loses its group's rows by having none: take a frame without a group.
    Form->PageControl1()->setCurrentIndex(1);
    OnDialog = [](QDialog &dialog) {
        auto &form = dynamic_cast<TGlobalAnimForm &>(dialog);
        EXPECT_EQ(form.FrameLB->count(), 3);
        EXPECT_EQ(form.AnimationSpeedSP->value(), 20);
        EXPECT_EQ(form.ReplaceModeCBx->currentText(), QStringLiteral("Previous"));
        // Item 0 is frame 1; unchecked, its rows stay as they were.
        form.FrameLB->item(0)->setCheckState(Qt::Unchecked);
        form.AnimationSpeedSP->setValue(35);
        // Index 2 gives "With Background Color" in the row of each checked frame.
        form.ReplaceModeCBx->setCurrentIndex(2);
        return int(QDialog::Accepted);
    };
    const QString before = RowText(1, "_DelaySpeed");
    Form->GlobalAnimationOptionsPopClick();
    EXPECT_EQ(RowText(1, "_DelaySpeed"), before);
    EXPECT_EQ(RowText(2, "_DelaySpeed"), QStringLiteral("35"));
    EXPECT_EQ(RowText(3, "_ReplaceMode"), QStringLiteral("With Background Color"));

    Form->PageControl1()->setCurrentIndex(2);
    // The per-frame dialog opens with the values the global dialog wrote for frame 2; index 0
    // writes "Do Not Remove".
    OnDialog = [](QDialog &dialog) {
        auto &form = dynamic_cast<TAnimationOptionsForm &>(dialog);
        EXPECT_EQ(form.DelaySpeed_SE->value(), 35);
        EXPECT_EQ(form.ReplaceMode_Cbx->currentIndex(), 2);
        form.DelaySpeed_SE->setValue(7);
        form.ReplaceMode_Cbx->setCurrentIndex(0);
        return int(QDialog::Accepted);
    };
    Form->FrameAnimationOptions1Click();
    EXPECT_EQ(RowText(2, "_DelaySpeed"), QStringLiteral("7"));
    EXPECT_EQ(RowText(2, "_ReplaceMode"), QStringLiteral("Do Not Remove"));
}

TEST_F(AnimationTest, DoubleClickTakesThePreviewsColourAsTransparentColour)
{
    Form->DoAnimationBtn()->click();
    ASSERT_NE(Form->ImageAnimate()->Picture(), nullptr);
    Form->ImageAnimateDblClick();
    const QString text =
        QString::fromUtf8(Form->Design().BaseGrid()->RowByName("Btn_GIF_TransparencyColor")->Text());
    // The row's text must parse back to the colour the preview shows at (10, 10).
    EXPECT_EQ(StringToColor(text), TColor(Form->ImageAnimate()->ShownPixel(10, 10)));
}

namespace {

// A PNG of 60 x 40 with many colours (a hue sweep under a brightness ramp) and transparent corners,
// as a photo cut out of its background brings them.
QString ColourfulPng(const QString &dir)
{
    // Hue runs from 0 at x 0 to 354 at x 59 and brightness from 90 at y 0 to 246 at y 39; the four
    // 12 x 10 corners are fully transparent.
    QImage picture(60, 40, QImage::Format_ARGB32);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            const bool corner = (x < 12 || x >= 48) && (y < 10 || y >= 30);
            picture.setPixelColor(
                x, y, corner ? QColor(0, 0, 0, 0) : QColor::fromHsv(x * 6 % 360, 255, 90 + y * 4));
        }
    const QString file = dir + QStringLiteral("colourful.png");
    EXPECT_TRUE(picture.save(file));
    return file;
}

// The frames ImageMagick plays, as RGBA bytes one frame after another.
QByteArray Coalesced(const QString &gif)
{
    QProcess convert;
    // -coalesce renders each frame at full size as it is shown, and rgba:- writes it as raw 8-bit
    // RGBA to standard output.
    convert.start("/usr/bin/convert", {gif, "-coalesce", "-depth", "8", "rgba:-"});
    EXPECT_TRUE(convert.waitForFinished(60000));
    EXPECT_EQ(convert.exitCode(), 0);
    return convert.readAllStandardOutput();
}

} // namespace

TEST_F(AnimationTest, LaterFramesShowNoGroundWhateverColoursTheirObjectsBring)
{
    // Two frames with the default text; frame 2 also gets an image with many colours and
    // transparent corners, a line and a shape with its gradient.
    Form->PageControl1()->setCurrentIndex(3);
    // Removing frame 3 leaves the base and two frames.
    Form->DeleteFramePopClick();
    ASSERT_EQ(Pages(), 3);
    Form->GotoButtonFrame(2);
    QString name;
    // name receives the new image's component name, which is then used to look it up.
    Form->AddImageToCurrentFrame(2, false, name);
    auto *image = Form->BackgroundScrollBox()->Surface().FindComponentAs<TImage>(name);
    ASSERT_NE(image, nullptr);
    Form->LoadImageFromDrive(*image, ColourfulPng(Exports()));
    image->SetBounds(150, 10, image->Width(), image->Height());
    Form->AddLineToCurrentFrame(2, name);
    Form->AddShapeToCurrentFrame(2, name);
    Form->RefreshFrameMenuClick();
    // The rectangles of the visible objects, without the base; frame 1 must show through
    // everywhere outside them.
    std::vector<TRect> objects;
    for (TGraphicControl *control : Form->BackgroundScrollBox()->Surface().Controls())
        if (control->Visible() && control != &Form->ButtonBase())
            objects.push_back(control->BoundsRect());
    ASSERT_EQ(objects.size(), 4u); // its text too
    const int width = Form->ButtonBase().Width();
    const int height = Form->ButtonBase().Height();

    // Both with merging and cropping on and with both off.
    for (const bool optimize : {true, false}) {
        SCOPED_TRACE(optimize ? "merged and cropped" : "not optimized");
        Form->CheckBoxMerge()->setChecked(optimize);
        Form->CheckBoxCrop()->setChecked(optimize);
        const QString gif = Samples() + (optimize ? QStringLiteral("objects_optimized.gif")
                                                  : QStringLiteral("objects_plain.gif"));
        QFile::remove(gif);
        Form->ImageAnimate()->Clear();
        Form->AnimationSaveDialog = [&](const QString &) { return gif; };
        Form->ExportAnimationasMenuClick();
        ASSERT_TRUE(QFile::exists(gif));

        // Every frame after the first names a transparent colour.
        int exit = -1;
        QProcess gifsicle;
        gifsicle.start("/usr/bin/gifsicle", {"--info", gif});
        ASSERT_TRUE(gifsicle.waitForFinished(60000));
        // Splitting at "+ image #" leaves the header in element 0 and the first image in element
        // 1, so the loop checks the images from the second on.
        const QStringList images = QString::fromLatin1(gifsicle.readAllStandardOutput()).split("+ image #");
        exit = gifsicle.exitCode();
        ASSERT_EQ(exit, 0);
        ASSERT_GE(images.size(), 3); // the header and at least two images
        for (int i = 2; i < images.size(); ++i)
            EXPECT_TRUE(images[i].contains("transparent")) << images[i].toStdString();
        // Cropped, frame 2 keeps no more than the rectangle around its objects.
        if (optimize) {
            // The union of the object rectangles, the most a cropped frame may cover.
            TRect around = objects.front();
            for (const TRect &r : objects)
                around = Rect(std::min(around.Left, r.Left), std::min(around.Top, r.Top),
                              std::max(around.Right, r.Right), std::max(around.Bottom, r.Bottom));
            // The last image's text is taken to start with its number and then its size as WxH.
            const QStringList size = images.last().section(' ', 1, 1).split('x');
            ASSERT_EQ(size.size(), 2) << images.last().toStdString();
            EXPECT_LE(size[0].toInt(), std::min(around.Width(), width));
            EXPECT_LE(size[1].toInt(), std::min(around.Height(), height));
            EXPECT_LT(size[0].toInt() * size[1].toInt(), width * height);
        }

        const QByteArray frames = Coalesced(gif);
        // Bytes per coalesced frame, e.g. a 100 x 40 base gives 16000.
        const qsizetype frameBytes = qsizetype(width) * height * 4;
        ASSERT_GT(frameBytes, 0);
        ASSERT_EQ(frames.size() % frameBytes, 0);
        const auto *rgba = reinterpret_cast<const uint8_t *>(frames.constData());
        // Packs R, G and B into 0xRRGGBB and ignores alpha; pixel (2, 1) of frame 1 at width 100
        // starts at 16000 + 408.
        auto pixel = [&](qsizetype frame, int x, int y) {
            const uint8_t *p = rgba + frame * frameBytes + (qsizetype(y) * width + x) * 4;
            return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        };
        int magenta = 0;
        int differ = 0;
        // Frame 0 is the reference; magenta must appear in no later frame, and no pixel outside
        // the objects may differ from frame 0.
        for (qsizetype f = 1; f < frames.size() / frameBytes; ++f)
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    magenta += pixel(f, x, y) == 0xFF00FF;
                    // Frame 1 shows where frame 2 has no object.
                    const bool onObject = std::any_of(objects.begin(), objects.end(), [&](const TRect &r) {
                        return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
                    });
                    if (!onObject)
                        differ += pixel(f, x, y) != pixel(0, x, y);
                }
        EXPECT_EQ(magenta, 0);
        EXPECT_EQ(differ, 0);
    }
}

TEST_F(AnimationTest, NewAndOpenLeaveNoAnimationOfTheDesignBefore)
{
    QTemporaryDir dir;
    const QString project = dir.filePath("two-frames.ban");
    Form->PageControl1()->setCurrentIndex(3);
    Form->DeleteFramePopClick();
    // The saved project has the base and two frames; adding a frame afterwards makes the design in
    // the editor differ from it.
    ASSERT_TRUE(Form->SaveButtonToStream(project));
    Form->AddFrame(false);
    const auto buildAndReplace = [&](const std::function<void()> &replace) {
        Form->DoAnimationBtn()->click();
        ASSERT_TRUE(Form->DoAnimationBtn()->isChecked());
        ASSERT_NE(Form->ImageAnimate()->Picture(), nullptr);
        ASSERT_FALSE(Thumbnails().isEmpty());
        // The modified flag is cleared just before the replacing call.
        Form->SetTemplateModified(false);
        replace();
        EXPECT_EQ(Form->ImageAnimate()->Picture(), nullptr);
        EXPECT_FALSE(Form->DoAnimationBtn()->isChecked());
        EXPECT_TRUE(Thumbnails().isEmpty());
        // The options window's banner lists are the loaded base's.
        const auto *shape = Form->Design().BaseGrid()->RowByNameAs<TPropGridTextPickRow>("Btn_Shape");
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(Form->Forms.ObjectOptionsForm->ShapeItems(), shape->Items());
        // The gradient list must have the size the loaded base gives it.
        EXPECT_EQ(Form->Forms.ObjectOptionsForm->GradientItems().size(), 17);
    };
    buildAndReplace([&] { Form->New1Click(); });
    Form->AddFrame(false);
    Form->AddFrame(false);
    // Opening the saved project brings back its three pages.
    buildAndReplace([&] { Form->FileMenuHandlerOpen(project); });
    ASSERT_EQ(Pages(), 3);

    // The export builds the open design, not the one before.
    const QString gif = Samples() + QStringLiteral("after_open.gif");
    Form->AnimationSaveDialog = [&](const QString &) { return gif; };
    Form->ExportAnimationasMenuClick();
    // The export builds the opened design, so only its two frames have thumbnails.
    EXPECT_EQ(Thumbnails(), (QStringList{"FrameImage1", "FrameImage2"}));
    TGIFImage reread;
    reread.LoadFromFile(gif);
    // The GIF holds no more frames than the opened design's base and two frames.
    EXPECT_LE(reread.Count(), 3);
}
