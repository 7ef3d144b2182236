// The three commands that turn pictures into frames: the Object Animation Factory, the GIF
// Splitter and the hidden video import, on the real main form.

#include "main_form_fixture.h"

#include "animation/animation_fx.h"
#include "animation/gui/animate_object_form.h"
#include "animation/gui/frame_insertion.h"
#include "animation/gui/frame_splitter_form.h"
#include "animation/gui/frame_viewer.h"
#include "model/design.h"
#include "model/prop_grid_rows.h"
#include "platform/control_surface.h"
#include "platform/image.h"
#include "render/many_shape.h"
#include "widgets/graphic_host.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <stdexcept>

namespace {

// Gives the split-samples folder beside the test executable, with a trailing slash, creating it
// when absent; mkpath also succeeds when the folder already exists, so each run reuses and
// overwrites the same files.
QString SplitSamples()
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/split-samples");
    QDir().mkpath(dir);
    return dir + '/';
}

// Runs a command-line program and returns its standard output. The checks are non-fatal, so a
// program that times out after sixty seconds or exits non-zero still returns whatever it wrote;
// callers must check the size of what they get.
QByteArray RunTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString();
    return process.readAllStandardOutput();
}

// A picture whose pixels all differ, its lower-left pixel given.
TBitmap Picture(int w, int h, TColor lowerLeft)
{
    // Each pixel gets red x*9 and green y*13, cut to eight bits, with blue always 77; for example,
    // pixel (2, 3) is red 18, green 39.
    TBitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y, int32_t(RGB(uint8_t(x * 9), uint8_t(y * 13), 77)));
    // The lower-left pixel is set last, so it overrides the pattern; the factory tests expect
    // Prepare to take this pixel as the effect colour.
    b.SetPixel(0, h - 1, int32_t(lowerLeft));
    return b;
}

// Main-form fixture for frame-making commands: every message box is answered, and dialog and
// message records start empty.
class FrameGeneratorsTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        // Every message box is answered Ok, so no test waits on a modal box.
        Answer = [](const QString &) { return QMessageBox::Ok; };
        Start();
        // Cleared after start-up, so a later TemplateModified() of true can only come from the
        // command under test.
        Form->SetTemplateModified(false);
        Dialogs.clear(); // the tips at start
    }
    TControlSurface &Canvas() { return Form->BackgroundScrollBox()->Surface(); }
    // Counts every page, including one that is not a frame; a form with n frames has n + 1 pages,
    // as the tests' "1 + ..." sums show.
    int Pages() const { return Form->PageControl1()->count(); }
    // Gives the top-row names of a page's property grid, or an empty list when the page has no
    // grid.
    QStringList TopRows(int page) const
    {
        QStringList names;
        const TPropGridModel *grid = Form->Design().Grid(page);
        for (int i = 0; grid && i < grid->TopCount(); ++i)
            names << grid->TopRow(i)->Name();
        return names;
    }
    // Frames until there are n, then frame `active` shown.
    void Frames(int n, int active)
    {
        // Only adds frames and never removes any. The ASSERT below ends only this helper, not the
        // calling test.
        while (Pages() - 1 < n)
            Form->AddFrame(false);
        Form->SetActivePageIndex(active);
        ASSERT_EQ(Form->ActivePageIndex(), active);
    }
    // The image object's control of a frame's first top row named Button_Graphic_.
    TImage *ImageOf(int page)
    {
        // The image component is named like the graphic row with "Graphic" replaced by "Image";
        // for example, Button_Graphic_3 becomes Button_Image_3. The row is copied because replace
        // changes the string in place.
        for (const QString &row : TopRows(page))
            if (row.startsWith(QLatin1String("Button_Graphic_")))
                return Canvas().FindComponentAs<TImage>(QString(row).replace("Graphic", "Image"));
        return nullptr;
    }
    QString Row(const QString &name) const
    {
        const TPropGridTextRow *row = Form->Design().FindRow(name);
        return row ? row->TextString() : QStringLiteral("<none>");
    }
    // Answers the picture open dialog with that file.
    void ChooseFile(const QString &file, const std::function<int(QDialog &)> &other = {})
    {
        // Replaces any earlier handler. A file dialog gets the file selected and is accepted; any
        // other dialog goes to `other`, or is rejected when none is given.
        OnDialog = [file, other](QDialog &dialog) -> int {
            if (auto *files = qobject_cast<QFileDialog *>(&dialog)) {
                files->selectFile(file);
                return QDialog::Accepted;
            }
            return other ? other(dialog) : int(QDialog::Rejected);
        };
    }
};

} // namespace

