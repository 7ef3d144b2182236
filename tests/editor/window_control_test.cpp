/*
 * Drives the window-control library form against a recording editor. Each kind's tool button makes
 * a control at the panel corner, which the sizer, the mover and the width and height track edits
 * then act on, while the memo text and the position box feed its content. Insert Image hands the
 * control's own pixels to the editor, which logs each call, and skins are loaded into the form's
 * style sheet. A dialog runner set in SetUp answers every modal box and collects the message
 * texts. Every test starts from a shown, exposed form over a 200 by 120 base.
 */
#include "fake_editor.h"

#include "editor/move_control.h"
#include "editor/window_control_form.h"
#include "model/window_controls.h"
#include "platform/image.h"
#include "render/many_shape.h"
#include "widgets/control_sizer.h"
#include "widgets/dialog_runner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The editor as the library sees it: the picture hand-over is recorded.
class LibraryEditor : public FakeEditor
{
public:
    // Tests set Page to choose between the base page (0) and another page (1, the default).
    int ActivePageIndex() const override { return Page; }
    // Logs the page and the preloaded flag, keeps PreloadedImage() so tests can compare pixels,
    // and names the image after the new count, so the first is Image1.
    void AddImageToCurrentFrame(int page, bool fromPreloaded, QString &name) override
    {
        Log << QStringLiteral("add image %1 %2").arg(page).arg(fromPreloaded);
        Added.push_back(PreloadedImage());
        name = QStringLiteral("Image%1").arg(Added.size());
    }
    void LoadImageFromPreloadedImage(TGraphicControl &control) override
    {
        // Logs base picture only when the control handed over is the one SetUp made the editor's
        // Base.
        Log << (&control == Base ? QStringLiteral("base picture") : QStringLiteral("other picture"));
        Added.push_back(PreloadedImage());
    }
    void RefreshFrame() override { Log << "refresh"; }
    void UpdateActiveFrameTreeNode() override { Log << "tree"; }
    int Page = 1;
    std::vector<TBitmap> Added;
};

class WindowControlTest : public ::testing::Test
{
protected:
    // The base gets its bounds before the form is built and shown, since the form takes its track
    // edit maxima from the base.
    void SetUp() override
    {
        Editor.Base = &BaseShape;
        BaseShape.SetBounds(0, 0, 200, 120);
        // Every dialog the form runs returns Ok at once; message box texts are kept in Messages
        // for the skin test.
        TDialogRunner::SetRunner([this](QDialog &dialog) {
            if (auto *box = qobject_cast<QMessageBox *>(&dialog))
                Messages << box->text();
            return int(QMessageBox::Ok);
        });
        Form = std::make_unique<TWindowControlForm>(Editor);
        Form->show();
        // Drags, grabs and the picture tests need the window on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    }
    void TearDown() override
    {
        // The form is destroyed while the recording runner is still installed.
        Form.reset();
        TDialogRunner::SetRunner(nullptr);
    }
    // Returns whatever control the form now holds, which after a click is the one just made. A tag
    // with no button fails the expectation and returns nullptr for the caller's assert.
    QWidget *Add(int tag)
    {
        QToolButton *button = Form->ToolButton(tag);
        EXPECT_NE(button, nullptr);
        if (!button)
            return nullptr;
        button->click();
        return Form->Control();
    }
    // The direction group's first button is horizontal, its second vertical.
    void SetVertical(bool vertical) { Form->CompDirection->Buttons()[vertical ? 1 : 0]->click(); }

    TManyShape BaseShape;
    LibraryEditor Editor;
    // Declared after Editor and BaseShape, so even without TearDown the form, which is built on
    // the editor, is destroyed before them.
    std::unique_ptr<TWindowControlForm> Form;
    QStringList Messages;
};

} // namespace

