/*
 * Exercises the property grid widget against a model built in the fixture: a plain text row, an
 * expanded category holding a pick row and a check row, a spin row, a row with an ellipsis button
 * and a picture row. Rows name their handlers by string, and the grid looks them up in a handler
 * table. Most of those handlers write into Log, so a test can compare which handler fired, with
 * what, and in what order. The dialog runner is swapped so message boxes are logged and answered
 * at once instead of shown. Tests drive the grid through its own calls (SetFocusedNode,
 * SetEditorText, PostEditor, StepSpin) and through synthetic Qt key, mouse and wheel events sent
 * to the tree, its viewport or the editor's children.
 */
#include "model/prop_grid_model.h"
#include "platform/application_title.h"
#include "support/bitmap_bomb.h"
#include "widgets/dialog_runner.h"
#include "widgets/prop_grid.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A grid with one row of each kind and handlers that record what they see.
class PropGridTest : public ::testing::Test
{
protected:
    // Builds one row of each kind; later tests rely on these exact names, texts and parents, and
    // on Add returning a pointer the model keeps owning.
    void SetUp() override
    {
        // The max length of 5 and the "Validate" handler are what the editor-length and rejection
        // tests check.
        auto text = std::make_unique<TPropGridTextRow>();
        text->SetName("Name");
        text->SetCaption("Name");
        text->SetMaxLength(5);
        text->SetOnValidate("Validate");
        Text = Model.Add(std::move(text));

        auto category = std::make_unique<TPropGridTextRow>();
        category->SetName("Group");
        // Expanded so that Pick and Check have tree items from the start and can be focused,
        // clicked or stepped to with the keys.
        category->SetIsCategory(true);
        category->SetExpanded(true);
        Category = Model.Add(std::move(category));

        auto pick = std::make_unique<TPropGridTextPickRow>();
        pick->SetName("Pick");
        pick->SetItems({"One", "Two", "Three"});
        pick->SetDropDownListStyle(true);
        // "One" is the text the close-up log and the pick-key test expect to find before any
        // choice.
        pick->SetTextString("One");
        pick->SetOnCloseUp("CloseUp");
        // Passing Category as the parent nests the row one level under it.
        Pick = Model.Add(std::move(pick), Category);

        // No text is set, so the check row starts with empty bytes; the toggle test depends on
        // that.
        auto check = std::make_unique<TPropGridTextCheckRow>();
        check->SetName("Check");
        check->SetOnToggleClick("Toggle");
        Check = Model.Add(std::move(check), Category);

        auto spin = std::make_unique<TPropGridTextSpinRow>();
        spin->SetName("Spin");
        // "0" is what the failing mouse-up and double-click cases expect the spin row to keep.
        spin->SetTextString("0");
        Spin = Model.Add(std::move(spin));

        auto button = std::make_unique<TPropGridTextButtonRow>();
        button->SetName("Colour");
        button->SetHideEditCursor(true);
        // A single default stored button is enough for the editor to carry an ellipsis button.
        button->SetButtons({TStoredProperties{}});
        button->SetTextString("clRed");
        button->SetOnEditButtonClick("Button");
        Button = Model.Add(std::move(button));

        auto graphic = std::make_unique<TPropGridTextGraphicRow>();
        graphic->SetName("Picture");
        // These names become the object names of the picture tool buttons, and their order is the
        // order the tests expect.
        graphic->SetPopupToolBarButtons({"pbCut", "pbCopy", "pbPaste", "pbDelete", "pbCustom"});
        graphic->SetPopupToolBarCustomButtonCaption("Load...");
        graphic->SetOnCustomClick("Custom");
        Graphic = Model.Add(std::move(graphic));

        // Rejection is by exception: the grid must catch it and show its text, which the dialog
        // runner logs as "message rejected".
        Handlers.Validate["Validate"] = [this](TPropGrid &, TPropGridTextRow &, const QByteArray &t) {
            if (t == "bad")
                throw std::runtime_error("rejected");
        };
        // The row's text is read when the handler runs, so the log shows whether the row still
        // held its old value at that moment.
        Handlers.CloseUp["CloseUp"] = [this](TPropGrid &, TPropGridTextRow &row, const QByteArray &choice) {
            Log << "closeup " + row.TextString() + " -> " + QString::fromUtf8(choice);
        };
        Handlers.Toggle["Toggle"] = [this](TPropGrid &, TPropGridTextRow &row, bool state) {
            Log << QStringLiteral("toggle %1 (was '%2')").arg(state).arg(row.TextString());
        };
        // Sets a value and posts the editor from inside the handler; the ellipsis test checks the
        // grid's own post does not bring back the editor's old "clRed".
        Handlers.EditButton["Button"] = [this](TPropGrid &grid, TPropGridTextRow &row) {
            Log << "button";
            row.SetTextString("clBlue");
            grid.PostEditor();
        };
        Handlers.CustomButton["Custom"] = [this](TPropGrid &, TPropGridTextRow &, int index) {
            Log << QStringLiteral("custom %1").arg(index);
        };
        Grid.SetHandlers(&Handlers);
        Grid.SetModel(&Model);
        Grid.OnEdited = [this](TPropGrid &) { ++Edits; };
        Grid.resize(300, 400);
        // Every dialog returns Ok without blocking, and a message box's text is logged with the
        // prefix "message ".
        TDialogRunner::SetRunner([this](QDialog &dialog) {
            if (auto *box = qobject_cast<QMessageBox *>(&dialog))
                Log << "message " + box->text();
            return int(QMessageBox::Ok);
        });
    }
    // Clears the runner so its lambda, which captures this fixture, is not called after the
    // fixture is gone.
    void TearDown() override { TDialogRunner::SetRunner(nullptr); }

    // Declared before Grid, so by the language's reverse destruction order the grid is destroyed
    // while the model still exists.
    TPropGridModel Model{"TestGrid"};
    TPropGridHandlers Handlers;
    TPropGrid Grid;
    // Non-owning pointers to rows the model owns; RemoveRow or Clear leaves them dangling.
    TPropGridTextRow *Text, *Category, *Pick, *Check, *Spin, *Button, *Graphic;
    QStringList Log;
    // Counts the calls to OnEdited, that is, the posts that changed a row.
    int Edits = 0;
};

} // namespace