TEST_F(FrameGeneratorsTest, FactoryControlsFollowTheOperation)
{
    TAnimateObjectForm form(*Form, Form.get());
    EXPECT_EQ(form.windowTitle(), "Object Animation Factory");
    // The factory offers 33 operations; the defaults checked below are those of the first one.
    EXPECT_EQ(form.OperationCBx->count(), 33);
    EXPECT_EQ(form.AnimationFX->Color(), clFuchsia);
    EXPECT_TRUE(form.AnimationFX->UseThread());
    EXPECT_EQ(form.AnimationFX->Modifier(), TAnimationModifier::amRight);
    EXPECT_FALSE(form.InsertAnimatedObjectsBtn->isEnabled());
    const auto edits = [&] {
        return QStringList{form.IntervalEdit->text(), form.StepsEdit->text(), form.DeltaEdit->text()};
    };
    EXPECT_EQ(edits(), QStringList({"10", "5", "1"}));

    // Choosing an operation fills the three edits with its values and passes them to the effect at
    // once, as the interval and delta checks show.
    form.OperationCBx->setCurrentIndex(10); // Mosaic
    EXPECT_EQ(edits(), QStringList({"75", "1", "8"}));
    EXPECT_TRUE(form.DeltaEdit->isEnabled());
    EXPECT_EQ(form.AnimationFX->Interval(), 75u);
    EXPECT_EQ(form.AnimationFX->Delta(), 8);
    form.OperationCBx->setCurrentIndex(32); // ZoomIn
    EXPECT_EQ(edits(), QStringList({"10", "10", "10"}));
    EXPECT_FALSE(form.DeltaEdit->isEnabled());
    EXPECT_FALSE(form.Label3->isEnabled());
    // isVisibleTo is used because the form is never shown; it tests visibility relative to the
    // form alone.
    EXPECT_FALSE(form.RGBOrderComboBox->isVisibleTo(&form));
    form.OperationCBx->setCurrentIndex(14); // Bands
    EXPECT_EQ(form.AnimationFX->Color(), TColor(0));
    form.OperationCBx->setCurrentIndex(16); // RGB
    EXPECT_TRUE(form.RGBOrderComboBox->isVisibleTo(&form));
    EXPECT_TRUE(form.RGBLabel->isVisibleTo(&form));
    EXPECT_EQ(form.IntervalEdit->text(), "1000");

    // Digits only, typed or pasted; a value past 2^31 - 1 changes nothing.
    form.IntervalEdit->setFocus();
    // Moves the cursor to the end without selecting, so the typed letter would append rather than
    // replace.
    form.IntervalEdit->end(false);
    QTest::keyClicks(form.IntervalEdit, "a");
    EXPECT_EQ(form.IntervalEdit->text(), "1000");
    // insert goes through the same validation as typing, so a mixed string is refused whole.
    form.IntervalEdit->insert(QStringLiteral("2x"));
    EXPECT_EQ(form.IntervalEdit->text(), "1000");
    // Eleven digits pass the digit filter but overflow the 32-bit range, so the effect keeps its
    // last accepted interval; an empty text also keeps it.
    form.IntervalEdit->setText(QStringLiteral("99999999999"));
    EXPECT_EQ(form.AnimationFX->Interval(), 1000u);
    form.IntervalEdit->setText(QString());
    EXPECT_EQ(form.AnimationFX->Interval(), 1000u);
    form.StepsEdit->setText(QStringLiteral("3"));
    EXPECT_EQ(form.AnimationFX->Steps(), 3);
}