TEST_F(WindowControlTest, OpensInTheBlueSkinWithOneButtonPerKindAndNoPictureToInsert)
{
    EXPECT_EQ(Form->windowTitle(), "Windows Control Library");
    EXPECT_GE(Form->width(), 550);
    EXPECT_GE(Form->height(), 350);
    QStringList skins;
    for (int i = 0; i < Form->SkinChoiceCBx->count(); ++i)
        skins << Form->SkinChoiceCBx->itemText(i);
    EXPECT_EQ(skins, (QStringList{"None", "WinXPBlue"}));
    EXPECT_EQ(Form->SkinChoiceCBx->currentText(), "WinXPBlue");
    EXPECT_EQ(Form->SkinName(), "WinXPBlue");
    // The blue skin is applied as a style sheet that names skin data such as hscrollbar.
    EXPECT_TRUE(Form->styleSheet().contains("hscrollbar"));
    // With no control made yet there is nothing to insert.
    EXPECT_FALSE(Form->GetBitmapBtn->isEnabled());
    EXPECT_EQ(Form->PositionSE->value(), 30);
    EXPECT_EQ(Form->Memo1->toPlainText(), "Hello There\none\ntwo\nthree\nfour");
    // The track edits reach as far as the base.
    EXPECT_EQ(Form->HTrackEdit->Maximum(), 120);
    EXPECT_EQ(Form->WTrackEdit->Maximum(), 200);
    // There are 21 kind buttons, and their tags leave gaps: 7 and 10 have none while 22 does.
    EXPECT_EQ(Form->ToolBar1->findChildren<QToolButton *>(QRegularExpression("^ToolButton")).size(), 21);
    EXPECT_EQ(Form->ToolButton(7), nullptr);
    EXPECT_EQ(Form->ToolButton(10), nullptr);
    EXPECT_EQ(Form->ToolButton(22)->toolTip(), "Button");
    EXPECT_TRUE(Messages.isEmpty());
}

TEST_F(WindowControlTest, EachKindsButtonShowsAPictureThatTellsItFromTheOthers)
{
    // Drawn pixels: not fully transparent.
    struct TPicture
    {
        QString Name;
        QImage Image;
    };
    std::vector<TPicture> pictures;
    for (const TWindowControlKind &kind : WindowControlKinds()) {
        // Kinds without a hint have no button, so they are skipped; the rest must number 21.
        if (!kind.Hint)
            continue;
        SCOPED_TRACE(kind.Name);
        const QImage image =
            Form->ToolButton(kind.Tag)->icon().pixmap(QSize(24, 24)).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(24, 24));
        QRect drawn;
        int count = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                if (qAlpha(image.pixel(x, y)) > 64) {
                    drawn |= QRect(x, y, 1, 1);
                    ++count;
                }
        // Fills the button: no thin line in a square of empty space.
        EXPECT_GE(std::max(drawn.width(), drawn.height()), 18);
        EXPECT_GE(std::min(drawn.width(), drawn.height()), 10);
        EXPECT_GE(count, 24 * 24 / 6);
        pictures.push_back({QString::fromLatin1(kind.Name), image});
    }
    ASSERT_EQ(pictures.size(), 21u);
    // Any two differ in a good part of their pixels.
    for (size_t a = 0; a < pictures.size(); ++a)
        for (size_t b = a + 1; b < pictures.size(); ++b) {
            int differ = 0;
            for (int y = 0; y < 24; ++y)
                for (int x = 0; x < 24; ++x) {
                    const QRgb p = pictures[a].Image.pixel(x, y), q = pictures[b].Image.pixel(x, y);
                    // A pixel differs when its four channel differences add up to more than 96.
                    // The comparison adds 0 or 1, and each pair needs 40 of its 576 pixels to
                    // differ.
                    differ += std::abs(qAlpha(p) - qAlpha(q)) + std::abs(qRed(p) - qRed(q)) +
                                  std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) >
                              96;
                }
            EXPECT_GE(differ, 40) << pictures[a].Name.toStdString() << " / " << pictures[b].Name.toStdString();
        }
}

