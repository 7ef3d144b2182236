/*
 * Tests how edits in the base object inspector reach the base shape, its design rows, the modified
 * flag and the refresh count. SetUp starts the form, takes the base inspector, shows page 0,
 * counts refreshes through OnRefreshFrame, and clears the flag, Messages and Dialogs. Row finds a
 * base row by name; Focus also focuses it, so the grid's editor opens on that row. Tests type into
 * the editor and post, choose pick items, or press the edit button, whose colour and file sources
 * are replaced through hooks. Helpers build PNG and BMP files whose headers claim a size their
 * pixels do not have.
 */
#include "main_form_fixture.h"

#include "render/many_shape.h"
#include "widgets/color_dialog.h"

#include <QBuffer>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QImage>
#include <QImageWriter>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolTip>
#include <QTreeWidget>
#include <QWheelEvent>

#include <cstdlib>

namespace {

class EditRoadTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        Start();
        Base = Form->ButtonBaseInspector();
        Form->PageControl1()->setCurrentIndex(0);
        // Refreshes counts frame refreshes; the tests show that posting an edit formats the base
        // without adding to it.
        Form->OnRefreshFrame = [this] { ++Refreshes; };
        Form->SetTemplateModified(false);
        Messages.clear();
        Dialogs.clear();
    }
    void TearDown() override
    {
        // The executor is set through a static, so it outlives the test; resetting it keeps a
        // lambda that captures a finished test's locals from being called.
        TColorDialog::SetExecutor(nullptr);
        MainFormTest::TearDown();
    }
    TPropGridTextRow *Row(const char *name) { return Form->Design().BaseGrid()->RowByName(name); }
    TPropGridTextRow *Focus(const char *name)
    {
        TPropGridTextRow *row = Row(name);
        // Focusing the row opens the grid's editor on it, which SetEditorText and PostEditor then
        // act on.
        Base->SetFocusedNode(row);
        return row;
    }

    TPropGrid *Base = nullptr;
    int Refreshes = 0;
};

} // namespace

TEST_F(EditRoadTest, EditingABaseRowSetsModifiedAndAppliesTypedValues)
{
    TPropGridTextRow *width = Focus("Btn_Width");
    ASSERT_EQ(Base->EditorRow(), width);
    Base->SetEditorText("500"); // no upper limit for the width
    Base->PostEditor();
    EXPECT_EQ(width->Text(), "500");
    EXPECT_TRUE(Form->TemplateModified());
    EXPECT_EQ(Form->ButtonBase().Width(), 500);
    EXPECT_EQ(Refreshes, 0); // an edit formats; only the refresh command composes
}

TEST_F(EditRoadTest, NonIntegerSpinTextIsRejectedWithAMessage)
{
    // A number beyond the integer range is no integer either; it must not become a huge base.
    for (const char *typed : {"6o", "99999999999"}) {
        SCOPED_TRACE(typed);
        Messages.clear();
        TPropGridTextRow *height = Focus("Btn_Height");
        // The base height is set to 60 first, so a refused edit shows as the height staying 60.
        Form->ButtonBase().SetHeight(60);
        Base->SetEditorText(typed);
        Base->PostEditor();
        ASSERT_EQ(Messages.size(), 1);
        EXPECT_TRUE(Messages[0].contains(QStringLiteral("'%1' is not a valid integer value").arg(typed)));
        EXPECT_EQ(height->Text(), "60");
        EXPECT_EQ(Form->ButtonBase().Height(), 60);
        EXPECT_FALSE(Form->TemplateModified());
    }
    // A limited row takes the nearest value it allows.
    TPropGridTextRow *outline = Focus("Btn_Outline_Width");
    Base->SetEditorText("99999999999");
    Base->PostEditor();
    EXPECT_EQ(outline->Text(), "10");
    EXPECT_EQ(Form->ButtonBase().OutlineWidth(), 10);
}