TEST_F(FrameGeneratorsTest, TheFactoryStaysOnTheScreenAndScrollsALargePicture)
{
    struct Case
    {
        int Width, Height;
        bool Scrolls;
    };
    // A picture far larger than the view must scroll both ways, while a small one must not; the
    // dialog must stay on the screen in both cases.
    for (const Case &c : {Case{1400, 1100, true}, Case{24, 16, false}}) {
        SCOPED_TRACE(c.Width);
        TAnimateObjectForm form(*Form, Form.get());
        form.Prepare(true, 50, 50, 0, 0, Picture(c.Width, c.Height, 0x123456));
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        // availableGeometry leaves out panels and task bars, so the whole window frame must fit in
        // the usable area.
        const QRect available = form.screen()->availableGeometry();
        EXPECT_TRUE(available.contains(form.frameGeometry()))
            << form.frameGeometry().width() << "x" << form.frameGeometry().height();
        for (QPushButton *button : {form.ActivateButton, form.InsertAnimatedObjectsBtn, form.CloseButton}) {
            EXPECT_TRUE(button->isVisible()) << button->objectName().toStdString();
            // Each button's rectangle, mapped into the form's coordinates, must lie fully inside
            // the form, so none is cut off.
            EXPECT_TRUE(form.rect().contains(QRect(button->mapTo(&form, QPoint(0, 0)), button->size())))
                << button->objectName().toStdString();
        }
        // A scroll bar maximum above zero means that bar has range to scroll.
        EXPECT_EQ(form.AnimationView->horizontalScrollBar()->maximum() > 0, c.Scrolls);
        EXPECT_EQ(form.AnimationView->verticalScrollBar()->maximum() > 0, c.Scrolls);
        form.close();
    }
}

TEST_F(FrameGeneratorsTest, StopDropsTheCellsAndDisablesInsert)
{
    TAnimateObjectForm form(*Form, Form.get());
    form.Prepare(true, 50, 50, 0, 0, Picture(24, 16, 0x123456));
    form.OperationCBx->setCurrentIndex(9); // Fade: many frames
    // One step at a one-millisecond interval makes cells quickly, so the wait below is short.
    form.StepsEdit->setText(QStringLiteral("1"));
    form.IntervalEdit->setText(QStringLiteral("1"));
    form.ActivateButton->click();
    EXPECT_EQ(form.ActivateButton->text(), "Stop");
    EXPECT_FALSE(form.OperationCBx->isEnabled());
    QElapsedTimer timer;
    timer.start();
    // Pumps events for up to ten seconds until ScrollBoxTag reaches three; generation runs in a
    // thread, so cells only appear while events are processed.
    while (form.ScrollBoxTag < 3 && timer.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_GE(form.ScrollBoxTag, 3);
    TAnimatedCell *cell = form.Cell(1);
    ASSERT_TRUE(cell);
    // Cells sit side by side, each the picture's size, so cell 1 of a 24x16 picture starts at x =
    // 24.
    EXPECT_EQ(cell->geometry(), QRect(24, 0, 24, 16));
    EXPECT_TRUE(form.InsertAnimatedObjectsBtn->isEnabled());
    // The second click stops the run: the tag goes back to 0, the cells go away, insertion is
    // disabled and the operation can be chosen again.
    form.ActivateButton->click();
    EXPECT_EQ(form.ActivateButton->text(), "Generate");
    EXPECT_FALSE(form.AnimationFX->Active());
    EXPECT_EQ(form.ScrollBoxTag, 0);
    EXPECT_EQ(form.Cell(0), nullptr);
    EXPECT_FALSE(form.InsertAnimatedObjectsBtn->isEnabled());
    EXPECT_TRUE(form.OperationCBx->isEnabled());
}

TEST_F(FrameGeneratorsTest, SixCellsAfterFrameTwoOfFourBecomeFramesThreeToEight)
{
    // Four frames with frame 2 active; frame 3 is recorded so the test can find it again after the
    // new frames are inserted before it.
    Frames(4, 2);
    const QStringList before = TopRows(3);
    TAnimateObjectForm form(*Form, Form.get());
    const TColor background = 0x00AA33CC;
    form.Prepare(false, Form->ButtonBase().Height() - 5, Form->ButtonBase().Width() - 5, 3, 4,
                 Picture(20, 12, background));
    // Prepare took the picture's lower-left pixel as the effect colour.
    EXPECT_EQ(form.AnimationFX->Color(), background);
    form.ImageTopLocSE->setValue(2);
    form.ImageLeftLocSE->setValue(5);
    form.UseTransparencyCB->setChecked(true);
    // Six cells, as a run makes them, each a different picture.
    for (int n = 0; n < 6; ++n) {
        // Each pass stands for one generated frame. Pixel (10, 5) gets green n*20, so page p must
        // show green (p - 3)*20; page 5, for example, shows 40.
        form.AnimationFX->FrameBitmap() = Picture(20, 12, RGB(uint8_t(n), 0, 0));
        form.AnimationFX->FrameBitmap().SetPixel(10, 5, int32_t(RGB(200, uint8_t(n * 20), 0)));
        form.AnimationFXAfterFrame();
    }
    // Recorded so the test can check that inserting leaves the auto-add settings as they were.
    const bool animProp = Form->Settings().AutoAddAnimProp, text = Form->Settings().AutoAddTextObject;
    form.InsertAnimatedObjectsBtnClick();
    // 1 page that is not a frame, plus 4 old frames, plus 6 new ones gives 11 pages; the new
    // frames fill pages 3 to 8.
    EXPECT_EQ(Pages(), 1 + 4 + 6);
    EXPECT_EQ(Form->ActivePageIndex(), 2);
    EXPECT_EQ(Form->Settings().AutoAddAnimProp, animProp);
    EXPECT_EQ(Form->Settings().AutoAddTextObject, text);
    EXPECT_EQ(TopRows(9), before); // the old frame 3 follows the new ones
    for (int page = 3; page <= 8; ++page) {
        const QStringList rows = TopRows(page);
        ASSERT_EQ(rows.size(), 2) << page;
        EXPECT_TRUE(rows[0].startsWith("Button_Graphic_")) << rows[0].toStdString();
        EXPECT_TRUE(rows[1].startsWith("Animation_Properties_")) << rows[1].toStdString();
        TImage *image = ImageOf(page);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->Picture().PixelFormat(), TPixelFormat::pf24bit);
        // The lower-left pixel keeps the background colour given to Prepare, so transparency has
        // its key colour in every frame.
        EXPECT_EQ(image->Picture().GetPixel(0, 11), int32_t(background)) << page;
        EXPECT_EQ(image->Picture().GetPixel(10, 5), int32_t(RGB(200, uint8_t((page - 3) * 20), 0)));
        // The transparency box and the two location spin boxes reach every new graphic's rows.
        EXPECT_EQ(Row(rows[0] + "_Transparent"), "True");
        EXPECT_EQ(Row(rows[0] + "_Left"), "5");
        EXPECT_EQ(Row(rows[0] + "_Top"), "2");
    }
    EXPECT_TRUE(Form->TemplateModified());
}

