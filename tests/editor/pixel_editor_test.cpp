/*
 * Drives the pixel editor form, its resize dialog and its effects dialog through their public
 * handlers under GoogleTest, with no real user. The fixture builds a fresh form on a FakeEditor
 * for each test and sends every modal dialog to the OnDialog callback, so a test sets OnDialog
 * before the call that opens a dialog. Each test starts with BeginEdit, simulates clicks through
 * At, which turns picture pixels into window points, and then checks the view's bitmap, its clear
 * colour and the undo stack. Source gives a 16 x 16 picture whose pixels all differ, and
 * SameBitmap compares results with it.
 */
#include "fake_editor.h"

#include "editor/image_effects_form.h"
#include "editor/pixel_editor_form.h"
#include "editor/resize_form.h"
#include "widgets/color_combo_box.h"
#include "widgets/dialog_runner.h"
#include "widgets/pictor_view.h"

#include <QAction>
#include <QDir>
#include <QApplication>
#include <QLabel>
#include <QStatusTipEvent>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// 16 x 16 with nothing alike on any side: blue x, green y, red from both.
TBitmap Source()
{
    // Red is x * 16 + y, so each of the 256 pixels has its own red value from 0 to 255, and any
    // misplaced write or pick shows; pixel (5, 6), for example, is RGB(86, 90, 78).
    TBitmap b(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            b.SetPixel(x, y, RGB(x * 16 + y, y * 15, x * 15 + 3));
    return b;
}

bool SameBitmap(const TBitmap &a, const TBitmap &b)
{
    // Sizes are compared first, so the loops below never read b outside its bounds.
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.GetPixel(x, y) != b.GetPixel(x, y))
                return false;
    return true;
}

class PixelEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The lambda reads OnDialog each time a dialog runs, so a test may swap the answer between
        // calls; with no handler set, every dialog gets 0. It captures this, which is why TearDown
        // removes the runner before the fixture goes away.
        TDialogRunner::SetRunner([this](QDialog &dialog) { return OnDialog ? OnDialog(dialog) : 0; });
        // Editor is declared before Form, so the form is destroyed before the editor it was built
        // on.
        Form = std::make_unique<TPixelEditorForm>(Editor);
        Form->resize(400, 300);
    }
    void TearDown() override { TDialogRunner::SetRunner(nullptr); }

    TPictorView &View() { return *Form->PixelEditorEn(); }
    // The centre of picture pixel (x, y) in window coordinates.
    QPoint At(int x, int y)
    {
        // At the 800% zoom BeginEdit sets, a picture pixel is 8 screen pixels wide (128 / 16), so
        // adding half of it aims mid-pixel rather than at the top-left edge, where rounding in the
        // view's mapping could pick a neighbour.
        const int half = View().BitmapToClientX(1) / 2;
        return QPoint(View().BitmapToClientX(x) + half, View().BitmapToClientY(y) + half);
    }
    // Sends only the press: a stroke stays open until PixelEditorEnMouseUp, which the stroke
    // checks below rely on.
    void Click(int x, int y) { Form->PixelEditorEnMouseDown(Qt::LeftButton, At(x, y).x(), At(x, y).y()); }

    FakeEditor Editor;
    std::unique_ptr<TPixelEditorForm> Form;
    // Answers each modal dialog the form opens; its return value is taken as the dialog's result.
    std::function<int(QDialog &)> OnDialog;
};