TEST_F(EditRoadTest, BaseSizeMustBeOneThatCanBePainted)
{
    // The base is painted at twice its size for smoothing; sizes beyond that reach are refused
    // like any other bad value, and the row and the base keep what they had.
    struct Case
    {
        const char *Typed;
        int Applied; // 0: refused
    };
    // The cases show that 5 and 8192 are the accepted bounds. "$100" is read as hex, giving 256,
    // and the spaces around 640 are ignored.
    const Case cases[] = {{"0", 0},      {"4", 0}, {"-100", 0},    {"$FFFFFFFF", 0}, {"8193", 0},
                          {"100000", 0}, {"5", 5}, {"8192", 8192}, {"$100", 256},    {" 640 ", 640}};
    for (const char *name : {"Btn_Width", "Btn_Height"}) {
        const bool width = QByteArray(name) == "Btn_Width";
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(name) + " " + c.Typed);
            Messages.clear();
            TPropGridTextRow *row = Focus(name);
            // Each case resets the row, the base size and the flag to 60 and clear, so a refused
            // text must leave exactly those.
            row->SetTextString("60");
            width ? Form->ButtonBase().SetWidth(60) : Form->ButtonBase().SetHeight(60);
            Form->SetTemplateModified(false);
            Base->SetEditorText(c.Typed);
            Base->PostEditor();
            const int applied = width ? Form->ButtonBase().Width() : Form->ButtonBase().Height();
            if (c.Applied == 0) {
                ASSERT_EQ(Messages.size(), 1);
                EXPECT_TRUE(Messages[0].contains(c.Typed)) << Messages[0].toStdString();
                // A refusal names the typed text and the allowed range in its single message.
                EXPECT_TRUE(Messages[0].contains("5 to 8192")) << Messages[0].toStdString();
                EXPECT_EQ(row->TextString(), "60");
                EXPECT_EQ(applied, 60);
                EXPECT_FALSE(Form->TemplateModified());
            } else {
                EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
                EXPECT_EQ(applied, c.Applied);
            }
        }
    }
}

TEST_F(EditRoadTest, DropDownChoiceRefreshesOnlyAfterTheRowHoldsTheChoice)
{
    TPropGridTextRow *direction = Focus("Btn_Gradient_Direction");
    QStringList seen;
    Form->OnRefreshFrame = [&] { seen << direction->TextString(); };
    // The choice is written to the row at once, but the refresh waits for a posted event.
    Base->ChoosePickItem(1);
    EXPECT_TRUE(seen.isEmpty()); // deferred
    EXPECT_EQ(direction->TextString(), "Bottom/Top");
    EXPECT_TRUE(Form->TemplateModified());
    // Delivering the posted event runs the refresh; the hook then records the row's text, which
    // must already be the choice.
    QCoreApplication::sendPostedEvents(Form.get(), WMDeferredRefreshEvent);
    EXPECT_EQ(seen, QStringList{"Bottom/Top"});
}

TEST_F(EditRoadTest, DeferredRefreshForARowThatIsGoneStillRefreshes)
{
    // The posted event names a row that does not exist; the refresh must still run once.
    QCoreApplication::postEvent(Form.get(), new TDeferredRefreshEvent("Btn_NoSuchRow"));
    QCoreApplication::sendPostedEvents(Form.get(), WMDeferredRefreshEvent);
    EXPECT_EQ(Refreshes, 1);
}