namespace {

// The main form's services, with AddImageToCurrentFrame failing on its n-th call.
class TFailingEditor : public TEditorServices
{
public:
    // Forwards every service to the wrapped editor E, except AddImageToCurrentFrame. The counter
    // is raised before the comparison, so a FailAt of 3 forwards the first two calls and throws on
    // the third. E is held by reference and must outlive this object.
    TFailingEditor(TEditorServices &e, int failAt) : E(e), FailAt(failAt) {}
    TEditorServices &E;
    int FailAt;
    int Calls = 0;
    void AddImageToCurrentFrame(int page, bool fromPreloaded, QString &name) override
    {
        if (++Calls == FailAt)
            throw std::runtime_error("no room");
        E.AddImageToCurrentFrame(page, fromPreloaded, name);
    }
    TDesign &Design() override { return E.Design(); }
    int ActivePageIndex() const override { return E.ActivePageIndex(); }
    TPropGridModel *ActiveGrid() override { return E.ActiveGrid(); }
    void AddFrame(bool d) override { E.AddFrame(d); }
    TBitmap &PreloadedImage() override { return E.PreloadedImage(); }
    bool TemplateModified() const override { return E.TemplateModified(); }
    void SetTemplateModified(bool m) override { E.SetTemplateModified(m); }
    void FormatButtonBase(bool m) override { E.FormatButtonBase(m); }
    void FormatFrameObjects(bool m) override { E.FormatFrameObjects(m); }
    void RefreshFrame() override { E.RefreshFrame(); }
    int PreviewNotebookPage() const override { return E.PreviewNotebookPage(); }
    void SetPreviewNotebookPage(int i) override { E.SetPreviewNotebookPage(i); }
    const TGlobalSettings &Settings() const override { return E.Settings(); }
    QStringList &CustomColors() override { return E.CustomColors(); }
    TControlSurface &CanvasSurface() override { return E.CanvasSurface(); }
    TManyShape &ButtonBase() override { return E.ButtonBase(); }
    bool DrawfinalImage(uint8_t m) override { return E.DrawfinalImage(m); }
    bool SaveFinalImage(const QString &f) override { return E.SaveFinalImage(f); }
    void SetEnabledStatus() override { E.SetEnabledStatus(); }
    bool AdvancedMode() const override { return E.AdvancedMode(); }
    bool ShowHints() const override { return E.ShowHints(); }
    void ShowObjectOptions(TObjectOptionsPage p, bool s) override { E.ShowObjectOptions(p, s); }
    TPropGridTextRow *FocusedRow() override { return E.FocusedRow(); }
    void ShowRowAtTop(TPropGridTextRow &r) override { E.ShowRowAtTop(r); }
    void UpdateActiveFrameTreeNode() override { E.UpdateActiveFrameTreeNode(); }
    void SelectFrameTreeObject(int o) override { E.SelectFrameTreeObject(o); }
    std::optional<TColor> CaptionColor() const override { return E.CaptionColor(); }
    bool MouseOverShown() const override { return E.MouseOverShown(); }
    void BeginEditSelectedImage() override { E.BeginEditSelectedImage(); }
    bool LoadImageFromDrive(TGraphicControl &c, const QString &f) override { return E.LoadImageFromDrive(c, f); }
    void LoadImageFromPreloadedImage(TGraphicControl &c) override { E.LoadImageFromPreloadedImage(c); }
    void CopyImageFromTImageToInspectorRow(TGraphicControl &c) override { E.CopyImageFromTImageToInspectorRow(c); }
    void LoadPicturePopClick() override { E.LoadPicturePopClick(); }
    void CreatePlasmaFill() override { E.CreatePlasmaFill(); }
    TColor GetScreenshotColor(TColor c) override { return E.GetScreenshotColor(c); }
    TColor GetHTMLColor(TColor c) override { return E.GetHTMLColor(c); }
    void CopyPictureToSelectedImage(const TBitmap &picture) override { E.CopyPictureToSelectedImage(picture); }
    void SetAutoAddObjects(bool a, bool t) override { E.SetAutoAddObjects(a, t); }
    void SetActivePageIndex(int i) override { E.SetActivePageIndex(i); }
    QString OpenPictureFileName() override { return E.OpenPictureFileName(); }
    bool PickScreenColor(TColor &c) override { return E.PickScreenColor(c); }
    bool PickHtmlColor(TColor &c) override { return E.PickHtmlColor(c); }
};

} // namespace