TEST_F(PixelEditorTest, OpensZoomedWithTheGridOnTheBottomLeftColourThenPicksAndDraws)
{
    const TBitmap source = Source();
    Form->BeginEdit(source);
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Pixel Editor"));
    // At 800% the 16 x 16 source is 128 x 128 on screen, and the clear colour starts as the
    // bottom-left pixel (0, 15).
    EXPECT_EQ(View().Zoom(), 800);
    EXPECT_TRUE(View().GridVisible());
    EXPECT_EQ(View().PictureScreenSize(), QSize(128, 128));
    EXPECT_EQ(View().Background(), TColor(source.GetPixel(0, 15)));
    EXPECT_EQ(Form->ActiveColor(), clBlack);
    EXPECT_EQ(Form->MagicWandToleranceSE()->value(), 10);
    EXPECT_EQ(Form->MagicWandToleranceSE()->minimum(), 1);
    EXPECT_TRUE(Form->Button("DrawPixelBtn")->isChecked());
    EXPECT_FALSE(Form->PalettePictor()->isHidden()) << "the shipped palette shows";
    EXPECT_EQ(Form->PalettePictor()->Zoom(), 800);

    // Pick: the colour becomes the active and the clear colour, and drawing comes back.
    Form->Button("PixelColorSelectBtn")->click();
    // In pick mode the click takes pixel (5, 6), RGB(86, 90, 78), as both the active and the clear
    // colour and switches back to drawing, which the next click at (0, 0) proves by painting that
    // colour.
    Click(5, 6);
    const TColor picked = TColor(source.GetPixel(5, 6));
    EXPECT_EQ(Form->ActiveColor(), picked);
    EXPECT_EQ(View().Background(), picked);
    EXPECT_EQ(View().Proc().Background(), picked);
    EXPECT_TRUE(Form->Button("DrawPixelBtn")->isChecked());
    Click(0, 0);
    EXPECT_EQ(View().Bitmap().GetPixel(0, 0), picked);

    // A free-hand stroke: pixels outside the picture are ignored; the coordinates follow the mouse.
    Form->PixelEditorEnMouseMove(Qt::LeftButton, At(1, 0).x(), At(1, 0).y());
    // Client point (-3, 4) lies left of the picture: nothing is drawn there, yet the status panel
    // reports the mapped coordinate -1,0.
    Form->PixelEditorEnMouseMove(Qt::LeftButton, -3, 4);
    Form->PixelEditorEnMouseUp();
    EXPECT_EQ(View().Bitmap().GetPixel(1, 0), picked);
    EXPECT_EQ(Form->StatusPanel(0)->text(), QStringLiteral("-1,0"));
    // With no button held, a move only updates the coordinates in the status panel.
    Form->PixelEditorEnMouseMove(Qt::NoButton, At(2, 0).x(), At(2, 0).y());
    EXPECT_EQ(View().Bitmap().GetPixel(2, 0), source.GetPixel(2, 0)) << "no button, no drawing";
    EXPECT_EQ(Form->StatusPanel(0)->text(), QStringLiteral("2,0"));

    // The palette takes any button; zoom and unzoom size the view.
    const TBitmap &palette = Form->PalettePictor()->Bitmap();
    // 26 and 18 lie 2 screen pixels inside palette cell (3, 2), since the palette is also at 800%,
    // with 8 screen pixels per cell.
    Form->PalettePictorMouseDown(8 * 3 + 2, 8 * 2 + 2);
    EXPECT_EQ(Form->ActiveColor(), TColor(palette.GetPixel(3, 2)));
    // Unzoom returns to 100%, giving 16 x 16 on screen; 500% gives 16 * 5 = 80.
    Form->UnZoomPixelBtnClick();
    EXPECT_EQ(View().PictureScreenSize(), QSize(16, 16));
    Form->ZoomMenuClick(500);
    EXPECT_EQ(View().PictureScreenSize(), QSize(80, 80));
    QMenu *zoomMenu = Form->Button("ZoomPixelBtn")->menu();
    ASSERT_TRUE(zoomMenu);
    QStringList items;
    // Each zoom action's Tag property holds the percentage its text shows.
    for (QAction *a : zoomMenu->actions())
        items << a->text() + "=" + a->property("Tag").toString();
    EXPECT_EQ(items, (QStringList{"100%=100", "500%=500", "600%=600", "700%=700", "800%=800", "900%=900",
                                  "1000%=1000"}));

    // How the window looks, for a person to see (not compared: fonts differ).
    Form->ZoomMenuClick(800);
    // The saved picture shows the 800% view with a selection from (4, 4) to (9, 8); only the save
    // itself is checked.
    View().ViewSelection().SelectRectangle(4, 4, 9, 8, false);
    Form->resize(480, 360);
    Form->show();
    QDir().mkpath("pixel_editor_samples");
    EXPECT_TRUE(Form->grab().save("pixel_editor_samples/pixel_editor_window.png"));
}