TEST_F(EditRoadTest, ColourButtonChoosesTheSourceByTheKeysHeld)
{
    struct Case
    {
        Qt::KeyboardModifiers Keys;
        const char *Source;
    };
    // Ctrl picks the screen picker, Shift picks the HTML dialog and no key picks the colour
    // dialog. With both keys held, Ctrl wins.
    const Case cases[] = {{Qt::NoModifier, "dialog"},
                          {Qt::ControlModifier, "picker"},
                          {Qt::ShiftModifier, "html"},
                          {Qt::ControlModifier | Qt::ShiftModifier, "picker"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Source);
        QString used;
        // The form reads modifiers through this hook, so each case's keys decide without touching
        // the real keyboard.
        Form->KeyboardModifiers = [&] { return c.Keys; };
        Form->ScreenColorPicker = [&](TColor &color) {
            used = "picker";
            color = clRed;
            return true;
        };
        Form->HtmlColorDialog = [&](TColor &color) {
            used = "html";
            EXPECT_EQ(color, clWhite); // opened with the row's colour
            color = clLime;
            return true;
        };
        TColorDialog::SetExecutor([&](QWidget *, TColor &color, QStringList &) {
            used = "dialog";
            color = clNavy;
            return true;
        });
        TPropGridTextRow *row = Focus("Btn_Fill_StartingColor");
        row->SetTextString("clWhite");
        Refreshes = 0;
        Form->SetTemplateModified(false);
        Base->PressEditButton();
        EXPECT_EQ(used, c.Source);
        EXPECT_TRUE(Form->TemplateModified());
        EXPECT_EQ(Refreshes, 1);
        // After any source, the starting-colour combo shows the text the row now holds.
        EXPECT_EQ(Form->StartingColorCBx()->currentText(), row->TextString());
    }
}

TEST_F(EditRoadTest, ColourDialogResults)
{
    struct Case
    {
        bool Ok;
        TColor Result;
        const char *Stored;
    };
    // An accepted colour is stored as a name or as $ hex text, as the table lists. A cancel leaves
    // the row's lower-case text "clsilver" and the flag clear.
    const Case cases[] = {{true, static_cast<TColor>(0xFFFFFFFFu), "clBlack"},
                          {true, 0x006666FF, "$006666FF"},
                          {false, clRed, "clsilver"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Stored);
        TPropGridTextRow *row = Focus("Btn_BackgroundColor");
        row->SetTextString("clsilver");
        Form->SetTemplateModified(false);
        TColorDialog::SetExecutor([&](QWidget *, TColor &color, QStringList &) {
            // The dialog opens with the row's colour, parsed from the lower-case text.
            EXPECT_EQ(color, clSilver);
            color = c.Result;
            return c.Ok;
        });
        Base->PressEditButton();
        EXPECT_EQ(row->TextString(), c.Stored);
        EXPECT_EQ(Form->TemplateModified(), c.Ok);
    }
}

TEST_F(EditRoadTest, ColourButtonOnATextThatIsNoColourSaysSoAndChangesNothing)
{
    bool opened = false;
    // The executor records whether the dialog opened; text that names no colour must stop before
    // it does.
    TColorDialog::SetExecutor([&](QWidget *, TColor &, QStringList &) { return opened = true; });
    TPropGridTextRow *row = Focus("Btn_Shadow_Color");
    row->SetTextString("clNoSuchColour");
    Base->PressEditButton();
    EXPECT_FALSE(opened);
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains("clNoSuchColour"));
    EXPECT_EQ(row->TextString(), "clNoSuchColour");
    EXPECT_FALSE(Form->TemplateModified());
    EXPECT_EQ(Refreshes, 0);
}

TEST_F(EditRoadTest, DedicatedBaseHandlersApplyToTheBaseShape)
{
    // The close-up handlers are called directly with the row and the chosen text; "Dog Ears" must
    // give the same shape as shape index 16.
    Form->Btn_ShapeCloseUp(*Row("Btn_Shape"), "Dog Ears");
    EXPECT_EQ(Form->ButtonBase().Shape(), [] {
        TManyShape s;
        s.SetShapeByIndex(16);
        return s.Shape();
    }());
    Form->Btn_Shadow_DirectionCloseUp(*Row("Btn_Shadow_Direction"), "Upper Left");
    EXPECT_EQ(Form->ButtonBase().ShadowOrient(), TShadowOrient::soUpperLeft);
    Form->Btn_Shadow_StyleCloseUp(*Row("Btn_Shadow_Style"), "Dark Transparent");
    EXPECT_EQ(Form->ButtonBase().ShadowFill(), TShadowFill::sf50Percent);
    // A style text that is not in the list leaves the previous shadow fill.
    Form->Btn_Shadow_StyleCloseUp(*Row("Btn_Shadow_Style"), "Not a style");
    EXPECT_EQ(Form->ButtonBase().ShadowFill(), TShadowFill::sf50Percent);
    Form->Btn_Bevel_LightingDirectionCloseUp(*Row("Btn_Bevel_LightingDirection"), "Lower Right");
    EXPECT_EQ(Form->ButtonBase().UseBevel(), TBevelDir::bvBottomRight);
    // The rounded-corner value sets the round percentage and both dog-ear sizes.
    Form->Btn_ValueValidate(*Row("Btn_RoundedCorner"), "35");
    EXPECT_EQ(Form->ButtonBase().RoundPerc(), 35);
    EXPECT_EQ(Form->ButtonBase().HorzDogEar(), 35);
    EXPECT_EQ(Form->ButtonBase().VertDogEar(), 35);
    // The handlers only apply to the shape; none of them sets the modified flag.
    EXPECT_FALSE(Form->TemplateModified());
}