TEST_F(WindowControlTest, EachButtonMakesItsControlAtTheCornerAndShowsItsSize)
{
    int down = 0;
    for (const TWindowControlKind &kind : WindowControlKinds()) {
        if (!kind.Hint)
            continue;
        SCOPED_TRACE(kind.Name);
        QWidget *control = Add(kind.Tag);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->objectName(), kind.Name);
        EXPECT_EQ(control->property("SkinDataName").toString(), SkinDataName(kind, false));
        // Every new control starts at (2, 2) with its kind's default size.
        EXPECT_EQ(control->pos(), QPoint(2, 2));
        EXPECT_EQ(control->size(), QSize(kind.Width, kind.Height));
        EXPECT_EQ(Form->ControlSizer->Control(), control);
        EXPECT_EQ(Form->ControlMover->Control(), control);
        EXPECT_TRUE(Form->GetBitmapBtn->isEnabled());
        // One control on the panel, besides the sizer's handles; one button down.
        EXPECT_EQ(Form->ControlPanel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).size(), 9);
        down = 0;
        for (QToolButton *b : Form->ToolBar1->findChildren<QToolButton *>(QRegularExpression("^ToolButton")))
            down += b->isChecked();
        EXPECT_EQ(down, 1);
        // The boxes show the control's own size, also where it passes the base (200 x 120).
        EXPECT_EQ(Form->WTrackEdit->Value(), kind.Width);
        EXPECT_EQ(Form->HTrackEdit->Value(), kind.Height);
    }
    // The password edit is never skinned; the texts go where each kind shows them.
    EXPECT_FALSE(Add(4)->property("SkinDataName").isValid());
    EXPECT_EQ(qobject_cast<QLineEdit *>(Add(5))->text(), "Hello There");
    // The line edit takes only the first memo line, the button takes the whole text with its line
    // breaks, and the list takes one item per line.
    EXPECT_EQ(qobject_cast<QPushButton *>(Add(22))->text(), "Hello There\none\ntwo\nthree\nfour");
    EXPECT_EQ(qobject_cast<QListWidget *>(Add(16))->count(), 5);
    auto *pages = qobject_cast<QTabWidget *>(Add(6));
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->count(), 5);
    EXPECT_EQ(pages->tabText(4), "four");
    // The tab pages follow the memo as it changes, without pressing the button again.
    Form->Memo1->setPlainText("a\nb");
    EXPECT_EQ(pages->count(), 2);
    EXPECT_EQ(qobject_cast<QSpinBox *>(Add(12))->value(), 5);
    Form->Memo1->setPlainText("");
    // An empty memo gives an empty caption rather than keeping the last text.
    EXPECT_EQ(qobject_cast<QCheckBox *>(Add(1))->text(), "");
}

TEST_F(WindowControlTest, TheRadioGroupTakesColumnsFromBarLines)
{
    // The first line is the group's title. A line holding only a bar is not an item but starts the
    // next column, so one bar gives two columns.
    Form->Memo1->setPlainText("Hello There\none\n|\ntwo");
    auto *group = qobject_cast<TRadioGroup *>(Add(2));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->title(), "Hello There");
    EXPECT_EQ(group->Items(), (QStringList{"one", "two"}));
    EXPECT_EQ(group->Columns(), 2);
    EXPECT_EQ(group->Buttons().size(), 2);
}

TEST_F(WindowControlTest, VerticalRecreatesTheScrollBarUprightAndThePositionMovesIt)
{
    SetVertical(true); // nothing is down yet: nothing is made
    EXPECT_EQ(Form->Control(), nullptr);
    SetVertical(false);
    auto *bar = qobject_cast<QScrollBar *>(Add(13));
    ASSERT_NE(bar, nullptr);
    // A new bar takes the position box's 30.
    EXPECT_EQ(bar->value(), 30);
    EXPECT_EQ(bar->property("SkinDataName").toString(), "hscrollbar");
    // Switching while a bar is down rebuilds it upright, with the vertical skin data name.
    SetVertical(true);
    bar = qobject_cast<QScrollBar *>(Form->Control());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->orientation(), Qt::Vertical);
    EXPECT_EQ(bar->property("SkinDataName").toString(), "vscrollbar");
    // The upright bar is 75 tall unless the panel is shorter, in which case it leaves 5 pixels.
    EXPECT_EQ(bar->height(), std::min(75, Form->ControlPanel->height() - 5));
    EXPECT_EQ(Form->HTrackEdit->Value(), bar->height());
    Form->PositionSE->setValue(70);
    EXPECT_EQ(bar->value(), 70);
    // The gauge follows too; a memo is left alone.
    auto *gauge = qobject_cast<QProgressBar *>(Add(18));
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(gauge->property("SkinDataName").toString(), "vgauge");
    Form->PositionSE->setValue(40);
    EXPECT_EQ(gauge->value(), 40);
    // Tag 15 is a memo, and the position box leaves its text alone.
    Add(15);
    Form->PositionSE->setValue(50);
    EXPECT_EQ(qobject_cast<QPlainTextEdit *>(Form->Control())->toPlainText(), Form->Memo1->toPlainText());
}