TEST_F(PixelEditorTest, FloodFillOfARingFillsItsHoleAndLeavesNoSelection)
{
    // A ring of near-grey around one red pixel, on white.
    TBitmap ring(7, 7);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x)
            ring.SetPixel(x, y, clWhite);
    // The ring's reds run from 101 to 105, all within the default tolerance of 10 of one another.
    // White and the red centre differ far more, so the wand's own region is just the ring, and
    // grow adds the hole it encloses.
    for (int y = 1; y <= 5; ++y)
        for (int x = 1; x <= 5; ++x)
            ring.SetPixel(x, y, RGB(100 + x, 100, 100));
    ring.SetPixel(3, 3, clRed);
    Form->BeginEdit(ring);
    // The fill uses the colour chosen for the left button.
    Form->LeftMBColor()->SetSelected(clBlue);
    Form->Button("FloodFillBtn")->click();
    EXPECT_TRUE(View().ViewSelection().MagicWandGrow) << "grow reaches the view when the fill is chosen";
    EXPECT_EQ(View().ViewSelection().MagicWandTolerance, 10);
    // Starting on ring pixel (1, 1), the ring and its red centre turn blue while the white border
    // stays. The selection the fill used is gone, and the clear colour becomes blue.
    Click(1, 1);
    EXPECT_FALSE(View().HasSelection());
    EXPECT_EQ(View().Bitmap().GetPixel(3, 3), clBlue) << "the hole inside the outline fills too";
    EXPECT_EQ(View().Bitmap().GetPixel(5, 5), clBlue);
    EXPECT_EQ(View().Bitmap().GetPixel(0, 0), clWhite) << "the region's box stays its own";
    EXPECT_EQ(View().Background(), clBlue);
    // The whole fill is one undo step, and undoing it gives back every pixel of ring.
    EXPECT_EQ(View().Proc().UndoCount(), 1);
    View().Proc().Undo();
    EXPECT_TRUE(SameBitmap(View().Bitmap(), ring));

    // The field's tolerance reaches the view when it changes.
    Form->MagicWandToleranceSE()->setValue(3);
    EXPECT_EQ(View().ViewSelection().MagicWandTolerance, 3);
}

