/*
 * Drives TObjectOptionsForm through its widgets and checks the inspector rows it writes. Base rows
 * go through the design's base grid; object rows go through the editor's frame grid under the
 * prefix of the selected control. OptionsEditor extends FakeEditor with a selected name, a picture
 * file, a hint switch and a refresh counter, and its pickers return fixed colours so their writes
 * are predictable. SetUp fills the base grid, places a base shape and builds the form; a test then
 * adds an object, shows a page and acts on a widget. Written checks and resets the modified flag
 * and refresh count so each write is checked on its own.
 */
#include "fake_editor.h"

#include "editor/object_options_form.h"
#include "editor/tube_form.h"
#include "model/base_page.h"
#include "model/frame_objects.h"
#include "render/many_shape.h"
#include "widgets/color_combo_box.h"
#include "widgets/color_dialog.h"
#include "widgets/dialog_runner.h"
#include "widgets/font_combo_box.h"
#include "widgets/hsv_box.h"
#include "widgets/pictor.h"
#include "widgets/spin_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class OptionsEditor : public FakeEditor
{
public:
    QString SelectedControlName() const override { return Selected; }
    void RefreshFrame() override { ++Refreshes; }
    void RepositionHandles() override { Log << "handles"; }
    void AutoAdjustSelectedObject() override { Log << "auto adjust"; }
    // Fixed picker results: a Ctrl-click is expected to write clFuchsia and a Shift-click clTeal.
    TColor GetScreenshotColor(TColor) override { return clFuchsia; }
    TColor GetHTMLColor(TColor) override { return clTeal; }
    QString OpenPictureFileName() override { return PictureFile; }
    void LoadPicturePopClick() override { Log << "load picture"; }
    // Logs every attempt. It succeeds only for the base and "good.bmp", giving the base a 6x4
    // bitmap, so a loaded image shows up as width 6.
    bool LoadImageFromDrive(TGraphicControl &control, const QString &fileName) override
    {
        Log << "drive " + fileName;
        if (&control != Base || fileName != "good.bmp")
            return false;
        TBitmap picture(6, 4);
        Base->SetImage(&picture);
        return true;
    }
    bool ShowHints() const override { return Hints; }
    QString Selected;
    QString PictureFile;
    int Refreshes = 0;
    bool Hints = true;
};