TEST_F(PropGridTest, TextEditorKeepsMaxLengthAndPostsOnlyChanges)
{
    // Focusing a row opens its editor; the text row's editor is a widget holding a QLineEdit.
    Grid.SetFocusedNode(Text);
    auto *edit = Grid.Editor()->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->maxLength(), 5);
    // The editor still holds the row's own text, so the post reports nothing.
    Grid.PostEditor(); // unchanged: no edit reported
    EXPECT_EQ(Edits, 0);
    Grid.SetFocusedNode(Text);
    Grid.SetEditorText("abc");
    Grid.PostEditor();
    EXPECT_EQ(Text->TextString(), "abc");
    EXPECT_EQ(Edits, 1);
    // A post also closes the editor.
    EXPECT_EQ(Grid.Editor(), nullptr);

    // Escape drops what was typed.
    Grid.SetFocusedNode(Text);
    Grid.SetEditorText("xyz");
    // Escape on the line edit closes the editor without posting, so the later PostEditor has no
    // editor to post and "xyz" never reaches the row.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(Grid.Editor()->findChild<QLineEdit *>(), &escape);
    EXPECT_EQ(Grid.Editor(), nullptr);
    Grid.PostEditor();
    EXPECT_EQ(Text->TextString(), "abc");
}

TEST_F(PropGridTest, RejectedValueShowsTheMessageAndKeepsTheRow)
{
    Text->SetTextString("old");
    Grid.SetFocusedNode(Text);
    Grid.SetEditorText("bad");
    // The validator throws on "bad": the message is logged, the row keeps "old" and no edit is
    // counted.
    Grid.PostEditor();
    EXPECT_EQ(Log, QStringList{"message rejected"});
    EXPECT_EQ(Text->TextString(), "old");
    EXPECT_EQ(Edits, 0);
}

TEST_F(PropGridTest, PickChoiceReachesTheCloseUpHandlerBeforeTheRowTakesIt)
{
    Grid.SetFocusedNode(Pick);
    // Index 2 of {"One","Two","Three"} is "Three"; the log line shows the handler saw "One", so it
    // ran before the row took the choice.
    Grid.ChoosePickItem(2);
    EXPECT_EQ(Log, QStringList{"closeup One -> Three"});
    EXPECT_EQ(Pick->TextString(), "Three");
    EXPECT_EQ(Edits, 1);
    // Only three items exist, so index 7 reaches no handler and changes nothing.
    Grid.ChoosePickItem(7); // out of range: nothing
    EXPECT_EQ(Log.size(), 1);
}

TEST_F(PropGridTest, NeverSetCheckRowCountsAsClearedAndToggles)
{
    // Text() is the raw byte value, as opposed to TextString().
    ASSERT_TRUE(Check->Text().isEmpty());
    Grid.SetFocusedNode(Check);
    EXPECT_TRUE(Grid.EditorText().isEmpty()); // opening the editor sets nothing
    // An empty value counts as cleared, so the first toggle gives "True"; QString::arg(bool)
    // prints the state as 1 or 0 in the log.
    Grid.ToggleCheck();
    EXPECT_EQ(Check->TextString(), "True");
    Grid.ToggleCheck();
    EXPECT_EQ(Check->TextString(), "False");
    EXPECT_EQ(Log, (QStringList{"toggle 1 (was '')", "toggle 0 (was 'True')"}));
    EXPECT_EQ(Edits, 2);
}

TEST_F(PropGridTest, SpinEditorLimits)
{
    struct Case
    {
        // Cases that give no usable limit leave the spin editor unlimited. For example
        // {1,100,5,"10",+1} steps 10 by 5 to 15, while {0,15,1,"99999999999",0} is brought down to
        // 15.
        double Min, Max, Increment;
        const char *Start;
        int Step; // 0: post the start text as typed
        const char *Expected;
    };
    const Case cases[] = {
        {5, 0, 1, "500", 0, "500"}, // a minimum alone limits nothing
        {0, 15, 1, "15", +1, "15"}, // stepping stops at the maximum
        {0, 15, 1, "0", -1, "0"},
        {1, 100, 5, "100", +1, "100"},
        {1, 100, 5, "10", +1, "15"},
        {0, 50, 1, "80", 0, "50"},                  // typed numbers obey the limits too
        {0, 0, 1, "-7", -1, "-8"},                  // no limits at all
        {0, 10, 1, "x1", 0, "x1"},                  // not a number: left to validation
        {5, 0, 1, "99999999999", 0, "99999999999"}, // beyond the integer range, unlimited: the same
        {0, 15, 1, "99999999999", 0, "15"},         // a limited editor brings it into its range
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.Start) + " step " + std::to_string(c.Step));
        // Valid because Spin was created as a TPropGridTextSpinRow in SetUp.
        auto *spin = static_cast<TPropGridTextSpinRow *>(Spin);
        spin->SetMinValue(c.Min);
        spin->SetMaxValue(c.Max);
        spin->SetIncrement(c.Increment);
        // "?" clears what the previous case left, so each expectation comes only from this case.
        spin->SetTextString("?");
        // Moving the focus away and back closes the spin editor and opens a fresh one with this
        // case's limits.
        Grid.SetFocusedNode(Text);
        Grid.SetFocusedNode(Spin);
        Grid.SetEditorText(c.Start);
        Grid.StepSpin(c.Step);
        Grid.PostEditor();
        EXPECT_EQ(Spin->TextString(), c.Expected);
    }
}

TEST_F(PropGridTest, EditButtonValueSetByTheHandlerIsNotUndoneByThePost)
{
    Grid.SetFocusedNode(Button);
    auto *edit = Grid.Editor()->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    // HideEditCursor is set on this row, yet the line edit must stay writable.
    EXPECT_FALSE(edit->isReadOnly()); // a colour may be typed as well as chosen
    ASSERT_NE(Grid.Editor()->findChild<QToolButton *>("EllipsisButton"), nullptr);
    // The handler logs, sets "clBlue" and posts; the grid's handling afterwards must leave that
    // value.
    Grid.PressEditButton();
    EXPECT_EQ(Log, QStringList{"button"});
    EXPECT_EQ(Button->TextString(), "clBlue");
}