TEST_F(PixelEditorTest, EveryChangeIsOneUndoStep)
{
    const TBitmap source = Source();
    Form->BeginEdit(source);
    Form->FormShow();
    // Flip with argument 0 (Horizontal in the popup) is the first undo step.
    Form->FlipClick(0);
    // One stroke from press to release is one step.
    Click(2, 2);
    Form->PixelEditorEnMouseMove(Qt::LeftButton, At(3, 2).x(), At(3, 2).y());
    Form->PixelEditorEnMouseMove(Qt::LeftButton, At(4, 2).x(), At(4, 2).y());
    Form->PixelEditorEnMouseUp();
    EXPECT_EQ(View().Proc().UndoCount(), 2);
    // The button and its handler undo alike; two undos restore the source exactly.
    Form->Button("PixelUndoBtn")->click();
    Form->PixelUndoBtnClick();
    EXPECT_TRUE(SameBitmap(View().Bitmap(), source));

    // Rotate, crop, clear and resize each record one step; Undo walks them back.
    Form->RotateClick(90);
    // After rotating 90 degrees (step 1), the selection runs from (3, 2) to (11, 9) with the far
    // edges excluded, so the crop is 8 x 7 (step 2) and clears the selection.
    View().ViewSelection().SelectRectangle(3, 2, 11, 9, false);
    Form->CropClick();
    EXPECT_EQ(View().Bitmap().Width(), 8);
    EXPECT_FALSE(View().HasSelection());
    // Clearing asks first through a message box; answering No records nothing.
    OnDialog = [](QDialog &) { return int(QMessageBox::No); };
    Form->ClearImageClick();
    EXPECT_EQ(View().Proc().UndoCount(), 2) << "No leaves the picture";
    OnDialog = [](QDialog &) { return int(QMessageBox::Yes); };
    Form->ClearImageClick();
    // Yes fills with the clear colour, and (7, 6) is the last pixel of the 8 x 7 crop; three undos
    // then remove the clear, the crop and the rotation.
    EXPECT_EQ(View().Bitmap().GetPixel(7, 6), int32_t(View().Background()));
    for (int i = 0; i < 3; ++i)
        Form->PixelUndoBtnClick();
    EXPECT_TRUE(SameBitmap(View().Bitmap(), source));

    // Delete clears the selection in the active colour, and does nothing without one.
    Form->FormKeyDown(Qt::Key_Delete);
    EXPECT_EQ(View().Proc().UndoCount(), 0);
    // The rectangle (0, 0)-(2, 1) covers only pixels (0, 0) and (1, 0), so row 1 stays as in the
    // source.
    View().ViewSelection().SelectRectangle(0, 0, 2, 1, false);
    Form->LeftMBColor()->SetSelected(clYellow);
    QTest::keyClick(Form.get(), Qt::Key_Delete);
    EXPECT_EQ(View().Bitmap().GetPixel(1, 0), clYellow);
    EXPECT_EQ(View().Bitmap().GetPixel(1, 1), source.GetPixel(1, 1));
}

TEST_F(PixelEditorTest, ResizeAsksForTheSizeUnderTheItemsHint)
{
    Form->BeginEdit(Source());
    QStringList captions;
    // Answers only the resize dialog: it records the title with the starting size, turns off the
    // ratio, types 20 x 12 and presses OK. Any other dialog gets 0.
    OnDialog = [&](QDialog &dialog) {
        auto *resize = qobject_cast<TResizeForm *>(&dialog);
        if (!resize)
            return 0;
        captions << resize->windowTitle() + " " + resize->ImageWidthEdit()->text() + "x" +
                        resize->ImageHeightEdit()->text();
        resize->RespectRatio()->setChecked(false);
        resize->ImageWidthEdit()->setText("20");
        resize->ImageHeightEdit()->setText("12");
        resize->OkBtnClick();
        return resize->result();
    };
    // The menu item passed in tells ResizeClick which resize to do; its Tag is 1 for canvas and 0
    // for image, as the popup test lists.
    Form->ResizeClick(Form->PopupItem("ResizeCanvasPop"));
    EXPECT_EQ(View().Bitmap().Width(), 20);
    // Growing the canvas from 16 to 20 wide fills the new column 19 with the clear colour, and at
    // 800% the view becomes 20 * 8 by 12 * 8 = 160 x 96.
    EXPECT_EQ(View().Bitmap().GetPixel(19, 0), int32_t(View().Background()));
    EXPECT_EQ(View().PictureScreenSize(), QSize(160, 96));
    Form->ResizeClick(Form->PopupItem("ResizeImagePop"));
    // The image dialog opens at the current 20 x 12, so each dialog starts from the picture's own
    // size.
    EXPECT_EQ(captions, (QStringList{"Resize canvas 16x16", "Resize image 20x12"}));
    EXPECT_EQ(View().Proc().UndoCount(), 2);
    // Cancel changes nothing.
    OnDialog = [](QDialog &) { return int(QDialog::Rejected); };
    Form->ResizeClick(Form->PopupItem("ResizeImagePop"));
    EXPECT_EQ(View().Proc().UndoCount(), 2);
}

