#include "main_form_fixture.h"

#include "editor/control_sizer.h"
#include "platform/control_surface.h"
#include "render/ez_label.h"
#include "render/many_shape.h"
#include "widgets/graphic_host.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTest>

namespace {

class CanvasTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        Answer = [](const QString &) { return QMessageBox::Yes; };
        Start();
        Form->SetTemplateModified(false);
        Label = Canvas().FindComponentAs<TEZLabel>("Button_Caption_0");
        ASSERT_TRUE(Label);
    }
    TControlSurface &Canvas() { return Form->BackgroundScrollBox()->Surface(); }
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
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent e(type, QPointF(at), host->mapToGlobal(QPointF(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
        QApplication::sendEvent(host, &e);
    }
    QByteArray Row(const char *name) { return Form->Design().FindRow(name)->Text(); }

    TEZLabel *Label = nullptr;
};

TEST_F(CanvasTest, EscWalksDownToTheBaseAndShiftEscStopsAtTheTop)
{
    Form->InsertLineBtnClick();
    Form->InsertShapeBtnClick();
    TGraphicControl *top = Form->TextSizerControl();
    ASSERT_TRUE(Form->IsFrameObject(top));
    Key(Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_EQ(Form->TextSizerControl(), top);
    QStringList walk;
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
    Key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(Label->Left(), b.Left + 5);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(Label->Width(), b.Right - b.Left + 1);
    Key(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Label->Width(), b.Right - b.Left + 6);
    EXPECT_EQ(Row("Button_Text_0_Position_Left"), QByteArray::number(b.Left + 5));
    EXPECT_EQ(Row("Button_Text_0_Position_Width"), QByteArray::number(Label->Width()));
    EXPECT_TRUE(Form->TemplateModified());
    EXPECT_EQ(Form->statusBar()->currentMessage(),
              QStringLiteral("%1:%2").arg(Label->Left()).arg(Label->Top()));

    // The corner stays on the base.
    const int baseWidth = Form->ButtonBase().Width();
    Label->SetLeft(baseWidth);
    Key(Qt::Key_Right);
    EXPECT_EQ(Label->Left(), baseWidth);

    Form->CenterAll1Click(1);
    EXPECT_EQ(Label->Left(), baseWidth / 2 - Label->Width() / 2);
}

TEST_F(CanvasTest, DraggingMovesTheObjectAndItsRowsAndShowsItOnTheRulers)
{
    Form->BackgroundScrollBox()->resize(800, 400);
    const TRect b = Label->BoundsRect();
    const QPoint grab(b.Left + 2, b.Top + 2);
    Mouse(QEvent::MouseButtonPress, grab);
    EXPECT_FALSE(Form->TextSizer()->Handle(0).Shown());
    Mouse(QEvent::MouseMove, grab + QPoint(7, 3));
    Mouse(QEvent::MouseButtonRelease, grab + QPoint(7, 3));
    EXPECT_EQ(Label->Left(), b.Left + 7);
    EXPECT_EQ(Label->Top(), b.Top + 3);
    EXPECT_EQ(Row("Button_Text_0_Position_Left"), QByteArray::number(b.Left + 7));
    EXPECT_EQ(Row("Button_Text_0_Position_Top"), QByteArray::number(b.Top + 3));
    EXPECT_TRUE(Form->TemplateModified());
    EXPECT_TRUE(Form->TextSizer()->Handle(0).Shown());
    EXPECT_TRUE(Form->TextSizer()->Handle(0).isVisibleTo(Form->BackgroundScrollBox()));
    EXPECT_EQ(Form->statusBar()->currentMessage(), QStringLiteral("%1:%2 / %3x%4")
                                                       .arg(Label->Left())
                                                       .arg(Label->Top())
                                                       .arg(Label->Width())
                                                       .arg(Label->Height()));

    // A right click selects without dragging.
    Form->SetTemplateModified(false);
    Mouse(QEvent::MouseButtonPress, grab + QPoint(7, 3), Qt::RightButton);
    Mouse(QEvent::MouseMove, grab + QPoint(40, 40), Qt::RightButton);
    Mouse(QEvent::MouseButtonRelease, grab + QPoint(40, 40), Qt::RightButton);
    EXPECT_EQ(Label->Left(), b.Left + 7);
    EXPECT_EQ(Form->TextSizerControl(), Label);
}

TEST_F(CanvasTest, AfterAnEmptyClickDeleteDoesNothing)
{
    Form->SelectObject(Label);
    Form->BackgroundScrollBoxClick();
    EXPECT_EQ(Form->TextSizerControl(), nullptr);
    Key(Qt::Key_Delete);
    EXPECT_EQ(Canvas().FindComponent("Button_Caption_0"), Label);
    EXPECT_FALSE(Form->TemplateModified());
}

TEST_F(CanvasTest, HandleResizeWritesRowsAndMarksTheChange)
{
    Form->SelectObject(Label);
    TGrabHandle &right = Form->TextSizer()->Handle(3);
    QWidget *host = Form->BackgroundScrollBox();
    const TRect b = Label->BoundsRect();
    auto send = [&](QEvent::Type type, QPoint at) {
        const QPointF g = host->mapToGlobal(QPointF(at));
        QMouseEvent e(type, right.mapFromGlobal(g), g, Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&right, &e);
    };
    send(QEvent::MouseButtonPress, QPoint(b.Right, b.Top + 2));
    send(QEvent::MouseButtonRelease, QPoint(b.Right + 20, b.Top + 2));
    EXPECT_EQ(Label->Width(), b.Right - b.Left + 20);
    EXPECT_EQ(Row("Button_Text_0_Position_Width"), QByteArray::number(Label->Width()));
    EXPECT_TRUE(Form->TemplateModified());
    // Released on the opposite edge: still one pixel wide.
    send(QEvent::MouseButtonPress, QPoint(Label->Left() + Label->Width(), b.Top + 2));
    send(QEvent::MouseButtonRelease, QPoint(Label->Left(), b.Top + 2));
    EXPECT_EQ(Label->Width(), 1);
}

} // namespace