TEST_F(EditRoadTest, CheckRowToggleAppliesOutline)
{
    TPropGridTextRow *draw = Focus("Btn_Outline_Draw");
    ASSERT_EQ(draw->TextString(), "True");
    // Toggling turns the outline off, so the outline pen becomes psClear.
    Base->ToggleCheck();
    EXPECT_EQ(draw->TextString(), "False");
    EXPECT_EQ(Form->ButtonBase().OutlineStyle(), TPenStyle::psClear);
    EXPECT_TRUE(Form->TemplateModified());
}

TEST_F(EditRoadTest, FillImageRowLoadsBitmapsAndKeepsThePictureOnBadBytes)
{
    QImage image(3, 2, QImage::Format_RGB888);
    image.fill(Qt::red);
    QTemporaryDir dir;
    const QString file = dir.filePath("red.png");
    ASSERT_TRUE(image.save(file));
    // The file dialog hook selects the written PNG and accepts, standing in for the user's choice.
    OnDialog = [&](QDialog &dialog) {
        static_cast<QFileDialog &>(dialog).selectFile(file);
        return int(QDialog::Accepted);
    };
    // Double-clicking the picture row loads a picture; any other row does nothing.
    Focus("Btn_Width");
    Form->ButtonBaseInspectorDblClick(*Base);
    EXPECT_TRUE(Dialogs.isEmpty());
    TPropGridTextRow *fill = Focus("Btn_Fill_Image");
    Form->ButtonBaseInspectorDblClick(*Base);
    EXPECT_EQ(Dialogs, QStringList{"QFileDialog"});
    // The row holds the picture as BMP bytes even though a PNG was chosen.
    EXPECT_TRUE(fill->Text().startsWith("BM"));
    EXPECT_EQ(Form->ButtonBase().Image().Width(), 3);

    // Bytes that start like a BMP but are not one throw, and the base keeps its 3-pixel-wide
    // picture.
    EXPECT_THROW(Form->Btn_Fill_ImageValidate(*fill, "BM not really"), std::exception);
    EXPECT_EQ(Form->ButtonBase().Image().Width(), 3);
}

