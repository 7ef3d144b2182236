/*
 * Tests the window-control library window that the main form opens. The first test checks which of
 * its three insert commands are enabled on each page, and that all three share one window, which
 * is made again after it closes. The other tests check that Insert Image puts the library's
 * current control picture into a new image object on page 1, or into the base's fill picture on
 * page 0. The fixture builds on MainFormTest and calls StartAnsweringYes. Its helpers read an
 * action's enabled state, trigger an action by name and list the image objects on page 1.
 */
#include "main_form_fixture.h"

#include "editor/window_control_form.h"
#include "imageio/picture_row.h"
#include "model/window_controls.h"
#include "platform/image.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

class WindowControlLibraryTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first so that Form exists before the later steps use it.
        MainFormTest::SetUp();
        StartAnsweringYes();
        // Clearing here means a check that Messages is empty sees only what this test produced.
        Messages.clear();
    }
    bool Enabled(const char *name) const
    {
        QAction *a = Form->Action(QString::fromLatin1(name));
        // The name goes into the failure text so a misspelt action shows which one. A missing
        // action gives false instead of being dereferenced.
        EXPECT_TRUE(a) << name;
        return a && a->isEnabled();
    }
    void Trigger(const char *name) const { Form->Action(QString::fromLatin1(name))->trigger(); }
    QStringList ImageObjects() const
    {
        QStringList names;
        // If the page has no grid, the loop condition stops at once and the list is empty.
        const TPropGridModel *grid = Form->Design().Grid(1);
        for (int i = 0; grid && i < grid->TopCount(); ++i)
            if (grid->TopRow(i)->Name().startsWith(QLatin1String("Button_Graphic_")))
                names << grid->TopRow(i)->Name();
        // Only top rows whose name starts with "Button_Graphic_" are returned, so the list names
        // image objects and nothing else.
        return names;
    }
};

} // namespace

TEST_F(WindowControlLibraryTest, TheThreeCommandsOpenOneWindowAndAFreshOneAfterItClosed)
{
    Form->PageControl1()->setCurrentIndex(0);
    // The action states are worked out again for the page just selected before they are read. On
    // page 0 only the button is enabled; on page 1 the menu item and the popup item are enabled
    // too.
    Form->SetEnabledStatus();
    EXPECT_TRUE(Enabled("InsertControlBtn"));
    EXPECT_FALSE(Enabled("InsertControlMenu"));
    EXPECT_FALSE(Enabled("InsertControlPop"));
    Form->PageControl1()->setCurrentIndex(1);
    Form->SetEnabledStatus();
    EXPECT_TRUE(Enabled("InsertControlMenu"));
    EXPECT_TRUE(Enabled("InsertControlPop"));

    Trigger("InsertControlBtn");
    // A QPointer becomes null when the window is deleted, which is checked after the deferred
    // deletions run.
    QPointer<TWindowControlForm> first = Form->WindowControlForm();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    // The library window is a child of the main form, which is why findChildren can count it.
    EXPECT_EQ(first->parentWidget(), Form.get());
    Trigger("InsertControlMenu");
    Trigger("InsertControlPop");
    EXPECT_EQ(Form->WindowControlForm(), first.data());
    EXPECT_EQ(Form->findChildren<TWindowControlForm *>().size(), 1);

    first->close();
    // Closing clears the form's reference at once, but the widget lives on until deferred
    // deletions are processed.
    EXPECT_EQ(Form->WindowControlForm(), nullptr);
    // Runs the pending DeferredDelete events so that the QPointer `first` turns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);
    Trigger("InsertControlBtn");
    ASSERT_NE(Form->WindowControlForm(), nullptr);
    // A newly made library window starts with the WinXPBlue skin.
    EXPECT_EQ(Form->WindowControlForm()->SkinName(), "WinXPBlue");
    EXPECT_EQ(Form->findChildren<TWindowControlForm *>().size(), 1);
}

// Every kind with a button in the blue skin and without one, and the upright scroll bar: the
// picture row of the image object Insert Image adds holds the control's picture exactly. The rows
// are left in wincontrol_samples/ for a look.
TEST_F(WindowControlLibraryTest, InsertImageGivesEachControlsPictureToANewImageObject)
{
    Form->PageControl1()->setCurrentIndex(1);
    Form->InsertControlBtnClick();
    TWindowControlForm *library = Form->WindowControlForm();
    ASSERT_NE(library, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(library));
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/wincontrol_samples");
    QDir().mkpath(dir);

    // Compares the image object names before and after the click, so exactly one new object must
    // appear. Its "_Image" row holds the picture bytes, which are decoded, compared with the
    // library's picture and written out to a file.
    auto insert = [&](const QString &fileName) {
        const QStringList before = ImageObjects();
        library->GetBitmapBtn->click();
        QStringList added = ImageObjects();
        for (const QString &name : before)
            added.removeOne(name);
        ASSERT_EQ(added.size(), 1) << fileName.toStdString();
        const QByteArray row = Form->Design().FindRow(added[0] + "_Image")->Text();
        const QImage picture = PictureRowImage(row);
        // Both sides are converted to RGB32 so the check ignores how each picture stores its
        // pixels.
        EXPECT_EQ(picture.convertToFormat(QImage::Format_RGB32),
                  library->Image1->Picture().ToImage().convertToFormat(QImage::Format_RGB32))
            << fileName.toStdString();
        EXPECT_EQ(picture.size(), library->Control()->size()) << fileName.toStdString();
        QFile file(dir + QLatin1Char('/') + fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(row);
    };

    for (const char *skinName : {"WinXPBlue", "None"}) {
        const QString skin = QString::fromLatin1(skinName);
        library->SkinChoiceCBx->setCurrentText(skin);
        // The "None" choice is reported as an empty skin name.
        ASSERT_EQ(library->SkinName(), skin == "None" ? QString() : skin);
        for (const TWindowControlKind &kind : WindowControlKinds()) {
            // Kinds with no Hint have no tool button to click and are skipped.
            if (!kind.Hint)
                continue;
            library->ToolButton(kind.Tag)->click();
            ASSERT_NE(library->Control(), nullptr);
            insert(QStringLiteral("wincontrol_%1_%2.bmp").arg(QString::fromLatin1(kind.Name), skin));
        }
    }
    library->SkinChoiceCBx->setCurrentText("WinXPBlue");
    // Selects the control with tag 13 and the second direction button, the case saved as the
    // vertical scroll bar.
    library->ToolButton(13)->click();
    library->CompDirection->Buttons()[1]->click();
    insert(QStringLiteral("wincontrol_scrollbar_vertical_WinXPBlue.bmp"));
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
}

TEST_F(WindowControlLibraryTest, InsertImageOnTheBasePageFillsTheBaseWithThePicture)
{
    Form->PageControl1()->setCurrentIndex(0);
    Form->InsertControlBtnClick();
    TWindowControlForm *library = Form->WindowControlForm();
    ASSERT_NE(library, nullptr);
    library->ToolButton(22)->click();
    // On the base page Insert Image writes the base's Btn_Fill_Image row and adds no image object.
    const QByteArray before = Form->Design().BaseGrid()->RowByName("Btn_Fill_Image")->Text();
    library->AddBitmap();
    const QByteArray after = Form->Design().BaseGrid()->RowByName("Btn_Fill_Image")->Text();
    EXPECT_NE(after, before);
    EXPECT_EQ(PictureRowImage(after).size(), library->Control()->size());
    EXPECT_TRUE(ImageObjects().isEmpty());
}