TEST_F(FrameGeneratorsTest, AFailingServiceStillGivesBackTheSettingsAndThePage)
{
    Frames(3, 2);
    // The two settings are given different values, so each check after the throw shows that
    // setting is back to its own earlier value.
    Form->G.AutoAddAnimProp = false;
    Form->G.AutoAddTextObject = true;
    TFailingEditor editor(*Form, 3);
    const auto insert = [&] {
        // Asks for five pictures, each an 8x6 picture with a black lower-left pixel, through the
        // failing editor; its third image insertion throws.
        InsertPictureFrames(
            editor, 5,
            [](int, TBitmap &picture) {
                picture = Picture(8, 6, 0);
                return true;
            },
            {});
    };
    EXPECT_THROW(insert(), std::runtime_error);
    EXPECT_FALSE(Form->Settings().AutoAddAnimProp);
    EXPECT_TRUE(Form->Settings().AutoAddTextObject);
    EXPECT_EQ(Form->ActivePageIndex(), 2);
    // The two pictures before the failure came in; the third frame was made before it failed.
    EXPECT_EQ(Pages(), 1 + 3 + 3);
}

TEST_F(FrameGeneratorsTest, AnimateImageOpensTheFactoryForImagesOnly)
{
    // When the factory opens, checks what it got from the selected image: the lower-left colour,
    // the spin box limits of the base size less 5, and the picture width. It is then rejected, so
    // nothing is inserted.
    OnDialog = [&](QDialog &dialog) -> int {
        if (auto *factory = qobject_cast<TAnimateObjectForm *>(&dialog)) {
            EXPECT_EQ(factory->AnimationFX->Color(), TColor(0x00102030));
            EXPECT_EQ(factory->ImageTopLocSE->maximum(), Form->ButtonBase().Height() - 5);
            EXPECT_EQ(factory->ImageLeftLocSE->maximum(), Form->ButtonBase().Width() - 5);
            EXPECT_EQ(factory->AnimationFX->Bitmap().Width(), 14);
        }
        return QDialog::Rejected;
    };
    // Neither the button base nor a caption is an image, so both clicks must open no dialog at
    // all.
    Form->SelectObject(&Form->ButtonBase());
    Form->AnimateImageBtnClick();
    Form->SelectObject(Canvas().FindComponent("Button_Caption_0"));
    Form->AnimateImageBtnClick();
    EXPECT_TRUE(Dialogs.isEmpty()) << Dialogs.join(",").toStdString();

    // A 14x9 preloaded picture whose lower-left colour the factory must take as its effect colour.
    Form->PreloadedImage() = Picture(14, 9, 0x00102030);
    QString name;
    // Puts the preloaded picture on frame 1 as a new image; name receives the new component's
    // name.
    Form->AddImageToCurrentFrame(1, true, name);
    ASSERT_FALSE(name.isEmpty());
    Form->SelectObject(Canvas().FindComponent(name));
    Form->Action("AnimateImageMenu")->trigger();
    EXPECT_EQ(Dialogs, QStringList{"TAnimateObjectForm"});
    EXPECT_TRUE(Form->Action("AnimateImageObjPop"));
    EXPECT_TRUE(Form->Action("GIFFramesPop"));
}