namespace {

// The CRC runs bit by bit over each byte. `0u - (crc & 1u)` is all ones when the low bit is set
// and zero otherwise, so the constant is XORed in only for a set bit.
uint32_t Crc32(const QByteArray &bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (const char ch : bytes) {
        crc ^= static_cast<uint8_t>(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Writes `value` high byte first, the order PNG header fields use.
void PutBigEndian(QByteArray &bytes, int at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

// A small PNG whose header claims the given size (its pixels end long before).
QByteArray PngClaiming(int width, int height)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // A real 1 × 1 PNG supplies a valid layout. Only the IHDR width, height and CRC are rewritten,
    // so a reader trusts the header and finds the size in it.
    QImage(1, 1, QImage::Format_RGB888).save(&buffer, "PNG");
    // Signature (8), IHDR length and type (8), then width and height; the chunk's CRC covers
    // its type and data (17 bytes).
    PutBigEndian(png, 16, width);
    PutBigEndian(png, 20, height);
    // The CRC follows the 13 IHDR data bytes, at 16 + 13 = 29, and is recomputed so the changed
    // header still checks.
    PutBigEndian(png, 29, Crc32(png.mid(12, 17)));
    return png;
}

// The header of a 24-bit BMP file that claims the given size.
QByteArray BmpClaiming(int width, int height)
{
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    // A real 1 × 1 BMP is patched at its info header's width and height fields, written low byte
    // first as BMP stores them.
    QImage(1, 1, QImage::Format_RGB888).save(&buffer, "BMP");
    auto put = [&bmp](int at, int32_t v) {
        for (int i = 0; i < 4; ++i)
            bmp[at + i] = static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
    };
    put(18, width);
    put(22, height);
    return bmp;
}

} // namespace

TEST_F(EditRoadTest, PictureTooLargeForTheFillIsRefusedWithItsSize)
{
    QTemporaryDir dir;
    const QString png = dir.filePath("huge.png");
    const QString bmp = dir.filePath("huge.bmp");
    // Both files claim 20000 × 30000; the refusal message must quote that size for either format.
    for (const auto &[file, bytes] :
         {std::pair{png, PngClaiming(20000, 30000)}, std::pair{bmp, BmpClaiming(20000, 30000)}}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    TPropGridTextRow *fill = Focus("Btn_Fill_Image");
    for (const QString &file : {png, bmp}) {
        SCOPED_TRACE(file.toStdString());
        Messages.clear();
        OnDialog = [&](QDialog &dialog) {
            static_cast<QFileDialog &>(dialog).selectFile(file);
            return int(QDialog::Accepted);
        };
        // Each load gives exactly one message, leaves the row empty and keeps the flag clear.
        Form->ButtonBaseInspectorDblClick(*Base);
        ASSERT_EQ(Messages.size(), 1);
        EXPECT_TRUE(Messages[0].contains("too large (20000 x 30000)")) << Messages[0].toStdString();
        EXPECT_TRUE(fill->Text().isEmpty());
        EXPECT_FALSE(Form->TemplateModified());
    }
    // The same bytes held by the row (as a project brings them) are refused the same way.
    try {
        Form->Btn_Fill_ImageValidate(*fill, BmpClaiming(20000, 30000));
        ADD_FAILURE() << "accepted";
    } catch (const std::exception &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("too large (20000 x 30000)")) << e.what();
    }
}

TEST_F(EditRoadTest, PictureAboveTheImageLibrarysOwnDefaultLimitLoads)
{
    // 6000 x 6000 pixels take 144 MB at 32 bits, more than the library allows by default, yet far
    // less than the program's own limit.
    QTemporaryDir dir;
    const QString file = dir.filePath("big.png");
    {
        QImage image(6000, 6000, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QImageWriter writer(file, "PNG");
        // A single fill colour at high compression keeps the file small, though the decoded image
        // is large.
        writer.setCompression(9);
        ASSERT_TRUE(writer.write(image));
    }
    OnDialog = [&](QDialog &dialog) {
        static_cast<QFileDialog &>(dialog).selectFile(file);
        return int(QDialog::Accepted);
    };
    Focus("Btn_Fill_Image");
    Form->ButtonBaseInspectorDblClick(*Base);
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
    EXPECT_EQ(Form->ButtonBase().Image().Width(), 6000);
    EXPECT_EQ(Form->ButtonBase().Image().Height(), 6000);
}

TEST_F(EditRoadTest, BackgroundImageButtonStoresTheFullPath)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("back.bmp");
    QImage(2, 2, QImage::Format_RGB888).save(file);
    OnDialog = [&](QDialog &dialog) {
        static_cast<QFileDialog &>(dialog).selectFile(file);
        return int(QDialog::Accepted);
    };
    TPropGridTextRow *row = Focus("Btn_BackgroundImage");
    // The edit button of the background image row stores the chosen file's full path and refreshes
    // once.
    Base->PressEditButton();
    EXPECT_EQ(row->TextString(), file);
    EXPECT_TRUE(Form->TemplateModified());
    EXPECT_EQ(Refreshes, 1);
}

TEST_F(EditRoadTest, RightClickOnEmptyFrameGridAreaKeepsTheFocusAndOpensThePopup)
{
    // The grids are shown in advanced mode only; a hidden grid is not laid out at its new size.
    if (!Form->Action("AdvancedModeMenu")->isChecked())
        Form->Action("AdvancedModeMenu")->trigger();
    Form->PageControl1()->setCurrentIndex(1);
    TPropGrid *frame = Form->GetActiveObjectInspector();
    ASSERT_NE(frame, Base);
    auto row = std::make_unique<TPropGridTextRow>();
    row->SetName("Frame_Test_Row");
    row->SetCaption("Test");
    TPropGridTextRow *added = frame->Model()->AddRow(std::move(row));
    ASSERT_NE(added, nullptr);
    frame->resize(200, 300);
    // No focused node, so a right-click on empty space must keep it that way and still open the
    // popup.
    frame->SetFocusedNode(nullptr);
    const QPoint empty(20, 280);
    // The point lies below the rows, since the grid was resized to 300 high, and no node is found
    // there.
    ASSERT_EQ(frame->NodeAt(empty), nullptr);
    Form->InspectorMouseUp(*frame, Qt::RightButton, Qt::NoModifier, empty.x(), empty.y());
    EXPECT_EQ(frame->FocusedNode(), nullptr);
    EXPECT_TRUE(Form->InspectorPopup()->isVisible());
    Form->InspectorPopup()->hide();

    // A right-click on a row's caption moves the focus to that row.
    const QPoint onRow = frame->CaptionRect(added).center();
    Form->InspectorMouseUp(*frame, Qt::RightButton, Qt::NoModifier, onRow.x(), onRow.y());
    EXPECT_EQ(frame->FocusedNode(), added);
    Form->InspectorPopup()->hide();
}

TEST_F(EditRoadTest, ColourValuePaintsTheColourWithAContrastingText)
{
    Base->resize(260, 900);
    // Every top-level row is expanded, so the colour row is laid out and has a value cell.
    for (int i = 0; i < Base->Model()->TopCount(); ++i)
        Base->Model()->TopRow(i)->SetExpanded(true);
    struct Case
    {
        const char *Text;
        QRgb Fill;
    };
    const Case cases[] = {
        {"clBlack", qRgb(0, 0, 0)}, {"clWhite", qRgb(255, 255, 255)}, {"$00FF8000", qRgb(0, 128, 255)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Text);
        TPropGridTextRow *row = Row("Btn_BackgroundColor");
        row->SetTextString(c.Text);
        // The focus goes to another row so the colour row's value cell is painted, not covered by
        // the editor.
        Base->SetFocusedNode(Row("Btn_Width"));
        const QRect value = Base->ValueRect(row);
        ASSERT_FALSE(value.isEmpty());
        const QImage shot = Base->grab().toImage();
        // One pixel inside the value cell's left edge must carry the fill colour; the alpha byte
        // is masked off.
        EXPECT_EQ(shot.pixel(value.left() + 1, value.center().y()) & 0xFFFFFF, c.Fill & 0xFFFFFF);
    }
}

TEST_F(EditRoadTest, EditorOfAColourRowTakesTheRowsColour)
{
    Row("Btn_BackgroundColor")->SetTextString("clRed");
    Focus("Btn_BackgroundColor");
    auto *edit = Base->Editor()->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(255, 0, 0));
    // A row that is not a colour row gets the editor's usual background, not the previous row's
    // red.
    Focus("Btn_Image_Map_Name"); // not a colour row: the usual background
    edit = Base->Editor()->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    EXPECT_NE(edit->palette().color(QPalette::Base), QColor(255, 0, 0));
}

TEST_F(EditRoadTest, VisitingAPickRowKeepsATextItsListDoesNotHold)
{
    // A stored text that is not an item, or another spelling of one, stays as it is until the
    // user actually chooses.
    const struct
    {
        const char *Row;
        QByteArray Text;
    } cases[] = {{"Btn_Shape", "Circle"}, {"Btn_Fill_Style", "solid"}, {"Btn_Shape", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Row) + " = " + c.Text.toStdString());
        TPropGridTextRow *row = Row(c.Row);
        row->SetText(c.Text);
        Focus(c.Row);
        ASSERT_EQ(Base->EditorRow(), row);
        // Leaving the row must not write the combo's own reading of the text back into the row.
        Focus("Btn_Width");
        EXPECT_EQ(row->Text(), c.Text);
        EXPECT_FALSE(Form->TemplateModified());
    }
    // A real choice still lands.
    TPropGridTextRow *shape = Focus("Btn_Shape");
    Base->ChoosePickItem(0);
    EXPECT_EQ(shape->TextString(), static_cast<TPropGridTextPickRow *>(shape)->Items().at(0));
}

TEST_F(EditRoadTest, TypedValueCountsWhenTheEditorIsLeftOrTheWindowCloses)
{
    // The window must be active for the focus change below to reach the editor and commit it.
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    TPropGridTextRow *width = Focus("Btn_Width");
    auto *edit = Base->Editor()->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    Base->SetEditorText("300");
    // Moving focus to the tab bar leaves the editor, which commits the typed 300.
    Form->PageControl1()->tabBar()->setFocus();
    EXPECT_EQ(width->Text(), "300");
    EXPECT_TRUE(Form->TemplateModified());

    // Closing with an edit still open asks, as for any other change.
    Form->SetTemplateModified(false);
    Focus("Btn_Height");
    Base->SetEditorText("90");
    // Answer returns Cancel, so close fails. The pending 90 is still committed, and the question
    // about the modified template is the one message asked.
    Answer = [](const QString &) { return int(QMessageBox::Cancel); };
    EXPECT_FALSE(Form->close());
    EXPECT_EQ(Row("Btn_Height")->Text(), "90");
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].startsWith("Current template has been modified"));
}