TEST_F(PropGridTest, PictureRowToolBar)
{
    Grid.SetFocusedNode(Graphic);
    QStringList names;
    // Each tool button in the editor gives "objectName:text", in the order findChildren returns
    // them.
    for (auto *b : Grid.Editor()->findChildren<QToolButton *>())
        names << b->objectName() + ":" + b->text();
    EXPECT_EQ(names, (QStringList{"pbCut:Cut", "pbCopy:Copy", "pbPaste:Paste", "pbDelete:Delete",
                                  "pbCustom:Load..."}));
    // Index 0 because this row has one custom button.
    Grid.PressCustomButton(0);
    EXPECT_EQ(Log, QStringList{"custom 0"});

    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // An image on the clipboard is pasted as BMP file bytes, which begin with the "BM" signature,
    // and must load back at 4 x 3.
    QApplication::clipboard()->setImage(image);
    Grid.PicturePaste();
    ASSERT_TRUE(Graphic->Text().startsWith("BM"));
    QImage back;
    ASSERT_TRUE(back.loadFromData(Graphic->Text(), "BMP"));
    EXPECT_EQ(back.size(), QSize(4, 3));
    Grid.PictureDelete();
    EXPECT_TRUE(Graphic->Text().isEmpty());

    // Bytes another program offers are checked as a picture file's are: a bomb is refused and the
    // row keeps what it held.
    Grid.PicturePaste();
    const QByteArray held = Graphic->Text();
    // The clipboard takes ownership of the QMimeData given to setMimeData, so it is not deleted
    // here.
    auto *bomb = new QMimeData;
    bomb->setData("image/bmp", RleBitmapBomb(8, 5600));
    QApplication::clipboard()->setMimeData(bomb);
    Log.clear();
    Grid.PicturePaste();
    // The refusal is reported through the dialog runner, and the row must keep the bytes it held
    // before.
    EXPECT_EQ(Log, QStringList{"message The picture declares 5600 x 5600 but holds data for far less"});
    EXPECT_EQ(Graphic->Text(), held);
}

TEST_F(PropGridTest, FollowsTheModel)
{
    // A row removed while it is being edited takes its editor with it.
    Grid.SetFocusedNode(Text);
    Grid.SetEditorText("typed");
    // Removing the row being edited must close its editor and drop its tree item, even with typed
    // text pending.
    ASSERT_TRUE(Model.RemoveRow(Text));
    EXPECT_EQ(Grid.Editor(), nullptr);
    EXPECT_EQ(Grid.ItemOfRow(Text), nullptr);

    auto row = std::make_unique<TPropGridTextRow>();
    row->SetName("Added");
    row->SetCaption("Added");
    // AddRow under the category gives a tree item at once, and the item's column 1 mirrors the
    // row's text.
    TPropGridTextRow *added = Model.AddRow(std::move(row), Category);
    ASSERT_NE(Grid.ItemOfRow(added), nullptr);
    added->SetTextString("value");
    EXPECT_EQ(Grid.ItemOfRow(added)->text(1), "value");
    // A hidden row has no tree item.
    added->SetVisible(false);
    EXPECT_EQ(Grid.ItemOfRow(added), nullptr);
    Model.Clear();
    EXPECT_EQ(Grid.Tree()->topLevelItemCount(), 0);
}