// A new image object has no picture: its canvas can be given a size, its picture cannot be scaled.
TEST_F(PixelEditorTest, AnEmptyPictureGetsACanvasOfTheSizeAskedAndNoScaling)
{
    Form->BeginEdit(TBitmap());
    // The clear colour set here is what the new canvas is filled with.
    View().SetBackground(clYellow);
    QStringList shown;
    // Message boxes are logged by their text and answered OK; the resize dialog is logged by its
    // title and filled in with 20 x 12.
    OnDialog = [&](QDialog &dialog) {
        if (auto *box = qobject_cast<QMessageBox *>(&dialog)) {
            shown << box->text();
            return int(QMessageBox::Ok);
        }
        auto *resize = qobject_cast<TResizeForm *>(&dialog);
        if (!resize)
            return 0;
        shown << resize->windowTitle();
        resize->ImageWidthEdit()->setText("20");
        resize->ImageHeightEdit()->setText("12");
        resize->OkBtnClick();
        return resize->result();
    };
    // Scaling an empty picture shows only a message mentioning empty, never the resize dialog, and
    // leaves the bitmap empty.
    Form->ResizeClick(Form->PopupItem("ResizeImagePop"));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("empty")) << shown[0].toStdString();
    EXPECT_TRUE(View().Bitmap().Empty());

    Form->ResizeClick(Form->PopupItem("ResizeCanvasPop"));
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1], "Resize canvas");
    // The canvas is 20 x 12 of yellow, checked at both corners and inside.
    const TBitmap &canvas = View().Bitmap();
    ASSERT_EQ(canvas.Width(), 20);
    ASSERT_EQ(canvas.Height(), 12);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{19, 11}, std::pair{7, 5}})
        EXPECT_EQ(canvas.GetPixel(x, y), int32_t(clYellow)) << x << "," << y;
    // Now it is a picture like any other, handed to the editor at that size.
    Form->Button("RefreshPixelImageBtn")->click();
    ASSERT_EQ(Editor.WrittenBack.size(), 1u);
    EXPECT_EQ(Editor.WrittenBack[0].Width(), 20);
    // Once handed to the editor the picture is no longer empty, so image resize now opens its
    // dialog (the third entry); asking for 20 x 12 again keeps the width.
    Form->ResizeClick(Form->PopupItem("ResizeImagePop"));
    EXPECT_EQ(shown.size(), 3);
    EXPECT_EQ(View().Bitmap().Width(), 20);
}

TEST_F(PixelEditorTest, PopupHasThePartsItemsAndHintsFollowTheSetting)
{
    QStringList items;
    // Recursing into submenus with the path as prefix, and skipping separators, gives one entry
    // per leaf as path=Tag. The Tags match the arguments used elsewhere, such as FlipClick(0) and
    // RotateClick(90).
    std::function<void(QMenu *, const QString &)> walk = [&](QMenu *menu, const QString &prefix) {
        for (QAction *a : menu->actions()) {
            if (a->isSeparator())
                continue;
            if (a->menu())
                walk(a->menu(), prefix + a->text() + "/");
            else
                items << prefix + a->text() + "=" + a->property("Tag").toString();
        }
    };
    walk(Form->PixelEditorPopup(), QString());
    EXPECT_EQ(items, (QStringList{"Effects...=0", "Flip/Horizontal=0", "Flip/Vertical=1", "Rotate/90º=90",
                                  "Rotate/180º=180", "Rotate/270º=270", "Clear/Image...=0", "Clear/Selection=0",
                                  "Crop=0", "Resize Image...=0", "Resize Canvas...=1"}));
    EXPECT_EQ(Form->Button("RefreshPixelImageBtn")->toolTip(), QStringLiteral("Update picture in frame"));
    // A control's status tip ends in the editor's own status bar.
    QStatusTipEvent tip(QStringLiteral("Update picture in frame"));
    // A status tip event sent to a child button shows up in status panel 1 of the form.
    QApplication::sendEvent(Form->Button("RefreshPixelImageBtn"), &tip);
    EXPECT_EQ(Form->StatusPanel(1)->text(), QStringLiteral("Update picture in frame"));
}