TEST_F(WindowControlTest, TrackEditsSizeTheControlNeverBelowOnePixel)
{
    Form->HTrackEdit->SetValue(40); // no control: nothing happens
    QWidget *control = Add(0);
    ASSERT_NE(control, nullptr);
    Form->HTrackEdit->SetValue(60);
    EXPECT_EQ(control->height(), 60);
    Form->WTrackEdit->SetValue(0);
    // A width of 0 is raised to 1, and so is the height below.
    EXPECT_EQ(control->width(), 1);
    Form->HTrackEdit->SetValue(0);
    EXPECT_EQ(control->height(), 1);
    // MaxLeft is the panel width less the control width, here the panel width minus 1; when the
    // control fills the panel it is 0.
    EXPECT_EQ(Form->ControlMover->MaxLeft, Form->ControlPanel->width() - 1);
}

TEST_F(WindowControlTest, TheControlIsDraggedAndSizedOnlyWithinThePanel)
{
    QWidget *control = Add(22);
    ASSERT_NE(control, nullptr);
    const QSize panel = Form->ControlPanel->size();
    // The sizer's handles hide while the control is dragged and come back on release.
    QTest::mousePress(control, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(Form->ControlSizer->Handle(0).isVisible());
    QTest::mouseMove(control, QPoint(25, 15));
    // The pointer stays where it was moved: on the control's point it grabbed.
    QTest::mouseRelease(control, Qt::LeftButton, {}, QPoint(5, 5));
    // Grabbed at (5, 5) and moved to (25, 15), the control moves by (20, 10) from (2, 2).
    EXPECT_EQ(control->pos(), QPoint(22, 12));
    EXPECT_TRUE(Form->ControlSizer->Handle(0).isVisible());
    QTest::mousePress(control, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(control, QPoint(5000, 5000));
    QTest::mouseRelease(control, Qt::LeftButton, {}, QPoint(5000, 5000));
    // A drag far past the edge stops with the control's last pixel on the panel's last pixel.
    EXPECT_EQ(control->geometry().bottomRight(), QPoint(panel.width() - 1, panel.height() - 1));

    // A size beyond the panel, as code or an old handle might leave it, is cut back at the end.
    control->setGeometry(0, 0, panel.width() + 40, panel.height() + 40);
    // Ending a size cuts the control to the panel, leaving no room to move, and the track edits
    // show the cut size.
    Form->ControlSizerEndSize();
    EXPECT_EQ(control->size(), panel);
    EXPECT_EQ(Form->ControlMover->MaxLeft, 0);
    EXPECT_EQ(Form->WTrackEdit->Value(), panel.width());
    EXPECT_EQ(Form->HTrackEdit->Value(), panel.height());
}

TEST_F(WindowControlTest, SizesAboveTheBaseAreShownButTheUserChoosesWithinIt)
{
    // A common banner: every control taller than 60 used to read "Height: 60".
    BaseShape.SetBounds(0, 0, 468, 60);
    // Hiding and showing again makes the form read the new base, so the height maximum drops to
    // 60.
    Form->hide();
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    EXPECT_EQ(Form->HTrackEdit->Maximum(), 60);
    QWidget *group = Add(2);
    ASSERT_NE(group, nullptr);
    // The radio group keeps its own height of 105, and the box shows it even though it passes the
    // base.
    EXPECT_EQ(Form->HTrackEdit->Value(), 105);
    SetVertical(true);
    Add(13);
    EXPECT_EQ(Form->HTrackEdit->Value(), Form->Control()->height());
    EXPECT_GT(Form->HTrackEdit->Value(), 60);
    // A size left by the handles, and the window coming back to the front, keep what is shown.
    QWidget *control = Add(22);
    ASSERT_NE(control, nullptr);
    // A height above both the group's 105 and the base.
    const int tall = Form->ControlPanel->height() - 4;
    ASSERT_GT(tall, 105);
    control->resize(control->width(), tall);
    Form->ControlSizerEndSize();
    EXPECT_EQ(Form->HTrackEdit->Value(), tall);
    Form->hide();
    Form->show();
    EXPECT_EQ(Form->HTrackEdit->Value(), tall);
    EXPECT_EQ(control->height(), tall);

    // What the user types stays within the base, or within the size shown when that is larger;
    // a smaller size chosen then bounds the next choice.
    Form->HTrackEdit->Box()->setValue(tall + 50);
    EXPECT_EQ(control->height(), tall);
    Form->HTrackEdit->Box()->setValue(80);
    EXPECT_EQ(control->height(), 80);
    Form->HTrackEdit->Box()->setValue(100);
    EXPECT_EQ(control->height(), 80);
    Form->HTrackEdit->Slider()->setValue(30);
    EXPECT_EQ(control->height(), 30);
    Form->HTrackEdit->Box()->setValue(100);
    EXPECT_EQ(control->height(), 60);
    EXPECT_EQ(Form->HTrackEdit->Maximum(), 60);
}

TEST_F(WindowControlTest, InsertImageHandsOverExactlyTheControlsPixels)
{
    QWidget *control = Add(0);
    ASSERT_NE(control, nullptr);
    Form->GetBitmapBtn->click();
    ASSERT_EQ(Editor.Added.size(), 1u);
    // Page 1, taken from the preloaded image.
    EXPECT_EQ(Editor.Log.filter("add image").value(0), "add image 1 1");
    EXPECT_TRUE(Editor.Log.contains("refresh"));
    const TBitmap &picture = Editor.Added[0];
    EXPECT_EQ(picture.PixelFormat(), TPixelFormat::pf24bit);
    // The expected pixels are the control's own rendering, converted the same way on both sides so
    // that only colour values are compared.
    const QImage expected = control->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(picture.ToImage().convertToFormat(QImage::Format_RGB32), expected);
    // The form's preview image shows the same pixels.
    EXPECT_EQ(Form->Image1->Picture().ToImage().convertToFormat(QImage::Format_RGB32), expected);
    // The handles came back and never entered the picture.
    EXPECT_TRUE(Form->ControlSizer->Handle(0).isVisible());

    // A window lying over the library stays out of the picture.
    QWidget cover;
    cover.setAutoFillBackground(true);
    cover.setPalette(QPalette(Qt::magenta));
    cover.setGeometry(Form->geometry());
    cover.show();
    cover.raise();
    // The result must still equal the control's rendering, though a magenta window covers the
    // whole form.
    Form->AddBitmap();
    ASSERT_EQ(Editor.Added.size(), 2u);
    EXPECT_EQ(Editor.Added[1].ToImage().convertToFormat(QImage::Format_RGB32), expected);

    // On the base page the base takes the picture.
    Editor.Page = 0;
    Form->AddBitmap();
    // Only this call goes through LoadImageFromPreloadedImage; the page 1 calls before it logged
    // no picture line.
    EXPECT_EQ(Editor.Log.filter("picture"), QStringList{"base picture"});
}

TEST_F(WindowControlTest, InsertImageDoesNothingForAControlWithoutArea)
{
    QWidget *control = Add(0);
    ASSERT_NE(control, nullptr);
    // Zero width and zero height are each enough to skip the hand-over and the refresh.
    control->resize(0, 10);
    Form->AddBitmap();
    control->resize(10, 0);
    Form->AddBitmap();
    EXPECT_TRUE(Editor.Added.empty());
    EXPECT_TRUE(Editor.Log.filter("refresh").isEmpty());
}

TEST_F(WindowControlTest, NoneOrAMissingSkinClearsItAndAnUnreadableOneSaysSo)
{
    // Index 0 is None: it gives no skin name and an empty style sheet.
    Form->SkinChoiceCBx->setCurrentIndex(0);
    EXPECT_EQ(Form->SkinName(), "");
    EXPECT_EQ(Form->styleSheet(), "");
    Form->SkinChoiceCBx->setCurrentIndex(1);
    EXPECT_EQ(Form->SkinName(), "WinXPBlue");

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString bad = dir.filePath("Broken.dsf");
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A file that exists and opens but is not taken as a skin.
        f.write("[Palette]\nWindow=blue\n");
    }
    EXPECT_FALSE(Form->LoadSkin(bad));
    EXPECT_EQ(Form->styleSheet(), "");
    // The failure clears the style sheet, keeps an error text, and shows it in one message box.
    EXPECT_EQ(Form->SkinError(), bad + " is not a skin file");
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].startsWith(bad + " is not a skin file"));
    // A missing file also fails, but quietly: the error text is emptied and no box is shown.
    EXPECT_FALSE(Form->LoadSkin(dir.filePath("Missing.dsf")));
    EXPECT_EQ(Form->SkinError(), "");
    EXPECT_EQ(Messages.size(), 1);
}

TEST_F(WindowControlTest, ClosingTellsTheOwner)
{
    bool closed = false;
    // OnClose is called when the form closes.
    Form->OnClose = [&] { closed = true; };
    Form->close();
    EXPECT_TRUE(closed);
}