TEST_F(FrameGeneratorsTest, TheSplitterInsertsEachFrameAsAViewerShowsIt)
{
    // Partial frames; frame 1 cleared to the background after it, frame 3 put back as it was.
    const QString input = SplitSamples() + QStringLiteral("input.gif");
    // Builds a 40x30 GIF with ImageMagick: a background frame, then four partial frames at
    // offsets, each with its own disposal.
    RunTool("/usr/bin/convert",
            {"-delay", "20", "-size", "40x30", "xc:#3060A0", "-dispose", "Background", "-page", "+5+4", "-size",
             "12x10", "xc:red", "-dispose", "None", "-page", "+20+10", "-size", "10x10", "xc:lime", "-dispose",
             "Previous", "-page", "+8+12", "-size", "16x8", "xc:blue", "-dispose", "None", "-page", "+2+2",
             "-size", "6x6", "xc:yellow", "-loop", "0", input});
    // Coalescing turns every frame into the full 40x30 picture a viewer shows, as 8-bit RGBA: 5 *
    // 40 * 30 * 4 = 24000 bytes.
    const QByteArray coalesced =
        RunTool("/usr/bin/convert", {input, "-coalesce", "-depth", "8", "rgba:-"});
    ASSERT_EQ(coalesced.size(), 5 * 40 * 30 * 4);

    // Two frames with frame 1 active, so the five GIF frames must land on pages 2 to 6.
    Frames(2, 1);
    TColor background = 0;
    // The splitter opens first, and its browse button opens the file dialog, which this handler
    // answers; hence the recorded order splitter, then file dialog.
    ChooseFile(input, [&](QDialog &dialog) -> int {
        auto *splitter = qobject_cast<TFrameSplitterForm *>(&dialog);
        if (!splitter)
            return QDialog::Rejected;
        EXPECT_EQ(splitter->windowTitle(), "GIF Splitter");
        splitter->SpeedButton1Click();
        EXPECT_EQ(splitter->FilenameEdit->text(), input);
        EXPECT_EQ(splitter->FrameViewer->View().ImageCount(), 5);
        // The background of image 0 is recorded; pixels that are not fully opaque are expected to
        // be drawn in it.
        background = splitter->FrameViewer->View().ImageBackground(0);
        splitter->ImageTopLocSE->setValue(1);
        splitter->ImageLeftLocSE->setValue(2);
        splitter->InsertAnimationBtnClick();
        return splitter->result();
    });
    Form->Action("GIFFramesMenu")->trigger();
    EXPECT_EQ(Dialogs, QStringList({"TFrameSplitterForm", "QFileDialog"}));
    // 1 page that is not a frame, plus 2 old frames, plus 5 inserted ones.
    ASSERT_EQ(Pages(), 1 + 2 + 5);
    EXPECT_EQ(Form->ActivePageIndex(), 1);
    const QString samples = SplitSamples();
    for (int k = 0; k < 5; ++k) {
        const int page = 2 + k;
        EXPECT_EQ(TopRows(page).size(), 2);
        TImage *image = ImageOf(page);
        ASSERT_TRUE(image) << page;
        const TBitmap &picture = image->Picture();
        ASSERT_EQ(picture.Width(), 40);
        ASSERT_EQ(picture.Height(), 30);
        EXPECT_EQ(picture.PixelFormat(), TPixelFormat::pf24bit);
        const QString row = TopRows(page)[0];
        EXPECT_EQ(Row(row + "_Left"), "2");
        EXPECT_EQ(Row(row + "_Top"), "1");
        // The picture as inserted, for anyone to look at beside the input.
        EXPECT_TRUE(picture.ToImage().convertToFormat(QImage::Format_RGB888).save(
            samples + QStringLiteral("frame-%1.png").arg(k)));
        int mismatches = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                // Offset of pixel (x, y) of frame k in the coalesced bytes; for example, frame 1,
                // pixel (0, 0) starts at (1*30*40)*4 = 4800.
                const auto *p = reinterpret_cast<const uint8_t *>(coalesced.constData()) + ((k * 30 + y) * 40 + x) * 4;
                // Fully opaque pixels must match the coalesced colour; any other pixel must match
                // the recorded background.
                const int32_t want = p[3] == 255 ? int32_t(RGB(p[0], p[1], p[2])) : int32_t(background);
                mismatches += picture.GetPixel(x, y) != want;
            }
        EXPECT_EQ(mismatches, 0) << "frame " << k;
    }
}