class ObjectOptionsTest : public ::testing::Test
{
protected:
    // Tests install their own runner or colour-dialog executor; clearing both keeps them from
    // reaching the next test.
    void TearDown() override
    {
        TDialogRunner::SetRunner(nullptr);
        TColorDialog::SetExecutor(nullptr);
    }
    void SetUp() override
    {
        // The base grid needs its pick lists and start values before the form loads its pick lists
        // from it.
        TPropGridModel &base = *Editor.Design().BaseGrid();
        FillBasePickLists(base);
        SetBaseStartValues(base);
        Base = Canvas.Add(std::make_unique<TManyShape>());
        Base->SetName("ButtonBase");
        Editor.Surface = &Canvas;
        Editor.Base = Base;
        // A fresh empty frame grid replaces the fake's three-object grid, so only objects made
        // with Add exist.
        Editor.Frame = std::make_unique<TPropGridModel>("InspectorControl_1");
        Form = std::make_unique<TObjectOptionsForm>(Editor);
        Form->LoadPickLists(base);
    }
    // Adds the rows of a new object of the given kind, using context taken from the base grid.
    // Recording the returned control name as the selection makes ObjectRowPrefix point at that
    // object's rows.
    QString Add(TFrameObjectKind kind)
    {
        QString name;
        EXPECT_TRUE(AddObjectParametersToInspector(*Editor.Frame, kind,
                                                   ObjectContextFromBase(*Editor.Design().BaseGrid()),
                                                   QStringLiteral("Text"), name));
        Editor.Selected = name;
        return name;
    }
    // The named base row must exist, because it is dereferenced without a check.
    QString BaseRow(const char *name) { return Editor.Design().BaseGrid()->RowByName(name)->TextString(); }
    void SetBase(const char *name, const QString &v) { Editor.Design().BaseGrid()->RowByName(name)->SetTextString(v); }
    // Returns null when the row is missing; Obj reports that as a failure instead of crashing.
    TPropGridTextRow *Row(const QString &suffix) { return Editor.Frame->RowByName(Form->ObjectRowPrefix() + suffix); }
    QString Obj(const QString &suffix)
    {
        TPropGridTextRow *r = Row(suffix);
        EXPECT_TRUE(r) << suffix.toStdString();
        return r ? r->TextString() : QString();
    }
    // A write must mark the template modified and refresh the frame at least once; both are reset
    // so the next check starts from zero.
    void Written()
    {
        EXPECT_TRUE(Editor.Modified);
        EXPECT_GT(Editor.Refreshes, 0);
        Editor.Modified = false;
        Editor.Refreshes = 0;
    }
    // Selecting all first makes the typed text replace the value rather than add to it; Return
    // commits it.
    static void TypeAndEnter(TSpinEdit *edit, const QString &text)
    {
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    OptionsEditor Editor;
    TControlSurface Canvas;
    TManyShape *Base = nullptr;
    std::unique_ptr<TObjectOptionsForm> Form;
};

TEST_F(ObjectOptionsTest, BannerPageLoadsWithoutWritingAndWritesWholeGroups)
{
    // The base stores the fill style "Graphic", which the combo shows as "Image".
    SetBase("Btn_Fill_Style", "Graphic");
    Form->ShowBannerOptions();
    EXPECT_EQ(Form->windowTitle(), "Banner Options");
    EXPECT_EQ(Form->ShapeLabel->text(), "Banner Shape:");
    EXPECT_EQ(Form->Style_Cbx->currentText(), "Image");
    EXPECT_TRUE(Form->ButtonColorsTC->isHidden());
    EXPECT_FALSE(Editor.Modified);
    EXPECT_EQ(Editor.Refreshes, 0);
    EXPECT_EQ(Form->ShapeItems().size(), 11);
    EXPECT_EQ(Form->GradientItems().size(), 17);

    Form->Style_Cbx->setCurrentText("Solid");
    // Each combo change writes at once, and "Image" is written back as "Graphic".
    EXPECT_EQ(BaseRow("Btn_Fill_Style"), "Solid");
    Written();
    Form->Style_Cbx->setCurrentText("Image");
    EXPECT_EQ(BaseRow("Btn_Fill_Style"), "Graphic");
    Written();

    // The tube display follows the direction; the group writes to the active tab's rows.
    Form->Style_Cbx->setCurrentText("Gradient");
    // A tube direction shows the highlight colour box and the wizard button; Top/Bottom hides both
    // again.
    Form->GradDirectionCBx->setCurrentText("Horizontal Tube");
    EXPECT_FALSE(Form->HighlightColorHSV->isHidden());
    EXPECT_FALSE(Form->TubeWizardBtn->isHidden());
    EXPECT_EQ(BaseRow("Btn_Gradient_Direction"), "Horizontal Tube");
    Form->GradDirectionCBx->setCurrentText("Top/Bottom");
    EXPECT_TRUE(Form->HighlightColorHSV->isHidden());
    EXPECT_TRUE(Form->TubeWizardBtn->isHidden());

    SetBase("Btn_Fill_StartingColor", "clRed");
    SetBase("Btn_MouseOver_StartingColor", "clBlue");
    SetBase("Btn_MouseOver_EndingColor", "clLime");
    // Reloading makes the form show the rows just set directly.
    Form->ShowBannerOptions();
    // On tab 0 the copy button takes the mouse-over start colour, clBlue, into the default start
    // colour.
    EXPECT_EQ(Form->CopyBaseColorBtn->text(), "Use MouseOver");
    Form->CopyBaseColorBtn->click();
    EXPECT_EQ(BaseRow("Btn_Fill_StartingColor"), "clBlue");
    Form->ButtonColorsTC->setCurrentIndex(1);
    EXPECT_EQ(Form->CopyBaseColorBtn->text(), "Use Default");
    // The swap exchanges start and end on the mouse-over tab only.
    Form->SwapBtnColorsBtn->click();
    EXPECT_EQ(BaseRow("Btn_MouseOver_StartingColor"), "clLime");
    EXPECT_EQ(BaseRow("Btn_MouseOver_EndingColor"), "clBlue");
    EXPECT_EQ(BaseRow("Btn_Fill_StartingColor"), "clBlue"); // the other tab's rows stay

    // The shadow group: a list without a selection leaves its row as it is.
    const QString shape = BaseRow("Btn_Shape");
    // Index -1 leaves the shape list with no selection, while the check-box toggle writes the
    // shadow group around it.
    Form->Btn_Shape_CBx->setCurrentIndex(-1);
    Form->Btn_Bevel_Blend_CB->setChecked(!Form->Btn_Bevel_Blend_CB->isChecked());
    EXPECT_EQ(BaseRow("Btn_Shape"), shape);
    // The check box is written as "True" or "False".
    EXPECT_EQ(BaseRow("Btn_Bevel_Blur"), Form->Btn_Bevel_Blend_CB->isChecked() ? "True" : "False");
}

TEST_F(ObjectOptionsTest, WindowIsAsHighAsThePageShownNeeds)
{
    Form->show();
    // Pairs each page's show method with its page widget. The banner comes again at the end to
    // check that the window returns to its first height after shrinking.
    const struct
    {
        void (TObjectOptionsForm::*Show)();
        QWidget *TObjectOptionsForm::*Page;
    } pages[] = {
        {&TObjectOptionsForm::ShowBannerOptions, &TObjectOptionsForm::ButtonSheet},
        {&TObjectOptionsForm::ShowImageOptions, &TObjectOptionsForm::ImageSheet},
        {&TObjectOptionsForm::ShowTextOptions, &TObjectOptionsForm::TextSheet},
        {&TObjectOptionsForm::ShowLineOptions, &TObjectOptionsForm::ArrowSheet},
        {&TObjectOptionsForm::ShowShapeOptions, &TObjectOptionsForm::ShapeSheet},
        {&TObjectOptionsForm::ShowBannerOptions, &TObjectOptionsForm::ButtonSheet},
    };
    QList<int> heights;
    for (const auto &p : pages) {
        (Form.get()->*p.Show)();
        // The page's layout tells the window's through a few posted requests.
        for (int round = 0; round < 5; ++round)
            QCoreApplication::processEvents();
        QWidget *page = Form.get()->*p.Page;
        SCOPED_TRACE(Form->windowTitle().toStdString());
        ASSERT_EQ(Form->ObjectPC->currentWidget(), page);
        // The page gets what it asks for, and the window little more.
        EXPECT_GE(page->height(), page->sizeHint().height());
        // The window may exceed the page's size hint by at most 40 pixels.
        EXPECT_LE(Form->height(), page->sizeHint().height() + 40);
        heights << Form->height();
    }
    EXPECT_LT(heights[1] * 3, heights[0]); // three controls against the base's thirty
    EXPECT_EQ(heights.last(), heights.first());
}

TEST_F(ObjectOptionsTest, SpinEditsClampAboveAndRefuseBelow)
{
    Form->ShowBannerOptions();
    Form->show();
    // 60 is above the maximum, so the value is clamped to 45 and written.
    TypeAndEnter(Form->Btn_GlassRefractionSE, "60");
    EXPECT_EQ(BaseRow("Btn_Glass_Depth"), "45");
    EXPECT_EQ(Form->Btn_GlassRefractionSE->value(), 45);
    Written();

    Add(TFrameObjectKind::okLine);
    Form->ShowLineOptions();
    EXPECT_EQ(Form->windowTitle(), "Line Options");
    const QString width = Obj("LineWidth");
    // 0 is below the minimum, so it is refused and the row keeps its earlier value.
    TypeAndEnter(Form->LineWidthSE, "0");
    EXPECT_EQ(Obj("LineWidth"), width);
    TypeAndEnter(Form->LineWidthSE, "7");
    EXPECT_EQ(Obj("LineWidth"), "7");
    Written();
    // An arrow steps by the increment and writes.
    Form->LineWidthSE->stepUp();
    EXPECT_EQ(Obj("LineWidth"), "8");
}

TEST_F(ObjectOptionsTest, TextPageCaptionLinesStylesAndColours)
{
    const QString name = Add(TFrameObjectKind::okText);
    // The prefix is the row name derived from the control name, followed by an underscore.
    EXPECT_EQ(Form->ObjectRowPrefix(), RowNameFromControlName(name) + "_");
    // Rows store line breaks as '|', so "A|B" shows in the memo as two lines, and "C\nD" is
    // written back as "C|D".
    Row("Caption")->SetTextString("A|B");
    Row("Attributes_Style")->SetTextString("Normal");
    Row("Attributes_Shadow_Color")->SetTextString("clYellow");
    Row("Attributes_ULHighlightColor")->SetTextString("clAqua");
    Row("Attributes_LRHighlightColor")->SetTextString("clNavy");
    Form->ShowTextOptions();
    EXPECT_EQ(Form->windowTitle(), "Text Options");
    EXPECT_EQ(Form->CaptionMemo->toPlainText(), "A\nB");
    EXPECT_FALSE(Editor.Modified);
    EXPECT_EQ(Editor.Refreshes, 0);

    Form->CaptionMemo->setPlainText("C\nD");
    EXPECT_EQ(Obj("Caption"), "C|D");
    Written();

    // A Normal text keeps its style rows whatever the style combos last showed.
    Form->ShadowColorCBx->SetSelected(clRed);
    Form->FontColorCbx->SetSelected(clGreen);
    Form->FontColorCbx->OnChange(clGreen);
    EXPECT_EQ(Obj("Font_Color"), "clGreen");
    EXPECT_EQ(Obj("Attributes_Shadow_Color"), "clYellow");
    EXPECT_EQ(Obj("Attributes_ULHighlightColor"), "clAqua");
    EXPECT_EQ(Obj("Attributes_LRHighlightColor"), "clNavy");

    // Shadowed loads the first combo from the shadow colour and writes only that row.
    Form->TextStylesCBx->setCurrentText("Shadowed");
    EXPECT_EQ(Obj("Attributes_Style"), "Shadowed");
    EXPECT_EQ(Form->ShadowColorCBx->Selected(), clYellow);
    Form->ShadowColorCBx->SetSelected(clFuchsia);
    Form->ShadowColorCBx->OnChange(clFuchsia);
    EXPECT_EQ(Obj("Attributes_Shadow_Color"), "clFuchsia");
    EXPECT_EQ(Obj("Attributes_ULHighlightColor"), "clAqua");

    // Bold, italic and underline go together; "Solid Background" is the inverse of transparency.
    Form->ItalicsBtn->click();
    EXPECT_EQ(Obj("Font_Style_Italics"), "True");
    EXPECT_EQ(Obj("Font_Style_Underline"), "False");
    // Toggling the current state makes the check hold whichever state the box started in.
    Form->ShowBackgroundCB->setChecked(!Form->ShowBackgroundCB->isChecked());
    EXPECT_EQ(Obj("Transparent"), Form->ShowBackgroundCB->isChecked() ? "False" : "True");
    Form->RightJustifySB->click();
    // Right justify writes the third item of the Alignment pick list.
    EXPECT_EQ(Obj("Alignment"), dynamic_cast<TPropGridTextPickRow *>(Row("Alignment"))->Items().value(2));

    Form->AutoSizeTextBtn->click();
    EXPECT_TRUE(Editor.Log.contains("auto adjust"));
}

TEST_F(ObjectOptionsTest, ShapePageWritesTheRowsOfItsColourTab)
{
    Add(TFrameObjectKind::okShape);
    Form->ShowShapeOptions();
    EXPECT_EQ(Form->windowTitle(), "Shape Options");
    EXPECT_TRUE(Form->EnabledMOColorsCB->isHidden());
    EXPECT_FALSE(Editor.Modified);
    Form->ShapeColorsTC->setCurrentIndex(1);
    EXPECT_FALSE(Form->EnabledMOColorsCB->isHidden());
    const QString defaultColor = Obj("DefaultColors_Color");
    // SetColor picks the colour and OnClick writes it; on tab 1 only the mouse-over row changes.
    Form->HSVBox1->SetColor(clMaroon);
    Form->HSVBox1->OnClick({});
    EXPECT_EQ(Obj("MouseOverColors_Color"), "clMaroon");
    EXPECT_EQ(Obj("DefaultColors_Color"), defaultColor);
    Written();

    TypeAndEnter(Form->ShapeBorderWidthSE, "4");
    EXPECT_EQ(Obj("Border_Width"), "4");
}

// The colour boxes are hue/saturation pickers: a click takes the colour under the pointer, Ctrl
// the screen picker's, Shift the hexadecimal dialog's, each written to the active tab's rows; on
// a shape a double-click opens the colour dialog.
TEST_F(ObjectOptionsTest, ColourBoxesPickUnderThePointerOrThroughThePickers)
{
    // A gradient style makes the start colour box one the user can click.
    SetBase("Btn_Fill_Style", "Gradient");
    Form->ShowBannerOptions();
    Form->show();
    THSVBox *start = Form->findChild<THSVBox *>("StartColorHSV");
    ASSERT_EQ(start, Form->StartColorHSV);
    // A point a third of the way across the box, 2 pixels down.
    const QPoint at(start->width() / 3, 2);
    struct Case
    {
        Qt::KeyboardModifiers Keys;
        int Tab;
        const char *Row;
        TColor Expected; // clNone: the colour under the pointer
    };
    // The row expected to change follows the tab: the Shift case runs on tab 1, so it writes the
    // mouse-over start.
    const Case cases[] = {{Qt::NoModifier, 0, "Btn_Fill_StartingColor", clNone},
                          {Qt::ControlModifier, 0, "Btn_Fill_StartingColor", clFuchsia},
                          {Qt::ShiftModifier, 1, "Btn_MouseOver_StartingColor", clTeal}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Row);
        Form->ButtonColorsTC->setCurrentIndex(c.Tab);
        // Both rows are reset to black and the page reloaded, so each case starts from the same
        // colours.
        SetBase("Btn_Fill_StartingColor", "clBlack");
        SetBase("Btn_MouseOver_StartingColor", "clBlack");
        Form->ShowBannerOptions();
        Editor.Modified = false;
        QTest::mouseClick(start, Qt::LeftButton, c.Keys, at);
        // For the plain click the expected colour is read back from the box at the clicked point.
        const TColor expected = c.Expected == clNone ? start->ColorAt(at) : c.Expected;
        EXPECT_EQ(start->Color(), expected);
        EXPECT_EQ(BaseRow(c.Row), ColorToString(expected));
        Written();
    }
    // The Ctrl case's clFuchsia was reset to clBlack before the Shift case, and Shift wrote tab 1,
    // so the tab 0 row is still black.
    EXPECT_EQ(BaseRow("Btn_Fill_StartingColor"), "clBlack") << "the other tab's row stays";