TEST_F(PropGridTest, NodeAtAndRightClickLeaveTheFocusAlone)
{
    // The grid must be shown so that row rectangles and hit tests have real geometry.
    Grid.show();
    Grid.SetFocusedNode(Spin);
    // CaptionRect is in grid coordinates; NodeAt takes the same coordinates.
    const QPoint onPick = Grid.CaptionRect(Pick).center();
    EXPECT_EQ(Grid.NodeAt(onPick), Pick);
    // A point near the bottom of the 400-pixel-high grid lies below the rows, so no row is hit.
    EXPECT_EQ(Grid.NodeAt(QPoint(5, 390)), nullptr);

    QStringList ups;
    Grid.OnMouseUp = [&](TPropGrid &, Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y) {
        ups << QStringLiteral("%1 %2,%3").arg(int(b)).arg(x).arg(y);
    };
    QWidget *viewport = Grid.Tree()->viewport();
    // The events go to the tree's viewport, so the point is mapped from grid to viewport
    // coordinates.
    const QPoint local = viewport->mapFrom(&Grid, onPick);
    QMouseEvent press(QEvent::MouseButtonPress, local, viewport->mapToGlobal(local), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, local, viewport->mapToGlobal(local), Qt::RightButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    QApplication::sendEvent(viewport, &release);
    // A right press and release must neither move the focus nor open another row's editor.
    EXPECT_EQ(Grid.FocusedNode(), Spin);
    // OnMouseUp receives the point in grid coordinates, not in the viewport's.
    EXPECT_EQ(ups, QStringList{
                       QStringLiteral("%1 %2,%3").arg(int(Qt::RightButton)).arg(onPick.x()).arg(onPick.y())});
}

TEST_F(PropGridTest, CaptionAndValuePaintersAreCalled)
{
    int captions = 0, values = 0;
    // Handlers can be added after SetUp; rows find them through the names passed to
    // SetOnDrawCaption and SetOnDrawValue.
    Handlers.DrawCaption["Caption"] = [&](TPropGrid &, TPropGridTextRow &, QPainter &, const QRect &) {
        ++captions;
    };
    Handlers.DrawValue["Value"] = [&](TPropGrid &, TPropGridTextRow &, QPainter &p, const QRect &r) {
        ++values;
        p.fillRect(r, Qt::green);
    };
    Category->SetOnDrawCaption("Caption");
    Button->SetOnDrawValue("Value");
    Grid.SetFocusedNode(Text);
    // grab() renders the grid, which runs the custom painters.
    const QImage shot = Grid.grab().toImage();
    EXPECT_GT(captions, 0);
    EXPECT_GT(values, 0);
    const QRect value = Grid.ValueRect(Button);
    // A pixel just inside the left edge of the value cell must be the painter's green, so the grid
    // does not paint over it afterwards.
    EXPECT_EQ(shot.pixelColor(value.left() + 2, value.center().y()), QColor(Qt::green));
}

// A handler is the form's code and may fail at any point; whichever control fired it, the grid shows
// the failure under the program's title, keeps the row as it was and stays usable.
TEST_F(PropGridTest, FailingHandlersShowTheirMessageAndLeaveTheRowAlone)
{
    Grid.show();
    // The title is saved so it can be restored after the cases; message boxes must carry the title
    // set just below.
    const QString oldTitle = ApplicationTitle();
    SetApplicationTitle("Quillora");
    QStringList captions;
    // This runner records the box's window title as well as its text.
    TDialogRunner::SetRunner([&](QDialog &dialog) {
        if (auto *box = qobject_cast<QMessageBox *>(&dialog)) {
            Log << "message " + box->text();
            captions << box->windowTitle();
        }
        return int(QMessageBox::Ok);
    });
    QWidget *viewport = Grid.Tree()->viewport();
    // A release event carries no held buttons, while a press or double click holds the button that
    // caused it.
    const auto mouse = [&](QEvent::Type type, Qt::MouseButton button, TPropGridTextRow *row) {
        const QPoint local = viewport->mapFrom(&Grid, Grid.CaptionRect(row).center());
        QMouseEvent event(type, local, viewport->mapToGlobal(local), button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };
    // An ASSERT inside this lambda returns only from the lambda, so the case still goes on to its
    // checks.
    const auto press = [&](const char *name) {
        auto *button = Grid.Editor() ? Grid.Editor()->findChild<QToolButton *>(name) : nullptr;
        ASSERT_NE(button, nullptr) << name;
        button->click();
    };

    struct Case
    {
        const char *Name;
        TPropGridTextRow *Row;
        std::function<void()> Arm;  // makes one handler fail
        std::function<void()> Fire; // what the user does, on the focused row
        QByteArray Expected;        // the row afterwards
    };
    // Every case's handler throws this one exception, so every case expects the same message.
    const auto fail = [](const TPropGridTextRow &) { throw std::length_error("Region too large"); };
    const Case cases[] = {
        {"close-up from the drop-down", Pick,
         [&] {
             Handlers.CloseUp["CloseUp"] = [&](TPropGrid &, TPropGridTextRow &r, const QByteArray &) {
                 fail(r);
             };
         },
         [&] {
             auto *combo = Grid.Editor()->findChild<QComboBox *>();
             ASSERT_NE(combo, nullptr);
             // Emitting activated stands for the user's pick in the drop-down, which is a
             // different path from ChoosePickItem.
             emit combo->activated(2);
         },
         "One"},
        {"toggle by the space bar", Check,
         [&] { Handlers.Toggle["Toggle"] = [&](TPropGrid &, TPropGridTextRow &r, bool) { fail(r); }; },
         [&] {
             // Space on the tree toggles the focused check row; since the handler fails, the row
             // stays empty.
             QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
             QApplication::sendEvent(Grid.Tree(), &space);
         },
         ""},
        {"ellipsis button", Button,
         [&] { Handlers.EditButton["Button"] = [&](TPropGrid &, TPropGridTextRow &r) { fail(r); }; },
         [&] { press("EllipsisButton"); }, "clRed"},
        {"custom picture button", Graphic,
         [&] { Handlers.CustomButton["Custom"] = [&](TPropGrid &, TPropGridTextRow &r, int) { fail(r); }; },
         [&] { press("pbCustom"); }, ""},
        // The edit itself stands; only its report failed.
        {"edited", Text, [&] { Grid.OnEdited = [&](TPropGrid &) { fail(*Text); }; },
         [&] {
             // Text ends up as "abc" here, and the later "edit colour" case expects that value
             // because the cases run in order on one fixture.
             Grid.SetEditorText("abc");
             Grid.PostEditor();
         },
         "abc"},
        {"mouse up", Spin,
         [&] {
             Grid.OnMouseUp = [&](TPropGrid &, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
                 fail(*Spin);
             };
         },
         [&] {
             mouse(QEvent::MouseButtonPress, Qt::RightButton, Spin);
             mouse(QEvent::MouseButtonRelease, Qt::RightButton, Spin);
         },
         "0"},
        {"double click", Spin, [&] { Grid.OnDblClick = [&](TPropGrid &) { fail(*Spin); }; },
         [&] { mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, Spin); }, "0"},
        // The editor still opens, in the ordinary colour.
        {"edit colour", Text,
         [&] { Grid.OnGetEditColor = [&](TPropGrid &, TPropGridTextRow &r, QColor &) { fail(r); }; },
         [&] {
             // Focusing another row and coming back reopens the editor, which asks OnGetEditColor
             // for its colour.
             Grid.SetFocusedNode(Category);
             Grid.SetFocusedNode(Text);
             ASSERT_NE(Grid.Editor(), nullptr);
             EXPECT_EQ(Grid.EditorRow(), Text);
         },
         "abc"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // Copies of the table and the grid's callbacks, so each case's Arm is undone before the
        // next case.
        const TPropGridHandlers handlers = Handlers;
        const auto onEdited = Grid.OnEdited;
        const auto onMouseUp = Grid.OnMouseUp;
        const auto onDblClick = Grid.OnDblClick;
        const auto onGetEditColor = Grid.OnGetEditColor;
        Log.clear();
        captions.clear();
        // Focusing first makes the row the one Fire acts on, and the one whose editor may be left
        // holding text.
        Grid.SetFocusedNode(c.Row);
        c.Arm();
        EXPECT_NO_THROW(c.Fire());
        EXPECT_EQ(Log, QStringList{"message Region too large"});
        EXPECT_EQ(captions, QStringList{"Quillora"});
        // Whatever the editor was left holding must not reach the row later either.
        EXPECT_NO_THROW(Grid.PostEditor());
        EXPECT_EQ(c.Row->Text(), c.Expected);
        EXPECT_EQ(Grid.FocusedNode(), c.Row);
        // Restores the original handlers, so the final check below runs with a working close-up
        // handler.
        Handlers = handlers;
        Grid.OnEdited = onEdited;
        Grid.OnMouseUp = onMouseUp;
        Grid.OnDblClick = onDblClick;
        Grid.OnGetEditColor = onGetEditColor;
    }
    SetApplicationTitle(oldTitle);

    // And the grid still works: the close-up that failed above now goes through.
    Log.clear();
    Grid.SetFocusedNode(Pick);
    // Index 1 is "Two"; with the original handler restored the choice is taken.
    Grid.ChoosePickItem(1);
    EXPECT_EQ(Pick->TextString(), "Two");
}

// Painting cannot stop for a message box: a painter that fails leaves the cell as the grid paints it
// by itself.
TEST_F(PropGridTest, FailingPaintersFallBackToPlainPainting)
{
    // Painting failures must show no message box: Log stays empty and the cell looks as it does
    // without a painter.
    Handlers.DrawCaption["Fail"] = [](TPropGrid &, TPropGridTextRow &, QPainter &, const QRect &) {
        throw std::length_error("Drawing area too large");
    };
    // The same throwing callable serves as the value painter.
    Handlers.DrawValue["Fail"] = Handlers.DrawCaption["Fail"];
    Text->SetTextString("abc");
    // The focus stays on Spin, so no editor covers Text's cells in either grab.
    Grid.SetFocusedNode(Spin);
    // Baseline taken before any row names the failing painters.
    const QImage plain = Grid.grab().toImage();
    Category->SetOnDrawCaption("Fail");
    Text->SetOnDrawCaption("Fail");
    Text->SetOnDrawValue("Fail");
    QImage failing;
    EXPECT_NO_THROW(failing = Grid.grab().toImage());
    EXPECT_TRUE(Log.isEmpty());
    // Whole-image equality: the failed painters must leave no trace on any pixel.
    EXPECT_EQ(failing, plain);
}

// Cut is a copy and a delete: a picture the clipboard cannot take is not deleted either.
TEST_F(PropGridTest, CutKeepsAPictureThatCannotBeCopied)
{
    // PNG bytes where a BMP file belongs, as an old design or a bad paste may leave them.
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "PNG"));
    // Two kinds of bytes: a real PNG file, and text that starts with "BM" but is no bitmap.
    for (const QByteArray &bytes : {png, QByteArray("BM not really a bitmap")}) {
        SCOPED_TRACE(bytes.left(8).toStdString());
        Graphic->SetText(bytes);
        // Known text on the clipboard shows whether the cut put anything there.
        QApplication::clipboard()->setText("old text");
        Grid.SetFocusedNode(Graphic);
        Log.clear();
        Grid.PictureCut();
        EXPECT_EQ(Graphic->Text(), bytes);
        // Each failed cut reports exactly one message.
        EXPECT_EQ(Log.size(), 1);
        EXPECT_EQ(QApplication::clipboard()->text(), "old text");
        // PictureCopy reports failure by returning false.
        EXPECT_FALSE(Grid.PictureCopy());
    }

    // A picture that copies is cut as before.
    QBuffer bmp;
    bmp.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&bmp, "BMP"));
    Graphic->SetText(bmp.data());
    Log.clear();
    Grid.PictureCut();
    EXPECT_TRUE(Log.isEmpty());
    EXPECT_TRUE(Graphic->Text().isEmpty());
    // The cut must have put the bitmap on the clipboard as an image.
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(4, 3));
}