TEST_F(FrameGeneratorsTest, ImportAviMakesAFrameOfEachVideoFrameWithoutAskingForPictures)
{
    Frames(1, 1);
    Form->G.AutoOpenFD = true;
    ChooseFile(QStringLiteral(QUILLORA_SOURCE_DIR "/tests/animation/avi/bgr24.avi"));
    // The menu item is hidden, yet its handler still runs when called directly.
    EXPECT_FALSE(Form->Action("ImportAVIMenu")->isVisible());
    Form->ImportAVIMenuClick();
    // One dialog only: the file. The frames are handed over, never chosen.
    EXPECT_EQ(Dialogs, QStringList{"QFileDialog"});
    // The video has three frames, which follow the one existing frame; unlike the other commands,
    // the import leaves the last new frame, page 4, active.
    ASSERT_EQ(Pages(), 1 + 1 + 3);
    EXPECT_EQ(Form->ActivePageIndex(), 4);
    const QByteArray reference = [] {
        QFile f(QStringLiteral(QUILLORA_SOURCE_DIR "/tests/animation/avi/bgr24.bgr"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // The reference holds three 32x24 frames at three bytes per pixel, 6912 bytes in all.
    ASSERT_EQ(reference.size(), 3 * 32 * 24 * 3);
    for (int k = 0; k < 3; ++k) {
        TImage *image = ImageOf(2 + k);
        ASSERT_TRUE(image);
        ASSERT_EQ(image->Picture().Width(), 32);
        // With the text object and animation group the settings ask for.
        EXPECT_EQ(TopRows(2 + k).size(), 3);
        // Offset of pixel (7, 5) in frame k. The bytes are stored blue, green, red, hence the
        // reversed order in RGB.
        const auto *p = reinterpret_cast<const uint8_t *>(reference.constData()) + (k * 24 + 5) * 32 * 3 + 7 * 3;
        EXPECT_EQ(image->Picture().GetPixel(7, 5), int32_t(RGB(p[2], p[1], p[0])));
    }

    // A file of which nothing can be read: a message naming it, and no frame.
    QTemporaryDir dir;
    const QString bad = dir.filePath("broken.avi");
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Only a RIFF header with the AVI form type and nothing after it, so no frame can be read.
        f.write("RIFF\x04\x00\x00\x00" "AVI ");
    }
    ChooseFile(bad);
    Messages.clear();
    Form->ImportAVIMenuClick();
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains("broken.avi")) << Messages[0].toStdString();
    // Still the five pages from the first import: the failed file added no frame.
    EXPECT_EQ(Pages(), 5);
}