    Add(TFrameObjectKind::okShape);
    Form->ShowShapeOptions();
    // The colour dialog returns clOlive at once, as if the user had chosen it.
    TColorDialog::SetExecutor([](QWidget *, TColor &color, QStringList &) {
        color = clOlive;
        return true;
    });
    // On a shape, a double-click on the second box writes its gradient colour row, and a
    // Ctrl-click on the first writes the picker's colour to its colour row.
    QTest::mouseDClick(Form->HSVBox2, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_EQ(Obj("DefaultColors_GradientColor"), "clOlive");
    QTest::mouseClick(Form->HSVBox1, Qt::LeftButton, Qt::ControlModifier, QPoint(3, 3));
    EXPECT_EQ(Obj("DefaultColors_Color"), "clFuchsia");
    Written();
}

// The tube wizard opens on the three colours and the position in tens; on OK its colours and the
// position times ten are written, on Cancel nothing.
TEST_F(ObjectOptionsTest, TubeWizardTakesAndGivesBackColoursAndPosition)
{
    struct Opened
    {
        TColor Base, Highlight, End;
        int Position;
    } opened{};
    int result = QDialog::Accepted;
    // Records what the wizard opened with, sets three new colours and returns result, so setting
    // result chooses between OK and Cancel.
    TDialogRunner::SetRunner([&](QDialog &dialog) {
        auto &tube = dynamic_cast<TTubeForm &>(dialog);
        opened = {tube.Panel1()->Color(), tube.Panel2()->Color(), tube.Panel3()->Color(), tube.PositionTB()->value()};
        tube.Panel1()->SetColor(clRed);
        tube.Panel2()->SetColor(clYellow);
        tube.Panel3()->SetColor(clMaroon);
        return result;
    });

    SetBase("Btn_Fill_Style", "Gradient");
    SetBase("Btn_Gradient_Direction", "Horizontal Tube");
    SetBase("Btn_Fill_StartingColor", "clBlue");
    SetBase("Btn_Fill_HighlightColor", "clWhite");
    SetBase("Btn_Fill_EndingColor", "clNavy");
    // 25 opens the wizard at 2, in whole tens, and on OK is written back as 2 times 10, which is
    // 20.
    SetBase("Btn_Highlight_Position", "25");
    Form->ShowBannerOptions();
    ASSERT_FALSE(Form->TubeWizardBtn->isHidden());
    Form->TubeWizardBtn->click();
    EXPECT_EQ(opened.Base, clBlue);
    EXPECT_EQ(opened.Highlight, clWhite);
    EXPECT_EQ(opened.End, clNavy);
    EXPECT_EQ(opened.Position, 2);
    EXPECT_EQ(BaseRow("Btn_Highlight_Position"), "20");
    EXPECT_EQ(BaseRow("Btn_Fill_StartingColor"), "clRed");
    EXPECT_EQ(BaseRow("Btn_Fill_HighlightColor"), "clYellow");
    EXPECT_EQ(BaseRow("Btn_Fill_EndingColor"), "clMaroon");
    EXPECT_EQ(BaseRow("Btn_Gradient_Direction"), "Horizontal Tube");
    Written();

    result = QDialog::Rejected;
    // 70 opens at 7; on Cancel the row stays 70 and nothing is marked modified.
    SetBase("Btn_Highlight_Position", "70");
    Form->ShowBannerOptions();
    Form->TubeWizardBtn->click();
    EXPECT_EQ(opened.Position, 7);
    EXPECT_EQ(BaseRow("Btn_Highlight_Position"), "70");
    EXPECT_EQ(BaseRow("Btn_Fill_StartingColor"), "clRed");
    EXPECT_FALSE(Editor.Modified);

    // A shape on its mouse-over tab.
    result = QDialog::Accepted;
    Add(TFrameObjectKind::okShape);
    Row("MouseOverColors_GradientStyle")->SetTextString("Vertical Tube");
    Row("MouseOverColors_Color")->SetTextString("clGreen");
    // 45 opens at 4 and is written back as 40.
    Row("GradientHighlightPosition")->SetTextString("45");
    Form->ShowShapeOptions();
    // On the shape's mouse-over tab the wizard reads and writes only the MouseOverColors rows.
    Form->ShapeColorsTC->setCurrentIndex(1);
    ASSERT_FALSE(Form->ShapeTubeWizardBtn->isHidden());
    const QString defaultColor = Obj("DefaultColors_Color");
    Editor.Modified = false;
    Form->ShapeTubeWizardBtn->click();
    EXPECT_EQ(opened.Base, clGreen);
    EXPECT_EQ(opened.Position, 4);
    EXPECT_EQ(Obj("GradientHighlightPosition"), "40");
    EXPECT_EQ(Obj("MouseOverColors_Color"), "clRed");
    EXPECT_EQ(Obj("MouseOverColors_GradientHighlightColor"), "clYellow");
    EXPECT_EQ(Obj("MouseOverColors_GradientColor"), "clMaroon");
    EXPECT_EQ(Obj("MouseOverColors_GradientStyle"), "Vertical Tube");
    EXPECT_EQ(Obj("DefaultColors_Color"), defaultColor);
    Written();
}

// "&Load Image" puts the chosen file into the base whatever is selected, and shows it.
TEST_F(ObjectOptionsTest, LoadImageGoesToTheBaseThroughThePictureDialog)
{
    Form->ShowBannerOptions();
    // A non-base control is selected to show that the load still goes to the base.
    Editor.Selected = "ShapeObject1";
    struct Case
    {
        const char *File;
        bool Loaded;
    };
    // An empty name makes no drive call at all; "bad.bmp" is refused by the fake; "good.bmp" loads
    // 6x4 and refreshes once.
    for (const Case &c : {Case{"", false}, Case{"bad.bmp", false}, Case{"good.bmp", true}}) {
        SCOPED_TRACE(c.File);
        Editor.Log.clear();
        Editor.Refreshes = 0;
        Editor.PictureFile = c.File;
        Form->LoadImageBtn->click();
        EXPECT_EQ(Editor.Log, *c.File ? QStringList{QStringLiteral("drive ") + c.File} : QStringList{});
        EXPECT_EQ(Editor.Refreshes, c.Loaded ? 1 : 0);
        EXPECT_EQ(Form->CurrentButtonImage->Bitmap().Width(), c.Loaded ? 6 : 0);
    }
}

// The font list keeps a name that is not installed and writes only what the user chooses.
TEST_F(ObjectOptionsTest, FontListKeepsAnUnlistedNameAndWritesAChosenOne)
{
    Add(TFrameObjectKind::okText);
    // An uninstalled font name is shown as it is and is not written on load.
    Row("Font_Name")->SetTextString("No Such Font Xyz");
    Form->ShowTextOptions();
    TFontComboBox *fonts = Form->findChild<TFontComboBox *>("FontCBx");
    ASSERT_EQ(fonts, Form->FontCBx);
    EXPECT_EQ(fonts->FontName(), "No Such Font Xyz");
    EXPECT_FALSE(Editor.Modified);
    ASSERT_GT(fonts->count(), 1);
    // Chooses whichever index is not the current one, so the choice is a real change.
    const int other = fonts->currentIndex() == 0 ? 1 : 0;
    fonts->setCurrentIndex(other);
    // setCurrentIndex does not emit activated, so emitting it stands for the user's choice, which
    // is what writes the row.
    emit fonts->activated(other);
    EXPECT_EQ(Obj("Font_Name"), fonts->itemText(fonts->currentIndex()));
    EXPECT_TRUE(fonts->IsScreenFont(Obj("Font_Name")));
    Written();
}

} // namespace