namespace {

// Puts the grid into a window beside a control outside it, so that focus can leave the grid.
struct TGridWindow
{
    // Reparents the grid into a window that also holds a line edit, so focus can move off the
    // grid; tests assert Active, since focus changes depend on an active window.
    explicit TGridWindow(TPropGrid &grid) : Grid(grid)
    {
        auto *layout = new QVBoxLayout(&Window);
        grid.setParent(&Window);
        layout->addWidget(&grid);
        Outside = new QLineEdit(&Window);
        layout->addWidget(Outside);
        Window.resize(300, 450);
        Window.show();
        Window.activateWindow();
        Active = QTest::qWaitForWindowActive(&Window);
    }
    // Unparents the grid so that destroying Window, which deletes its child widgets, does not
    // delete the fixture's Grid.
    ~TGridWindow() { Grid.setParent(nullptr); }
    TPropGrid &Grid;
    QWidget Window;
    QLineEdit *Outside = nullptr;
    bool Active = false;
};

// Sends a press and then a release, as a real key stroke does, to the widget given.
void SendKey(QWidget *to, int key, const QString &text = QString(),
             Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(to, &release);
}

} // namespace

TEST_F(PropGridTest, ClosedPickEditorChangesNothingByKeysOrWheel)
{
    Grid.show();
    Grid.SetFocusedNode(Pick);
    auto *combo = Grid.Editor()->findChild<QComboBox *>();
    ASSERT_NE(combo, nullptr);
    // Letters and the wheel leave the value alone.
    SendKey(combo, Qt::Key_T, "T");
    SendKey(combo, Qt::Key_End);
    const QPoint middle = combo->rect().center();
    // A vertical angle delta of -120 is one wheel notch downwards.
    QWheelEvent wheel(middle, combo->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(combo, &wheel);
    EXPECT_EQ(Grid.EditorRow(), Pick);
    EXPECT_EQ(Grid.EditorText(), "One");
    // Down walks the grid to the next row as in any other editor, and Up back again.
    SendKey(combo, Qt::Key_Down);
    EXPECT_EQ(Grid.FocusedNode(), Check);
    Grid.SetFocusedNode(Pick);
    SendKey(Grid.Editor()->findChild<QComboBox *>(), Qt::Key_Up);
    EXPECT_EQ(Grid.FocusedNode(), Category);
    EXPECT_EQ(Pick->TextString(), "One");
    EXPECT_EQ(Edits, 0);
    EXPECT_TRUE(Log.isEmpty());
}

TEST_F(PropGridTest, MaxLengthLimitsTypingOnly)
{
    // Ten characters against a max length of five: opening the editor must show them all, and
    // leaving must post nothing.
    Text->SetTextString("abcdefghij");
    Grid.SetFocusedNode(Text);
    EXPECT_EQ(Grid.EditorText(), "abcdefghij");
    Grid.SetFocusedNode(Spin);
    EXPECT_EQ(Text->TextString(), "abcdefghij");
    EXPECT_EQ(Edits, 0);

    // A long value set by the program while the editor is open is shown whole too.
    Grid.SetFocusedNode(Text);
    // Set while the editor is open, the new value must reach the editor untruncated.
    Text->SetTextString("0123456789ab");
    EXPECT_EQ(Grid.EditorText(), "0123456789ab");
    // Shortening it brings the limit back for what is typed next.
    auto *edit = Grid.Editor()->findChild<QLineEdit *>();
    edit->selectAll();
    // Typing over the selection keeps only five of the six letters, so the limit applies again.
    QTest::keyClicks(edit, "uvwxyz");
    EXPECT_EQ(Grid.EditorText(), "uvwxy");
}

TEST_F(PropGridTest, ValueIsPostedWhenFocusLeavesTheGridByAnyPath)
{
    TGridWindow window(Grid);
    // Focus changes between widgets only matter in an active window.
    ASSERT_TRUE(window.Active);
    // Stepping by the buttons, clicking empty space, a right press: focus is on the tree first.
    Grid.SetFocusedNode(Spin);
    Grid.StepSpin(+1);
    // The focus goes to the tree first and then outside the grid; that path must still post the
    // stepped value.
    Grid.Tree()->setFocus();
    window.Outside->setFocus();
    EXPECT_EQ(Spin->TextString(), "1");
    EXPECT_EQ(Edits, 1);

    // An unchanged editor is left as it is.
    Grid.SetFocusedNode(Spin);
    Grid.Tree()->setFocus();
    window.Outside->setFocus();
    // With nothing changed, leaving the grid keeps the spin editor open and counts no edit.
    EXPECT_EQ(Grid.EditorRow(), Spin);
    EXPECT_EQ(Edits, 1);

    // Straight from the editor as well.
    Grid.SetFocusedNode(Text);
    // Here the focus leaves straight from the editor's line edit.
    Grid.Editor()->findChild<QLineEdit *>()->setFocus();
    Grid.SetEditorText("ab");
    window.Outside->setFocus();
    EXPECT_EQ(Text->TextString(), "ab");
    EXPECT_EQ(Edits, 2);
}

TEST_F(PropGridTest, TypingOnTheTreeStartsAnEditAndTabMovesOn)
{
    TGridWindow window(Grid);
    ASSERT_TRUE(window.Active);
    Grid.SetFocusedNode(Spin);
    // Escape closes the spin editor, so the next key arrives on the bare tree.
    SendKey(Grid.Editor()->findChild<QLineEdit *>(), Qt::Key_Escape);
    ASSERT_EQ(Grid.Editor(), nullptr);
    // A printable key on the tree opens the focused row's editor with that character as its text
    // and gives the line edit the focus.
    SendKey(Grid.Tree(), Qt::Key_7, "7");
    ASSERT_EQ(Grid.EditorRow(), Spin);
    EXPECT_EQ(Grid.EditorText(), "7");
    EXPECT_TRUE(Grid.Editor()->findChild<QLineEdit *>()->hasFocus());

    // Tab posts and moves to the next row, Shift+Tab back.
    SendKey(Grid.Editor()->findChild<QLineEdit *>(), Qt::Key_Tab);
    EXPECT_EQ(Spin->TextString(), "7");
    EXPECT_EQ(Grid.FocusedNode(), Button);
    SendKey(Grid.Editor()->findChild<QLineEdit *>(), Qt::Key_Backtab, QString(), Qt::ShiftModifier);
    EXPECT_EQ(Grid.FocusedNode(), Spin);

    // Letters on rows that take no typing do not search the captions for another row.
    for (TPropGridTextRow *row : {Check, Category}) {
        Grid.SetFocusedNode(row);
        Grid.Tree()->setFocus();
        SendKey(Grid.Tree(), Qt::Key_S, "s");
        EXPECT_EQ(Grid.FocusedNode(), row);
    }
    // The letter must not have reached the check row's value either.
    EXPECT_EQ(Check->Text(), "");
}

TEST_F(PropGridTest, CategoriesToggleAndCheckRowsToggleOnTheFirstClick)
{
    Grid.show();
    int doubleClicks = 0;
    Grid.OnDblClick = [&](TPropGrid &) { ++doubleClicks; };
    QWidget *viewport = Grid.Tree()->viewport();
    QTreeWidgetItem *group = Grid.ItemOfRow(Category);
    ASSERT_TRUE(group->isExpanded());
    // A double click on the category's caption collapses it, stores the state in the row and is
    // still reported once through OnDblClick.
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier,
                       viewport->mapFrom(&Grid, Grid.CaptionRect(Category).center()));
    EXPECT_FALSE(group->isExpanded());
    EXPECT_FALSE(Category->Expanded());
    EXPECT_EQ(doubleClicks, 1);
    Grid.SetFocusedNode(Category);
    // Return and Space each flip the focused category's expansion.
    for (int key : {Qt::Key_Return, Qt::Key_Space}) {
        const bool was = group->isExpanded();
        SendKey(Grid.Tree(), key, key == Qt::Key_Space ? " " : "\r");
        EXPECT_NE(group->isExpanded(), was) << key;
    }

    // Expanded again so the check row is visible and can be clicked.
    group->setExpanded(true);
    Grid.SetFocusedNode(Spin);
    // One click on the check row's value both focuses it and toggles it from empty to "True".
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier,
                      viewport->mapFrom(&Grid, Grid.ValueRect(Check).center()));
    EXPECT_EQ(Grid.FocusedNode(), Check);
    EXPECT_EQ(Check->TextString(), "True");
}