TEST_F(PixelEditorTest, UpdatePictureInFrameHandsTheEditedPictureToTheEditor)
{
    Form->BeginEdit(Source());
    // The default active colour is black, so this click paints (2, 3) black. Refreshing hands the
    // editor one bitmap that carries it, and the editor's last log entry is the write back.
    Click(2, 3);
    Form->Button("RefreshPixelImageBtn")->click();
    ASSERT_EQ(Editor.WrittenBack.size(), 1u);
    EXPECT_EQ(Editor.WrittenBack[0].GetPixel(2, 3), clBlack);
    EXPECT_EQ(Editor.Log.last(), QStringLiteral("write back"));
}

TEST(ResizeForm, RatioFromTheEditTypedInAndOnlyRealSizes)
{
    TResizeForm form;
    EXPECT_TRUE(form.RespectRatio()->isChecked());
    EXPECT_EQ(form.RespectRatio()->text(), QStringLiteral("Respect Ratio"));
    EXPECT_EQ(form.OkBtn()->text(), QStringLiteral("&Ok"));
    EXPECT_EQ(form.CancelBtn()->text(), QStringLiteral("&Cancel"));
    // The start size of 40 x 30 fixes the 4:3 ratio the typing cases use.
    form.SetImageSize(40, 30);
    form.FormShow();
    struct Case
    {
        const char *Width, *Height;
    };
    // A typed width w gives a height of w * 30 / 40, rounded: 20 gives 15, 7 (5.25) gives 5 and 10
    // (7.5) gives 8. Text that is not a number leaves the height at 8.
    for (const Case &c : {Case{"20", "15"}, Case{"7", "5"}, Case{"10", "8"}, Case{"x", "8"}}) {
        form.ImageWidthEdit()->setText(QString::fromLatin1(c.Width));
        // In Qt, setText alone does not emit textEdited, so the typing is signalled by hand.
        emit form.ImageWidthEdit()->textEdited(form.ImageWidthEdit()->text());
        EXPECT_EQ(form.ImageHeightEdit()->text(), QString::fromLatin1(c.Height)) << c.Width;
    }
    // 10 / 40 x 30 = 7.5 went to 8 (half to even); the height drives the width the same way.
    form.ImageHeightEdit()->setText("3");
    emit form.ImageHeightEdit()->textEdited("3");
    EXPECT_EQ(form.ImageWidthEdit()->text(), QStringLiteral("4"));
    // The program's own change to the other edit is no typing: nothing comes back.
    form.ImageHeightEdit()->setText("300");
    EXPECT_EQ(form.ImageWidthEdit()->text(), QStringLiteral("4"));
    // With the ratio off, even a typed height leaves the width.
    form.RespectRatio()->setChecked(false);
    emit form.ImageHeightEdit()->textEdited("300");
    EXPECT_EQ(form.ImageWidthEdit()->text(), QStringLiteral("4"));

    // A start size of 0 has no ratio: the other edit stays.
    TResizeForm empty;
    // A width of 0 gives no ratio, so the typed 12 leaves the height at 30.
    empty.SetImageSize(0, 30);
    empty.FormShow();
    empty.ImageWidthEdit()->setText("12");
    emit empty.ImageWidthEdit()->textEdited("12");
    EXPECT_EQ(empty.ImageHeightEdit()->text(), QStringLiteral("30"));

    // From these cases, both sides must be whole numbers from 2 to 16384.
    for (auto [w, h, ok] : {std::tuple{"2", "2", true}, std::tuple{"1", "30", false}, std::tuple{"x", "30", false},
                            std::tuple{"30", "", false}, std::tuple{"16384", "16384", true},
                            std::tuple{"16385", "16384", false}, std::tuple{"100000", "100000", false},
                            std::tuple{"-5", "30", false}}) {
        EXPECT_EQ(TResizeForm::AcceptableSize(w, h), ok) << w << " x " << h;
        // The result is reset each time so an earlier acceptance cannot carry over; OK accepts
        // exactly the sizes AcceptableSize allows.
        form.setResult(0);
        form.ImageWidthEdit()->setText(w);
        form.ImageHeightEdit()->setText(h);
        form.OkBtnClick();
        EXPECT_EQ(form.result() == QDialog::Accepted, ok) << w << " x " << h;
    }
}