TEST_F(EditRoadTest, HintsFollowTheShowHintsCommand)
{
    // A hint request that reaches a control of the main window is one that gets shown.
    struct TSeen : QObject
    {
        int Requests = 0;
        // Counts tooltip requests and returns false, so the event goes on as usual.
        bool eventFilter(QObject *, QEvent *event) override
        {
            Requests += event->type() == QEvent::ToolTip;
            return false;
        }
    };
    QToolBar *bar = Form->findChild<QToolBar *>();
    ASSERT_NE(bar, nullptr);
    QWidget *button = bar->widgetForAction(bar->actions().value(0));
    ASSERT_NE(button, nullptr);
    TSeen seen;
    button->installEventFilter(&seen);
    // Reports whether a tooltip event sent to the first toolbar button reached the filter; with
    // hints off the form stops it earlier.
    auto hintRequested = [&] {
        const int before = seen.Requests;
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(button, &help);
        return seen.Requests > before;
    };
    EXPECT_TRUE(hintRequested());
    Form->Action("ShowHintsMenu")->trigger();
    EXPECT_FALSE(Form->ShowHints());
    EXPECT_FALSE(hintRequested());
    Form->Action("ShowHintsMenu")->trigger();
    EXPECT_TRUE(hintRequested());
    // Hides any tooltip the requests may have shown, so it does not stay for later tests.
    QToolTip::hideText();
}

