/*
 * Tests the main form's design canvas. SetUp starts the form, answers every question with Yes,
 * clears the modified flag and finds the text label "Button_Caption_0", which most tests move,
 * size or select. The helpers send key and mouse events to the background scroll box, and drag a
 * sizing handle by sending events to the handle itself. Each test drives the form through keys,
 * the mouse, popup commands or the position window. It then checks the object's geometry, the
 * design rows written back, the modified flag, the status bar, the rulers and the preview.
 */
#include "main_form_fixture.h"

#include "widgets/control_sizer.h"
#include "editor/custom_ruler.h"
#include "editor/edit_canvas.h"
#include "widgets/my_status.h"
#include "editor/object_position_form.h"
#include "model/frame_objects.h"
#include "platform/control_surface.h"
#include "platform/image.h"
#include "render/ez_label.h"
#include "render/many_shape.h"
#include "widgets/graphic_host.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include <functional>

namespace {

class CanvasTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        // Answer is set before Start, so any question asked while the form starts already gets
        // Yes.
        Answer = [](const QString &) { return QMessageBox::Yes; };
        Start();
        // Starting can leave the flag set; clearing it lets each test's EXPECT on TemplateModified
        // see only its own change.
        Form->SetTemplateModified(false);
        Label = Canvas().FindComponentAs<TEZLabel>("Button_Caption_0");
        ASSERT_TRUE(Label);
    }
    void TearDown() override
    {
        // A key event leaves its modifiers as the application's; the next test starts with none.
        Key(Qt::Key_F24);
        MainFormTest::TearDown();
    }
    // The surface holds the canvas objects; components are looked up on it by name.
    TControlSurface &Canvas() { return Form->BackgroundScrollBox()->Surface(); }
    // Both halves of the stroke go to the scroll box. A later test shows that the canvas ignores a
    // release whose press it did not see, so sending only a press or only a release would not act.
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(Form->BackgroundScrollBox(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods);
        QApplication::sendEvent(Form->BackgroundScrollBox(), &release);
    }
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        QWidget *host = Form->BackgroundScrollBox();
        // A release reports no button still held; a press or a move reports the button, so a move
        // after a press reads as a drag.
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent e(type, QPointF(at), host->mapToGlobal(QPointF(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
        QApplication::sendEvent(host, &e);
    }
    // Returns the design row's raw text by name, so tests can compare it with QByteArray::number
    // of a geometry value.
    QByteArray Row(const char *name) { return Form->Design().FindRow(name)->Text(); }
    void SetRow(const char *name, const QByteArray &text) { Form->Design().FindRow(name)->SetText(text); }
    // Presses handle `position` of the selection at `from` and releases it at `to` (host coordinates).
    void DragHandle(int position, QPoint from, QPoint to)
    {
        // In the tests below, handle 0 is grabbed at the top-left corner, 3 on the right edge and
        // 4 at the bottom-right corner.
        TGrabHandle &handle = Form->TextSizer()->Handle(position);
        QWidget *host = Form->BackgroundScrollBox();
        auto send = [&](QEvent::Type type, QPoint at) {
            const QPointF g = host->mapToGlobal(QPointF(at));
            // The point is mapped again for each event, from host to global to handle. After the
            // move shifts the handle, the release still lands on `to` in host terms.
            QMouseEvent e(type, handle.mapFromGlobal(g), g, Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&handle, &e);
        };
        send(QEvent::MouseButtonPress, from);
        send(QEvent::MouseMove, to);
        send(QEvent::MouseButtonRelease, to);
    }

    // Set in SetUp, and asserted there, so each test can use it without a null check.
    TEZLabel *Label = nullptr;
};

TEST_F(CanvasTest, EscWalksDownToTheBaseAndShiftEscStopsAtTheTop)
{
    // A line and then a shape are inserted; the shape is the selection and the topmost object.
    Form->InsertLineBtnClick();
    Form->InsertShapeBtnClick();
    TGraphicControl *top = Form->TextSizerControl();
    ASSERT_TRUE(Form->IsFrameObject(top));
    // Shift+Esc on the topmost object has nothing above it, so the selection must not change.
    Key(Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_EQ(Form->TextSizerControl(), top);
    QStringList walk;
    // Each plain Esc selects the next object down. The first step is not checked by name; then
    // come the text, then the base, and a further Esc at the base stays there.
    for (int i = 0; i < 4; ++i) {
        Key(Qt::Key_Escape);
        walk << Form->TextSizerControl()->Name();
    }
    EXPECT_EQ(walk.size(), 4);
    EXPECT_EQ(walk[1], "Button_Caption_0");
    EXPECT_EQ(walk[2], "ButtonBase");
    EXPECT_EQ(walk[3], "ButtonBase");
}

TEST_F(CanvasTest, ArrowsMoveAndSizeTheSelectionAndItsRows)
{
    Form->SelectObject(Label);
    const TRect b = Label->BoundsRect();
    // Ctrl+Right moves by 5, Shift+Right widens by 1 and Ctrl+Shift+Right widens by 5. For a width
    // of 60 the checks expect 61 and then 66.
    Key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(Label->Left(), b.Left + 5);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(Label->Width(), b.Right - b.Left + 1);
    Key(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Label->Width(), b.Right - b.Left + 6);
    // The key moves write the Left and Width rows and set the flag. The status panel then shows
    // only "left:top", without the size a drag adds.
    EXPECT_EQ(Row("Button_Text_0_Position_Left"), QByteArray::number(b.Left + 5));
    EXPECT_EQ(Row("Button_Text_0_Position_Width"), QByteArray::number(Label->Width()));
    EXPECT_TRUE(Form->TemplateModified());
    EXPECT_EQ(Form->myStatusBar1()->PanelText(1),
              QStringLiteral("%1:%2").arg(Label->Left()).arg(Label->Top()));

    // The corner stays on the base.
    const int baseWidth = Form->ButtonBase().Width();
    // SetLeft alone places the label at the base's right edge; Right must not push it further.
    Label->SetLeft(baseWidth);
    Key(Qt::Key_Right);
    EXPECT_EQ(Label->Left(), baseWidth);

    // Centering places the label at half the base width minus half its own. For a base 200 wide
    // and a label 60 wide, Left becomes 100 - 30 = 70.
    Form->CenterAll1Click(1);
    EXPECT_EQ(Label->Left(), baseWidth / 2 - Label->Width() / 2);
}

TEST_F(CanvasTest, DraggingMovesTheObjectAndItsRowsAndShowsItOnTheRulers)
{
    // The resize gives the scroll box room, so the label and its handles lie inside the visible
    // area.
    Form->BackgroundScrollBox()->resize(800, 400);
    const TRect b = Label->BoundsRect();
    const QPoint grab(b.Left + 2, b.Top + 2);
    Mouse(QEvent::MouseButtonPress, grab);
    // The handles are hidden while the press holds the object, and they show again after the
    // release.
    EXPECT_FALSE(Form->TextSizer()->Handle(0).Shown());
    // A drag of (7, 3) from a point 2 pixels inside the label moves it by exactly that much.
    Mouse(QEvent::MouseMove, grab + QPoint(7, 3));
    Mouse(QEvent::MouseButtonRelease, grab + QPoint(7, 3));
    EXPECT_EQ(Label->Left(), b.Left + 7);
    EXPECT_EQ(Label->Top(), b.Top + 3);
    EXPECT_EQ(Row("Button_Text_0_Position_Left"), QByteArray::number(b.Left + 7));
    EXPECT_EQ(Row("Button_Text_0_Position_Top"), QByteArray::number(b.Top + 3));
    EXPECT_TRUE(Form->TemplateModified());
    EXPECT_TRUE(Form->TextSizer()->Handle(0).Shown());
    EXPECT_TRUE(Form->TextSizer()->Handle(0).isVisibleTo(Form->BackgroundScrollBox()));
    // After a drag the status panel adds " / width x height" to "left:top".
    EXPECT_EQ(Form->myStatusBar1()->PanelText(1), QStringLiteral("%1:%2 / %3x%4")
                                                      .arg(Label->Left())
                                                      .arg(Label->Top())
                                                      .arg(Label->Width())
                                                      .arg(Label->Height()));

    // A right click selects without dragging.
    Form->SetTemplateModified(false);
    // A right button press, a move of 33 and 37 pixels and a release leave the label where it was,
    // but it stays the selection.
    Mouse(QEvent::MouseButtonPress, grab + QPoint(7, 3), Qt::RightButton);
    Mouse(QEvent::MouseMove, grab + QPoint(40, 40), Qt::RightButton);
    Mouse(QEvent::MouseButtonRelease, grab + QPoint(40, 40), Qt::RightButton);
    EXPECT_EQ(Label->Left(), b.Left + 7);
    EXPECT_EQ(Form->TextSizerControl(), Label);
}

TEST_F(CanvasTest, AfterAnEmptyClickDeleteDoesNothing)
{
    Form->SelectObject(Label);
    // A click on the empty scroll box clears the selection, so Delete has no object to remove.
    Form->BackgroundScrollBoxClick();
    EXPECT_EQ(Form->TextSizerControl(), nullptr);
    Key(Qt::Key_Delete);
    EXPECT_EQ(Canvas().FindComponent("Button_Caption_0"), Label);
    EXPECT_FALSE(Form->TemplateModified());
}

TEST_F(CanvasTest, AKeyPressedInAnotherWindowDoesNothingOnTheCanvasAtItsRelease)
{
    // An image object over the text: Esc on it would select the text, Delete delete it.
    Form->PreloadedImage() = TBitmap(8, 8);
    QString name;
    // The image is added on frame 1 under a name returned through `name`. It lies over the text,
    // which the Esc case below relies on.
    Form->AddImageToCurrentFrame(1, true, name);
    auto *image = Canvas().FindComponentAs<TImage>(name);
    ASSERT_TRUE(image);
    const struct
    {
        int Key;
        Qt::KeyboardModifiers Mods;
    } keys[] = {{Qt::Key_Escape, Qt::NoModifier},
                {Qt::Key_Escape, Qt::ShiftModifier},
                {Qt::Key_Delete, Qt::NoModifier},
                {Qt::Key_Right, Qt::ControlModifier}};
    QWidget *host = Form->BackgroundScrollBox();
    for (const auto &k : keys) {
        // Each case starts with the image selected, the flag clear and its bounds recorded, so any
        // change from the stray release shows.
        Form->SelectObject(image);
        Form->SetTemplateModified(false);
        const TRect bounds = image->BoundsRect();
        // The pixel editor, opened from the canvas, closes on the key's press.
        int opened = 0;
        // OnDialog runs when the pixel editor opens. It sends the key press to the dialog and
        // rejects it, so the canvas never sees that press.
        OnDialog = [&](QDialog &dialog) {
            ++opened;
            QKeyEvent press(QEvent::KeyPress, k.Key, k.Mods);
            QApplication::sendEvent(&dialog, &press);
            return int(QDialog::Rejected);
        };
        Form->BeginEditSelectedImage();
        OnDialog = nullptr;
        ASSERT_EQ(opened, 1);
        // Only the release reaches the canvas. Selection, presence, bounds and flag must all stay
        // as they were; `k.Key` names the failing case.
        QKeyEvent release(QEvent::KeyRelease, k.Key, k.Mods);
        QApplication::sendEvent(host, &release);
        EXPECT_EQ(Form->TextSizerControl(), image) << k.Key;
        EXPECT_EQ(Canvas().FindComponent(name), image) << k.Key;
        EXPECT_EQ(image->BoundsRect(), bounds) << k.Key;
        EXPECT_FALSE(Form->TemplateModified()) << k.Key;
    }

    // A press the canvas saw before the focus went to another window ends there too.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(host, &press);
    // Losing focus to another window after the press must make the canvas drop the pending stroke,
    // so this release does nothing.
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(host, &away);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(host, &release);
    EXPECT_EQ(Form->TextSizerControl(), image);
    // The canvas's own key strokes still act.
    Key(Qt::Key_Escape);
    EXPECT_EQ(Form->TextSizerControl(), Label);
}

// The preview window shows every change made on the canvas, as it does for a row typed in, and the
// status bar keeps the changed object's geometry.
TEST_F(CanvasTest, ThePreviewFollowsDragsKeysAndAutoSize)
{
    Form->BackgroundScrollBox()->resize(800, 400);
    QList<int> drawnAtLeft;
    // PreviewShown is forced to true so the final image is drawn; each draw records where the
    // label stood at that moment.
    Form->PreviewShown = [] { return true; };
    Form->OnDrawFinalImage = [&] { drawnAtLeft << Label->Left(); };
    const TRect b = Label->BoundsRect();
    const struct
    {
        const char *What;
        std::function<void()> Change;
    } changes[] = {
        {"drag",
         [&] {
             const QPoint grab(b.Left + 2, b.Top + 2);
             Mouse(QEvent::MouseButtonPress, grab);
             Mouse(QEvent::MouseMove, grab + QPoint(7, 3));
             Mouse(QEvent::MouseButtonRelease, grab + QPoint(7, 3));
         }},
        {"arrow key", [&] { Key(Qt::Key_Left); }},
        {"auto size",
         [&] {
             // The label is widened to 300 × 50 first, so auto size has a frame to shrink. Its
             // Left is not changed.
             Label->SetBounds(Label->Left(), Label->Top(), 300, 50);
             Form->AutoAdjustObjectPopClick();
         }},
    };
    for (const auto &c : changes) {
        Form->SelectObject(Label);
        drawnAtLeft.clear();
        c.Change();
        // At least one draw must happen, and the last must see the label's final position, so the
        // preview reflects the change and not an earlier state.
        ASSERT_FALSE(drawnAtLeft.isEmpty()) << c.What;
        EXPECT_EQ(drawnAtLeft.last(), Label->Left()) << c.What;
        // startsWith is used because a drag adds " / width x height" after "left:top", while a key
        // move does not.
        EXPECT_TRUE(Form->myStatusBar1()->PanelText(1).startsWith(
            QStringLiteral("%1:%2").arg(Label->Left()).arg(Label->Top())))
            << c.What;
    }
    // The three changes add up to +7 from the drag, -1 from Left and 0 from auto size, giving
    // b.Left + 6.
    EXPECT_EQ(Label->Left(), b.Left + 6);
    // The hook captures the local list by reference; clearing it keeps a later draw from reaching
    // the list after the test body ends.
    Form->OnDrawFinalImage = nullptr;
}

TEST_F(CanvasTest, HandleResizeWritesRowsAndMarksTheChange)
{
    Form->SelectObject(Label);
    const TRect b = Label->BoundsRect();
    // Dragging handle 3 from the right edge 20 pixels further out widens the label by 20, and the
    // Width row follows.
    DragHandle(3, QPoint(b.Right, b.Top + 2), QPoint(b.Right + 20, b.Top + 2));
    EXPECT_EQ(Label->Width(), b.Right - b.Left + 20);
    EXPECT_EQ(Row("Button_Text_0_Position_Width"), QByteArray::number(Label->Width()));
    EXPECT_TRUE(Form->TemplateModified());
    // Released on the opposite edge: still one pixel wide.
    DragHandle(3, QPoint(Label->Left() + Label->Width(), b.Top + 2), QPoint(Label->Left(), b.Top + 2));
    EXPECT_EQ(Label->Width(), 1);
}

TEST_F(CanvasTest, ImageHandleDragEndsAtPictureSize)
{
    Form->BackgroundScrollBox()->resize(800, 400);
    // A 12 × 9 picture is the size the image object takes at the end of each drag below.
    Form->PreloadedImage() = TBitmap(12, 9);
    QString name;
    Form->AddImageToCurrentFrame(Form->ActivePageIndex(), true, name);
    auto *image = Canvas().FindComponentAs<TImage>(name);
    ASSERT_TRUE(image);
    Form->SelectObject(image);
    const TRect b = image->BoundsRect();
    // The bottom-right handle is pulled 30 and 20 pixels out, yet the release leaves the image at
    // its picture's 12 × 9.
    DragHandle(4, QPoint(b.Right, b.Bottom), QPoint(b.Right + 30, b.Bottom + 20));
    EXPECT_EQ(image->Width(), 12);
    EXPECT_EQ(image->Height(), 9);
    // The top-left handle is dragged too; the width stays 12, and the image's Left and Top rows
    // match wherever it ended.
    DragHandle(0, QPoint(b.Left, b.Top), QPoint(b.Left + 5, b.Top + 4));
    EXPECT_EQ(image->Width(), 12);
    // The row names are derived from the image's control name, so the test needs no fixed row
    // name.
    const QString prefix = RowNameFromControlName(name);
    EXPECT_EQ(Row((prefix + "_Left").toLatin1()), QByteArray::number(image->Left()));
    EXPECT_EQ(Row((prefix + "_Top").toLatin1()), QByteArray::number(image->Top()));
}

TEST_F(CanvasTest, BaseResizeSnapsToItsFillPictureWithCtrlAndStaysComposable)
{
    Form->BackgroundScrollBox()->resize(800, 400);
    // With a Graphic fill, Ctrl-resizing the base snaps to multiples of the 30 × 20 fill picture.
    SetRow("Btn_Fill_Style", "Graphic");
    Form->ButtonBase().Image() = TBitmap(30, 20);
    Qt::KeyboardModifiers held;
    // The form reads modifiers through this hook, so `held` decides whether Ctrl counts, not the
    // real keyboard.
    Form->KeyboardModifiers = [&] { return held; };
    const struct
    {
        Qt::KeyboardModifiers Held;
        int DragW, DragH, W, H;
    } cases[] = {
        {Qt::ControlModifier, 100, 50, 90, 40},
        {Qt::ControlModifier, 20, 10, 30, 20},
        {Qt::NoModifier, 100, 50, 100, 50},
        // The rows take no smaller base; the largest is the position window's case.
        {Qt::NoModifier, 3, 2, 5, 5},
    };
    for (const auto &c : cases) {
        // Selecting the base each round puts handle 4 at its bottom-right corner again.
        Form->ButtonBaseMouseUp();
        held = c.Held;
        TManyShape &base = Form->ButtonBase();
        // The drag starts at (Width, Height) in host terms, which is the corner only while the
        // base sits at the origin, as the Left check confirms.
        DragHandle(4, QPoint(base.Width(), base.Height()), QPoint(c.DragW, c.DragH));
        EXPECT_EQ(base.Width(), c.W) << c.DragW;
        EXPECT_EQ(base.Height(), c.H) << c.DragH;
        EXPECT_EQ(Row("Btn_Width"), QByteArray::number(c.W));
        EXPECT_EQ(Row("Btn_Height"), QByteArray::number(c.H));
        EXPECT_EQ(base.Left(), 0);
    }
}

TEST_F(CanvasTest, WriteBackCarriesTheTextToolState)
{
    Form->SelectObject(Label);
    // Bold, italic and strike-out are set and underline is not, so the Underline row must read
    // False after the write-back.
    TFont font = Label->Font();
    font.SetStyle(fsBold | fsItalic | fsStrikeOut);
    Label->SetFont(font);
    Label->SetAlignment(TAlignment::taRightJustify);
    Label->SetAStyle3D(T3DEffect::Raised3d);
    // The write-back takes the label's font, alignment and 3D style into the text rows; the checks
    // read each row's value.
    Form->UpdateInspectorFromObjectAdjustment(*Label);
    EXPECT_EQ(Row("Button_Text_0_Font_Style_Bold"), "True");
    EXPECT_EQ(Row("Button_Text_0_Font_Style_Italics"), "True");
    EXPECT_EQ(Row("Button_Text_0_Font_Style_Underline"), "False");
    // Reads item `i` of the named pick row's own list, so the expected text comes from the row and
    // not from a literal.
    auto item = [&](const char *row, int i) {
        // A pick row's own list.
        return dynamic_cast<TPropGridTextPickRow *>(Form->Design().FindRow(row))->Items().value(i).toUtf8();
    };
    // Right-justify maps to the third item of the alignment list and Raised3d to the third item of
    // the style list; left-justify maps to the first.
    EXPECT_EQ(Row("Button_Text_0_Alignment"), item("Button_Text_0_Alignment", 2));
    EXPECT_EQ(Row("Button_Text_0_Attributes_Style"), item("Button_Text_0_Attributes_Style", 2));
    Label->SetAlignment(TAlignment::taLeftJustify);
    Form->UpdateInspectorFromObjectAdjustment(*Label);
    EXPECT_EQ(Row("Button_Text_0_Alignment"), item("Button_Text_0_Alignment", 0));

    // The colour box follows the selected text and colours it.
    EXPECT_EQ(Form->CaptionColor(), Label->Font().Color());
    // A colour chosen in the box recolours the label and writes the colour name "clRed" into the
    // Font_Color row.
    Form->CaptionColorCBxChange(clRed);
    EXPECT_EQ(Label->Font().Color(), clRed);
    EXPECT_EQ(Row("Button_Text_0_Font_Color"), "clRed");
    EXPECT_EQ(Form->CaptionColor(), clRed);
}

TEST_F(CanvasTest, MouseOverColourNeverBecomesTheTextColourByAMove)
{
    SetRow("Button_Text_0_Font_Color", "clNavy");
    SetRow("Button_Text_0_Font_MouseOverColor", "clLime");
    // Variant 1 of the frame shows the mouse-over colour, so the label and the box both show lime.
    Form->RefreshFrameMenuClick(1);
    Form->SelectObject(Label);
    EXPECT_EQ(Label->Font().Color(), clLime);
    EXPECT_EQ(Form->CaptionColor(), clLime); // the box shows what the label shows
    // A key move and a centre command write the position rows, yet the Font_Color row keeps navy;
    // the shown lime is not written back as the text colour.
    Key(Qt::Key_Right);
    Form->CenterAll1Click(0);
    EXPECT_EQ(Row("Button_Text_0_Font_Color"), "clNavy");
    EXPECT_EQ(Row("Button_Text_0_Position_Left"), QByteArray::number(Label->Left()));
    // A colour chosen in the box is an edit of the text colour.
    Form->CaptionColorCBxChange(clRed);
    EXPECT_EQ(Row("Button_Text_0_Font_Color"), "clRed");
    // Back on the plain variant a move writes the box's colour again.
    Form->RefreshFrameMenuClick(0);
    Form->SelectObject(Label);
    Key(Qt::Key_Left);
    EXPECT_EQ(Row("Button_Text_0_Font_Color"), "clRed");
}

TEST_F(CanvasTest, AutoAdjustFitsTheFrameToTheTextAndMarksTheChange)
{
    // Two lines joined by CR LF make the fitted height two line heights.
    Label->SetCaption(QStringLiteral("Buy\r\nNow"));
    Label->SetBounds(3, 4, 200, 90);
    Form->SelectObject(Label);
    Form->AutoAdjustObjectPopClick();
    TBitmap scratch(1, 1);
    scratch.Canvas().SetFont(Label->Font());
    // The expected height is measured with the label's font on a 1 × 1 scratch bitmap: twice the
    // height of "Wy", plus 1.
    EXPECT_EQ(Label->Height(), 2 * scratch.Canvas().TextHeight("Wy") + 1);
    EXPECT_LT(Label->Width(), 200);
    // The width shrinks from 200 but stays wider than "Buy", the longer of the two lines.
    EXPECT_GT(Label->Width(), scratch.Canvas().TextWidth("Buy"));
    EXPECT_EQ(Row("Button_Text_0_Position_Width"), QByteArray::number(Label->Width()));
    EXPECT_EQ(Row("Button_Text_0_Position_Height"), QByteArray::number(Label->Height()));
    EXPECT_TRUE(Form->TemplateModified());

    // With top-down text, a second fit swaps the frame, so the new height equals the width it had.
    Label->SetAFitDirection(TFitDirection::fdTopdown);
    const int along = Label->Width();
    Form->AutoAdjustObjectPopClick();
    EXPECT_EQ(Label->Height(), along); // turned text: the frame turns too
}

TEST_F(CanvasTest, PositionWindowUpdateWritesRowsSetsTheFlagAndRefreshes)
{
    int refreshes = 0;
    // Counts refreshes, which the position window's Update must trigger once per apply.
    Form->OnRefreshFrame = [&] { ++refreshes; };
    TObjectPositionForm *position = Form->Forms.ObjectPositionForm;
    ASSERT_TRUE(position);
    EXPECT_EQ(position->windowTitle(), "Size & Location");
    EXPECT_EQ(position->OkBtn()->text(), "&Update");
    Form->SelectObject(Label);
    // Selecting the label fills the spin boxes with its geometry and enables the place fields.
    EXPECT_EQ(position->LeftSE()->value(), Label->Left());
    EXPECT_EQ(position->WidthSE()->value(), Label->Width());
    EXPECT_TRUE(position->LeftSE()->isEnabled());

    const TRect before = Label->BoundsRect();
    position->LeftSE()->setValue(30);
    position->TopSE()->setValue(7);
    position->WidthSE()->setValue(0); // objects keep a pixel
    position->HeightSE()->setValue(25);
    // The spin values stay pending until Update is clicked.
    EXPECT_EQ(Label->BoundsRect(), before); // typing alone changes nothing
    position->OkBtn()->click();
    // Left 30 and top 7; width 0 is raised to 1, so Right is 31; height 25 gives Bottom 7 + 25 =
    // 32.
    EXPECT_EQ(Label->BoundsRect(), (TRect{30, 7, 31, 32}));
    EXPECT_EQ(Row("Button_Text_0_Position_Left"), "30");
    EXPECT_EQ(Row("Button_Text_0_Position_Top"), "7");
    EXPECT_EQ(Row("Button_Text_0_Position_Width"), "1");
    EXPECT_TRUE(Form->TemplateModified());
    EXPECT_EQ(refreshes, 1);

    // Enter released in a field applies it too; other keys do not.
    position->HeightSE()->setValue(40);
    // A letter key in the field applies nothing; Return applies the pending height 40 and
    // refreshes again.
    QTest::keyClick(position->HeightSE(), Qt::Key_A);
    EXPECT_EQ(Label->Height(), 25);
    QTest::keyClick(position->HeightSE(), Qt::Key_Return);
    EXPECT_EQ(Label->Height(), 40);
    EXPECT_EQ(refreshes, 2);

    // The base: no place fields, and no size its rows refuse.
    Form->ButtonBaseMouseUp();
    EXPECT_FALSE(position->LeftSE()->isEnabled());
    position->WidthSE()->setValue(100000);
    position->OkBtn()->click();
    EXPECT_EQ(Form->ButtonBase().Width(), 8192);
    EXPECT_EQ(Row("Btn_Width"), "8192");
    EXPECT_EQ(Form->ButtonBase().Left(), 0);
}

TEST_F(CanvasTest, PressOpensTheOptionsWindowUnlessAdvancedAndShowsTheObjectsRow)
{
    QWidget *options = Form->Forms.ObjectOptionsForm;
    ASSERT_TRUE(options);
    // In advanced mode a click on the label keeps the options window hidden.
    Form->Action("AdvancedModeMenu")->setChecked(true);
    options->hide();
    const TRect b = Label->BoundsRect();
    Mouse(QEvent::MouseButtonPress, QPoint(b.Left + 1, b.Top + 1));
    Mouse(QEvent::MouseButtonRelease, QPoint(b.Left + 1, b.Top + 1));
    EXPECT_TRUE(options->isHidden());
    TPropGrid *grid = Form->GetActiveObjectInspector();
    // Instead the inspector focuses the text's category row, expands it and scrolls it to the top,
    // so the item at (2, 2) is that row.
    TPropGridTextRow *category = grid->Model()->RowByName("Button_Text_0");
    EXPECT_EQ(grid->FocusedNode(), category);
    EXPECT_TRUE(category->Expanded());
    EXPECT_EQ(grid->Tree()->itemAt(QPoint(2, 2)), grid->ItemOfRow(category));

    // Without advanced mode the same click shows the options window, whose title then follows the
    // base selection.
    Form->Action("AdvancedModeMenu")->setChecked(false);
    Mouse(QEvent::MouseButtonPress, QPoint(b.Left + 1, b.Top + 1));
    Mouse(QEvent::MouseButtonRelease, QPoint(b.Left + 1, b.Top + 1));
    EXPECT_TRUE(options->isVisible());
    Form->ButtonBaseMouseUp();
    EXPECT_EQ(options->windowTitle(), "Banner Options");
}

TEST_F(CanvasTest, StatusBarPanelsAndRulerMarkers)
{
    TmyStatusBar *bar = Form->myStatusBar1();
    ASSERT_EQ(bar, Form->statusBar()); // one status bar, whoever asks
    ASSERT_EQ(bar->PanelCount(), 3);
    // The designed widths, or wider for a longer text (the base's geometry is shown from the start).
    EXPECT_EQ(bar->PanelWidth(0), 50);
    EXPECT_GE(bar->PanelWidth(1), 75);
    EXPECT_GT(bar->PanelWidth(1), bar->fontMetrics().horizontalAdvance(bar->PanelText(1)));
    EXPECT_EQ(bar->PanelWidth(2), 50);
    auto *button = bar->findChild<QPushButton *>();
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->isHidden());

    Form->SelectObject(Label);
    // Two Ctrl+Right strokes move the label 10 pixels, so the point 10 left of the new edge is
    // where the old marker stood.
    Key(Qt::Key_Right, Qt::ControlModifier);
    Key(Qt::Key_Right, Qt::ControlModifier);
    // The markers stand at the selection's edges, from the ruler's edge inwards.
    const QImage h = Form->HGraphicRuler()->grab().toImage();
    const QImage v = Form->VGraphicRuler()->grab().toImage();
    ASSERT_GT(h.width(), Label->Left() + Label->Width());
    EXPECT_EQ(h.pixelColor(Label->Left(), 10), QColor(Qt::red));
    EXPECT_EQ(h.pixelColor(Label->Left() + Label->Width(), 10), QColor(Qt::red));
    EXPECT_NE(h.pixelColor(Label->Left() - 10, 10), QColor(Qt::red)); // it moved from where it was
    ASSERT_GT(v.height(), Label->Top() + Label->Height());
    EXPECT_EQ(v.pixelColor(10, Label->Top() + Label->Height()), QColor(Qt::red));
}

TEST_F(CanvasTest, StackingActsOnAFocusedObjectRowOnly)
{
    // The line is added after the text, so the text is not the topmost object when the checks
    // start.
    Form->InsertLineBtnClick(); // on top of the text
    Form->SetTemplateModified(false);
    TPropGrid *grid = Form->GetActiveObjectInspector();
    TPropGridTextRow *text = grid->Model()->RowByName("Button_Text_0");
    const auto order = [&] { return Canvas().Controls(); };
    const auto before = order();
    // With a child row of the text focused, Bring to front does nothing and leaves the flag clear.
    grid->SetFocusedNode(text->Child(0));
    Form->BringtoFrontPopClick();
    EXPECT_EQ(order(), before);
    EXPECT_FALSE(Form->TemplateModified());
    grid->SetFocusedNode(text);
    // With the category row focused, the label goes to the end of Controls, which is the top. Its
    // row becomes the first top-level row.
    Form->BringtoFrontPopClick();
    EXPECT_EQ(order().back(), Label);
    EXPECT_EQ(grid->Model()->IndexOfTop(text), 0);
    EXPECT_TRUE(Form->TemplateModified());
    // Send to back puts the label just above the base, which keeps the first place.
    Form->SendtoBackPopClick();
    EXPECT_EQ(order()[0], &Form->ButtonBase());
    EXPECT_EQ(order()[1], Label);
    EXPECT_EQ(Form->VisibleObjectOrdinal(Label), 1);
}

TEST_F(CanvasTest, ThePopupListsFittingPictureThenDeleteAndStackingCommands)
{
    QStringList captions;
    // Separators are skipped, so the list compares only the commands' captions, in menu order.
    for (const QAction *item : Form->findChild<QMenu *>("ObjectPopup")->actions())
        if (!item->isSeparator())
            captions << item->text();
    EXPECT_EQ(captions, (QStringList{"Auto Adjust Text Object Frame", "Center object", "Load Picture...",
                                     "Edit Image...", "Animate Image...", "Convert To Image...",
                                     "Delete Selected Object...", "Bring to front", "Send to back"}));
    QMenu *center = Form->findChild<QMenu *>("CenterObjectPop");
    ASSERT_TRUE(center);
    QStringList centring;
    for (const QAction *item : center->actions())
        centring << item->text();
    EXPECT_EQ(centring, (QStringList{"Center All", "Center Horizontally", "Center Vertically"}));
}

} // namespace