namespace {

// `buttons` is what is held during the event; `button` is the one that caused it, NoButton for a
// move.
void SendMouse(QWidget *to, QEvent::Type type, const QPoint &at, Qt::MouseButtons buttons,
               Qt::MouseButton button = Qt::NoButton)
{
    QMouseEvent event(type, at, to->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(to, &event);
}

// The result of save is not checked; a failed save returns empty bytes.
QByteArray BmpBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// The bounding box of the clearly red pixels of Shot inside Area.
QRect RedArea(const QImage &shot, const QRect &area)
{
    // A null QRect united with a one-pixel rectangle gives that rectangle, so `found` grows into
    // the bounding box of the matches.
    QRect found;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            // "Clearly red" means red above 200 with green and blue below 60, which leaves room
            // for the smoothing of a scaled thumbnail.
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
                found |= QRect(x, y, 1, 1);
        }
    return found;
}

} // namespace

TEST_F(PropGridTest, DividerIsDraggedWithTheMouseWithinTheGrid)
{
    Grid.show();
    QWidget *viewport = Grid.Tree()->viewport();
    Grid.SetFocusedNode(Text);
    ASSERT_NE(Grid.Editor(), nullptr);
    // Divider() is compared with column 1's viewport position; the editor opened on Text must move
    // with the line.
    const int start = Grid.Divider();
    const int y = viewport->mapFrom(&Grid, Grid.CaptionRect(Spin).center()).y();
    const auto lineX = [&] { return Grid.Tree()->columnViewportPosition(1); };

    // The split cursor shows only near the line.
    SendMouse(viewport, QEvent::MouseMove, QPoint(lineX() - 20, y), Qt::NoButton);
    // Twenty pixels away the split cursor must not show; one pixel away it must.
    EXPECT_NE(viewport->cursor().shape(), Qt::SplitHCursor);
    SendMouse(viewport, QEvent::MouseMove, QPoint(lineX() - 1, y), Qt::NoButton);
    EXPECT_EQ(viewport->cursor().shape(), Qt::SplitHCursor);

    // Taken hold of one pixel off the line, it keeps that hold while it moves.
    const int grabX = lineX() - 1;
    SendMouse(viewport, QEvent::MouseButtonPress, QPoint(grabX, y), Qt::LeftButton, Qt::LeftButton);
    SendMouse(viewport, QEvent::MouseMove, QPoint(grabX + 60, y), Qt::LeftButton);
    EXPECT_EQ(Grid.Divider(), start + 60);
    EXPECT_EQ(Model.DividerPosition(), start + 60);
    EXPECT_EQ(Grid.ValueRect(Spin).left(), Grid.CaptionRect(Spin).right() + 1);
    EXPECT_EQ(Grid.Editor()->geometry().left(), lineX()) << "the open editor follows the line";
    EXPECT_EQ(Grid.FocusedNode(), Text) << "a drag is no click on a row";

    // Dragging far right stops at MaxDragDivider, which lies between half and the whole viewport
    // width; dragging far left stops at a positive MinDragDivider.
    SendMouse(viewport, QEvent::MouseMove, QPoint(5000, y), Qt::LeftButton);
    EXPECT_EQ(Grid.Divider(), Grid.MaxDragDivider());
    EXPECT_LT(Grid.Divider(), viewport->width());
    EXPECT_GT(Grid.Divider(), viewport->width() / 2);
    SendMouse(viewport, QEvent::MouseMove, QPoint(-5000, y), Qt::LeftButton);
    EXPECT_EQ(Grid.Divider(), Grid.MinDragDivider());
    EXPECT_GT(Grid.Divider(), 0);
    SendMouse(viewport, QEvent::MouseMove, QPoint(grabX + 30, y), Qt::LeftButton);
    // Releasing at grabX + 30 leaves the divider at start + 30.
    SendMouse(viewport, QEvent::MouseButtonRelease, QPoint(grabX + 30, y), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(Grid.Divider(), start + 30);

    // Once released, the mouse moves over the grid without taking the line along; a press away from
    // it is an ordinary click.
    SendMouse(viewport, QEvent::MouseMove, QPoint(grabX + 90, y), Qt::NoButton);
    EXPECT_EQ(Grid.Divider(), start + 30);
    // x = 5 is far from the line, so the press is a click that focuses the Spin row under it.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(5, y));
    EXPECT_EQ(Grid.Divider(), start + 30);
    EXPECT_EQ(Grid.FocusedNode(), Spin);
}

TEST_F(PropGridTest, NameColumnFitsTheCaptionsShownLeavingRoomForAValueAndKeepsADraggedWidth)
{
    Grid.show();
    QTreeWidget *tree = Grid.Tree();
    const QFontMetrics metrics(tree->font());
    // A caption is whole when the text from its cell's left edge (after the indentation) fits
    // before the divider line.
    const auto whole = [&](TPropGridTextRow *row) {
        const QRect cell = tree->visualRect(tree->indexFromItem(Grid.ItemOfRow(row), 0));
        return cell.left() + metrics.horizontalAdvance(row->Caption()) < tree->columnViewportPosition(1);
    };
    // The row's name is the caption's first eight characters without spaces; Rebuild is called
    // after each Add before the divider is checked.
    const auto addChild = [&](const QString &caption) {
        auto row = std::make_unique<TPropGridTextRow>();
        row->SetName(caption.left(8).remove(' '));
        row->SetCaption(caption);
        TPropGridTextRow *added = Model.Add(std::move(row), Category);
        Grid.Rebuild();
        return added;
    };

    // Asking for 30 gives at least the width of the captions shown.
    Grid.SetDivider(30);
    EXPECT_EQ(Grid.Divider(), std::max(30, Grid.CaptionsWidth()));
    EXPECT_TRUE(whole(Text));
    TPropGridTextRow *longer = addChild("Gradient direction"); // nested one level
    EXPECT_GT(Grid.Divider(), 30);
    EXPECT_TRUE(whole(longer));
    // A nested caption this long still fits within half the viewport.
    EXPECT_LE(Grid.Divider(), tree->viewport()->width() / 2);
    // Hidden rows do not count; the designed width is the least.
    tree->collapseItem(Grid.ItemOfRow(Category));
    EXPECT_EQ(Grid.Divider(), std::max(30, Grid.CaptionsWidth()));
    EXPECT_LT(Grid.Divider(), Grid.CaptionRect(Text).left() + metrics.horizontalAdvance(longer->Caption()));
    tree->expandItem(Grid.ItemOfRow(Category));
    EXPECT_TRUE(whole(longer));
    // A width above what the captions need is kept as asked.
    Grid.SetDivider(200);
    EXPECT_EQ(Grid.Divider(), 200);

    // A caption wider than half the grid is whole while the values keep the room of a short one.
    Grid.SetDivider(30);
    TPropGridTextRow *wide = addChild("Background Color of it");
    ASSERT_GT(Grid.CaptionsWidth(), tree->viewport()->width() / 2);
    ASSERT_LE(Grid.CaptionsWidth(), Grid.MaxFitDivider());
    EXPECT_TRUE(whole(wide));
    // A caption wider than half the grid fits, while the values keep at least eight average
    // characters of room.
    EXPECT_GE(tree->viewport()->width() - Grid.Divider(), metrics.averageCharWidth() * 8);

    // A caption wider than that gets as far as the values' room, and more when the grid widens.
    TPropGridTextRow *longest = addChild("A caption far longer than half of this grid is wide");
    EXPECT_EQ(Grid.Divider(), Grid.MaxFitDivider());
    EXPECT_GT(Grid.Divider(), tree->viewport()->width() / 2);
    EXPECT_FALSE(whole(longest));
    Grid.resize(1200, 400);
    QCoreApplication::processEvents();
    EXPECT_TRUE(whole(longest));
    Grid.resize(300, 400);
    QCoreApplication::processEvents();
    EXPECT_EQ(Grid.Divider(), Grid.MaxFitDivider());
    // In a narrow grid, at least half of it.
    Grid.resize(80, 400);
    QCoreApplication::processEvents();
    EXPECT_EQ(Grid.MaxFitDivider(), tree->viewport()->width() / 2);
    EXPECT_EQ(Grid.Divider(), std::max(30, Grid.MaxFitDivider()));
    Grid.resize(300, 400);
    QCoreApplication::processEvents();

    // Dragged by the user, it stays through new rows, hidden rows and a new width.
    QWidget *viewport = tree->viewport();
    const int y = viewport->mapFrom(&Grid, Grid.CaptionRect(Text).center()).y();
    const int lineX = tree->columnViewportPosition(1);
    // A drag 60 pixels left from the line marks the divider as dragged; new rows, a collapse and a
    // resize must all leave it there.
    SendMouse(viewport, QEvent::MouseButtonPress, QPoint(lineX, y), Qt::LeftButton, Qt::LeftButton);
    SendMouse(viewport, QEvent::MouseMove, QPoint(lineX - 60, y), Qt::LeftButton);
    SendMouse(viewport, QEvent::MouseButtonRelease, QPoint(lineX - 60, y), Qt::NoButton, Qt::LeftButton);
    const int dragged = Grid.Divider();
    EXPECT_TRUE(Grid.DividerDragged());
    addChild("Another caption of some length");
    tree->collapseItem(Grid.ItemOfRow(Category));
    Grid.resize(700, 400);
    QCoreApplication::processEvents();
    EXPECT_EQ(Grid.Divider(), dragged);
}

TEST_F(PropGridTest, PictureRowShowsAThumbnailOfItsBitmap)
{
    Grid.show();
    // Focus on Text keeps the picture row's cell free of an editor for the grab.
    Grid.SetFocusedNode(Text);
    QImage wide(40, 20, QImage::Format_RGB32);
    wide.fill(Qt::red);
    Graphic->SetText(BmpBytes(wide));
    const QRect cell = Grid.ValueRect(Graphic);
    QRect red = RedArea(Grid.grab().toImage(), cell);
    ASSERT_FALSE(red.isEmpty());
    EXPECT_LE(red.height(), cell.height());
    // The picture keeps its shape at the row's height.
    EXPECT_NEAR(red.width(), 2 * red.height(), 2);

    // Bytes that are no bitmap stay the text they were.
    QImage png(40, 20, QImage::Format_RGB32);
    png.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    png.save(&buffer, "PNG");
    Graphic->SetText(bytes);
    red = RedArea(Grid.grab().toImage(), cell);
    EXPECT_TRUE(red.isEmpty());
    EXPECT_EQ(Grid.ItemOfRow(Graphic)->text(1), "(Bitmap)");

    // The editor of the row shows it too, and follows the row's value.
    Graphic->SetText(BmpBytes(wide));
    Grid.SetFocusedNode(Graphic);
    auto *thumbnail = Grid.Editor()->findChild<QLabel *>("PictureThumbnail");
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_FALSE(thumbnail->pixmap().isNull());
    // After the delete, the reopened editor's thumbnail must be empty.
    Grid.PictureDelete();
    Grid.SetFocusedNode(Graphic);
    thumbnail = Grid.Editor()->findChild<QLabel *>("PictureThumbnail");
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_TRUE(thumbnail->pixmap().isNull());
}

TEST_F(PropGridTest, PictureToolBarOpensUnderTheRowWithFullCaptions)
{
    Grid.show();
    Grid.SetFocusedNode(Graphic);
    QWidget *editor = Grid.Editor();
    // The editor holds a button that opens the tool bar, and the bar starts hidden.
    auto *open = editor->findChild<QPushButton *>("PictureToolBarButton");
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(open->isVisible());
    // QPointer becomes null if the bar is deleted, which the last check allows for.
    QPointer<QWidget> bar = editor->findChild<QWidget *>("PictureToolBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible());

    open->click();
    ASSERT_TRUE(bar->isVisible());
    // The bar's top is compared with the editor's bottom mapped to the screen, with a 1-pixel
    // tolerance.
    EXPECT_GE(bar->geometry().top(), editor->mapToGlobal(QPoint(0, editor->height())).y() - 1);
    QStringList captions;
    for (auto *button : bar->findChildren<QToolButton *>()) {
        captions << button->text();
        EXPECT_TRUE(button->isVisible()) << button->objectName().toStdString();
        // No button narrower than its size hint, so no caption is cut.
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->objectName().toStdString();
    }
    EXPECT_EQ(captions, (QStringList{"Cut", "Copy", "Paste", "Delete", "Load..."}));

    // A choice closes the bar and does its work.
    bar->findChild<QToolButton *>("pbCustom")->click();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(Log, QStringList{"custom 0"});

    // The keyboard opens it as well, and it goes with the editor.
    Grid.Tree()->setFocus();
    // F4 on the tree opens the bar of the editor already open on the focused row.
    SendKey(Grid.Tree(), Qt::Key_F4);
    ASSERT_EQ(Grid.Editor(), editor);
    EXPECT_TRUE(bar->isVisible());
    Grid.SetFocusedNode(Text);
    // Leaving the row must hide or destroy the bar with its editor.
    EXPECT_TRUE(!bar || !bar->isVisible());
}

namespace {

// Thirty categories, each with a nested category holding a leaf; at 150 pixels high the grid shows
// only a few rows, so row 20 starts far out of view.
TEST(PropGridScrolling, ExpandsOneLevelAndScrollsARowToTheTop)
{
    TPropGridModel model{"Objects"};
    std::vector<TPropGridTextRow *> categories;
    for (int i = 0; i < 30; ++i) {
        auto category = std::make_unique<TPropGridTextRow>();
        category->SetName(QStringLiteral("Object_%1").arg(i));
        category->SetIsCategory(true);
        TPropGridTextRow *c = model.Add(std::move(category));
        auto group = std::make_unique<TPropGridTextRow>();
        group->SetName(QStringLiteral("Object_%1_Font").arg(i));
        group->SetIsCategory(true);
        TPropGridTextRow *g = model.Add(std::move(group), c);
        auto leaf = std::make_unique<TPropGridTextRow>();
        leaf->SetName(QStringLiteral("Object_%1_Font_Size").arg(i));
        model.Add(std::move(leaf), g);
        categories.push_back(c);
    }
    TPropGrid grid;
    grid.SetModel(&model);
    grid.resize(300, 150);
    grid.show();
    TPropGridTextRow *row = categories[20];
    // ExpandRow opens the row itself, and the check below shows it does not open the nested
    // category.
    grid.ExpandRow(row);
    grid.ScrollRowToTop(row);
    EXPECT_TRUE(row->Expanded());
    EXPECT_TRUE(grid.ItemOfRow(row)->isExpanded());
    EXPECT_FALSE(row->Child(0)->Expanded()); // one level only
    // After ScrollRowToTop, the item at the top of the viewport must be that row's.
    EXPECT_EQ(grid.Tree()->itemAt(QPoint(5, 2)), grid.ItemOfRow(row));
    // A null row must be accepted and do nothing.
    grid.ScrollRowToTop(nullptr); // no row: nothing to do
    grid.SetModel(nullptr);
}

} // namespace

TEST_F(PropGridTest, APictureTooLargeShowsAsSuchInItsCell)
{
    // This bomb is made with RleBitmapBomb's default arguments.
    const QByteArray bomb = RleBitmapBomb();
    Graphic->SetText(bomb);
    // An oversized picture is named as such, both in the cell and in the editor's text label, and
    // gets no thumbnail.
    EXPECT_EQ(Grid.ItemOfRow(Graphic)->text(1), "(Bitmap too large)");
    Grid.SetFocusedNode(Graphic);
    auto *text = Grid.Editor()->findChild<QLabel *>("PictureText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "(Bitmap too large)");
    EXPECT_TRUE(Grid.PictureThumbnail(bomb).isNull());
}