TEST_F(PixelEditorTest, EffectsPreviewBeforeAndAfterAndApplyAsOneStep)
{
    TBitmap grey(30, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            grey.SetPixel(x, y, RGB(100, 100, 100));
    Form->BeginEdit(grey);
    // Selection (0, 0)-(2, 2) covers pixels 0 and 1 on each axis, so (1, 1) is inside and (5, 5)
    // is not.
    View().ViewSelection().SelectRectangle(0, 0, 2, 2, false);
    TImageEffectsForm effects(View());
    EXPECT_EQ(effects.windowTitle(), QStringLiteral("Effects"));
    QStringList pages;
    for (int i = 0; i < effects.Pages()->count(); ++i)
        pages << effects.Pages()->tabText(i);
    EXPECT_EQ(pages, (QStringList{"Contrast", "HSV", "HSL", "RGB", "User filter", "Equalization"}));
    EXPECT_TRUE(effects.LockPreview()->isChecked());

    effects.Pages()->setCurrentIndex(TImageEffectsForm::epRGB);
    // Red +50 on grey 100 gives 150 in the after preview, inside the selection only; the before
    // preview and the picture itself stay at 100 until OK.
    effects.Field("RedSE")->setValue(50);
    EXPECT_EQ(effects.AfterView()->Bitmap().GetPixel(0, 0), RGB(150, 100, 100)) << "selected";
    EXPECT_EQ(effects.AfterView()->Bitmap().GetPixel(5, 5), RGB(100, 100, 100)) << "outside the selection";
    EXPECT_EQ(effects.BeforeView()->Bitmap().GetPixel(0, 0), RGB(100, 100, 100));
    EXPECT_EQ(View().Bitmap().GetPixel(0, 0), RGB(100, 100, 100)) << "nothing before OK";

    // Locked, the two previews pan together.
    effects.resize(600, 600);
    effects.show();
    QScrollBar *before = effects.BeforeBox()->verticalScrollBar();
    QScrollBar *after = effects.AfterBox()->verticalScrollBar();
    ASSERT_GT(before->maximum(), 0);
    before->setValue(before->maximum());
    // While locked, moving the before bar moves the after bar to the same value; once unlocked,
    // the after bar stays where it was.
    EXPECT_EQ(after->value(), before->maximum());
    effects.LockPreview()->setChecked(false);
    before->setValue(0);
    EXPECT_EQ(after->value(), before->maximum());

    // OK applies the effect to the picture as one undo step named after the active page, RGB.
    effects.OkBtnClick();
    EXPECT_EQ(effects.result(), QDialog::Accepted);
    EXPECT_EQ(View().Bitmap().GetPixel(1, 1), RGB(150, 100, 100));
    ASSERT_EQ(View().Proc().UndoCount(), 1);
    EXPECT_EQ(View().Proc().UndoCaption(0), QStringLiteral("RGB"));

    // The equalization page of an unchanged effect: Cancel leaves everything.
    TImageEffectsForm cancelled(View());
    // Contrast -100 followed by reject leaves the picture and the undo count as OK left them.
    cancelled.Pages()->setCurrentIndex(TImageEffectsForm::epContrast);
    cancelled.Field("ContrastSE")->setValue(-100);
    cancelled.reject();
    EXPECT_EQ(View().Bitmap().GetPixel(1, 1), RGB(150, 100, 100));
    EXPECT_EQ(View().Proc().UndoCount(), 1);
}

} // namespace