TEST_F(ObjectOptionsTest, EveryControlCarriesAHintThatFollowsTheMainWindowsSetting)
{
    // Each control that takes a choice, on every page, has a hint while hints are shown.
    Form->show();
    // Waits until the window is shown, since hints are applied when the form is shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    const QList<QWidget *> controls = Form->findChildren<QWidget *>();
    int checked = 0;
    for (QWidget *w : controls) {
        // The widget kinds that take a choice; only these must carry a hint.
        const bool choice = qobject_cast<QAbstractButton *>(w) || qobject_cast<QComboBox *>(w) ||
                            qobject_cast<TSpinEdit *>(w) || qobject_cast<THSVBox *>(w) ||
                            qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTabBar *>(w);
        // The parts of a compound control and the hidden page tabs are not the user's to point at.
        if (!choice || w->objectName().isEmpty() || w == Form->ObjectPC->tabBar() ||
            qobject_cast<QTabBar *>(w->parentWidget()) || qobject_cast<QComboBox *>(w->parentWidget()) ||
            qobject_cast<TSpinEdit *>(w->parentWidget()))
            continue;
        ++checked;
        EXPECT_FALSE(w->toolTip().isEmpty()) << w->objectName().toStdString();
    }
    // More than 60 controls must have been checked, so an empty or wrong search cannot pass.
    EXPECT_GT(checked, 60);
    // The hint text comes from the form's static Hint table, keyed by object name.
    EXPECT_EQ(Form->TransparentImageCB->toolTip(), TObjectOptionsForm::Hint("TransparentImageCB"));

    // Turned off in the main window: the next showing has none; on again, they are back.
    Editor.Hints = false;
    Form->hide();
    Form->show();
    for (QWidget *w : {static_cast<QWidget *>(Form->TransparentImageCB), static_cast<QWidget *>(Form->FontSizeSE),
                       static_cast<QWidget *>(Form->StartColorHSV)})
        EXPECT_TRUE(w->toolTip().isEmpty()) << w->objectName().toStdString();
    Editor.Hints = true;
    Form->hide();
    Form->show();
    EXPECT_FALSE(Form->FontSizeSE->toolTip().isEmpty());
}