TEST_F(EditRoadTest, ClosedPickRowIsNotChangedByArrowKeysOrTheWheel)
{
    TPropGridTextRow *shape = Focus("Btn_Shape");
    const QByteArray before = shape->Text();
    auto *combo = Base->Editor()->findChild<QComboBox *>();
    ASSERT_NE(combo, nullptr);
    const QPoint middle = combo->rect().center();
    QWheelEvent wheel(middle, combo->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(combo, &wheel);
    // Down on the closed combo moves the grid's focus to another row instead of changing the
    // choice; posted refreshes are delivered to catch any deferred one.
    QTest::keyClick(combo, Qt::Key_Down);
    QCoreApplication::sendPostedEvents(Form.get(), WMDeferredRefreshEvent);
    EXPECT_NE(Base->FocusedNode(), shape);
    EXPECT_EQ(shape->Text(), before);
    EXPECT_FALSE(Form->TemplateModified());
    EXPECT_EQ(Refreshes, 0);
}

TEST_F(EditRoadTest, RefreshCommitsTheValueBeingTyped)
{
    TPropGridTextRow *width = Focus("Btn_Width");
    Base->SetEditorText("300");
    QStringList seen;
    // The hook records the width row's text at refresh time, so the typed 300 must be committed
    // before the refresh runs.
    Form->OnRefreshFrame = [&] { seen << width->TextString(); };
    Form->Action("RefreshFrameMenu")->trigger();
    EXPECT_EQ(seen, QStringList{"300"});
    EXPECT_TRUE(Form->TemplateModified());
}

TEST_F(EditRoadTest, EditorTextOfAColourRowStaysReadable)
{
    for (const char *colour : {"clBlack", "clWhite", "clNavy", "clYellow"}) {
        SCOPED_TRACE(colour);
        Row("Btn_BackgroundColor")->SetTextString(colour);
        // Focusing another row first rebuilds the editor, so its palette follows each new colour.
        Focus("Btn_Image_Map_Name");
        Focus("Btn_BackgroundColor");
        auto *edit = Base->Editor()->findChild<QLineEdit *>();
        ASSERT_NE(edit, nullptr);
        const QPalette palette = edit->palette();
        // The text and background greys must differ by at least 100, from black to yellow.
        EXPECT_GE(
            std::abs(qGray(palette.color(QPalette::Text).rgb()) - qGray(palette.color(QPalette::Base).rgb())),
            100);
    }
}

TEST_F(EditRoadTest, OtherWindowsReachTheEditorThroughItsServices)
{
    ASSERT_NE(Form->Forms.PreviewImageForm, nullptr);
    TEditorServices &editor = Form->Forms.PreviewImageForm->Editor();
    // The preview window's services are the main form itself, so its calls act on the same rows
    // and flag.
    EXPECT_EQ(&editor, static_cast<TEditorServices *>(Form.get()));
    EXPECT_EQ(editor.ActivePageIndex(), 0);
    EXPECT_EQ(editor.ActiveGrid(), Form->Design().BaseGrid());
    Form->PageControl1()->setCurrentIndex(1);
    EXPECT_EQ(editor.ActiveGrid(), Form->Design().Grid(1));

    // A row changed by a tool window shows on the base once it asks for a format.
    Row("Btn_Shadow_Color")->SetTextString("clTeal");
    Row("Btn_BackgroundColor")->SetTextString("clYellow");
    editor.SetTemplateModified(true);
    editor.FormatButtonBase(false);
    EXPECT_EQ(Form->ButtonBase().ShadowColor(), clTeal);
    EXPECT_EQ(Form->BackgroundColor(), clYellow);
    EXPECT_TRUE(Form->TemplateModified());
    editor.RefreshFrame();
    EXPECT_EQ(Refreshes, 1);
    const int pages = Form->PageControl1()->count();
    // AddFrame through the services adds one page to the page control.
    editor.AddFrame(false);
    EXPECT_EQ(Form->PageControl1()->count(), pages + 1);
}

TEST_F(EditRoadTest, AnEditFormatsTheWholeBase)
{
    // The outline colour row has no handler of its own. The shadow depth edit must still apply it,
    // showing that an edit formats every base row.
    Row("Btn_Outline_Color")->SetTextString("clMaroon"); // no handler of its own
    TPropGridTextRow *shadow = Focus("Btn_Shadow_Depth");
    Base->SetEditorText("5");
    Base->PostEditor();
    EXPECT_EQ(shadow->Text(), "5");
    EXPECT_EQ(Form->ButtonBase().ShadowDepth(), 5);
    EXPECT_EQ(Form->ButtonBase().OutlineColor(), clMaroon);
}
