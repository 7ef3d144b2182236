// The main window as a new user meets it: pictures, sizes, places and the windows that follow it.
#include "main_form_fixture.h"

#include "editor/edit_canvas.h"
#include "editor/object_position_form.h"
#include "platform/graphic_control.h"
#include "render/many_shape.h"
#include "widgets/my_status.h"
#include "widgets/pictor.h"
#include "widgets/prop_grid.h"
#include "widgets/tool_icons.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QWidgetAction>

namespace {

// Renders an icon at 16 x 16 in one fixed format, so two icons compare equal only when their
// pixels match.
QImage Pixels(const QIcon &icon)
{
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

// What a button showed before it had a picture: the first letters of its caption.
QImage CaptionLetters(const QString &caption)
{
    // Takes the upper-cased first letter of each word and draws at most two of them, centred, in
    // dark blue 11-pixel text on a transparent 16 x 16 image; Save As gives SA.
    QString text;
    for (const QString &word : caption.split(u' ', Qt::SkipEmptyParts))
        text += word.at(0).toUpper();
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QFont font;
    font.setPixelSize(11);
    painter.setFont(font);
    painter.setPen(QColor(0, 0, 128));
    painter.drawText(image.rect(), Qt::AlignCenter, text.left(2));
    return image;
}

// True when any pixel is mostly opaque (alpha above 128) and strongly saturated (HSV saturation
// above 100 of 255), so grey or faint pictures count as uncoloured.
bool Coloured(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > 128 && c.hsvSaturation() > 100)
                return true;
        }
    return false;
}

// The icon theme as the application had it, given back at the end of a test.
class TIconThemeScope
{
public:
    // Captures the three theme settings at construction; the destructor writes them back, search
    // paths first and the name last.
    TIconThemeScope()
        : FName(QIcon::themeName()), FFallback(QIcon::fallbackThemeName()), FPaths(QIcon::themeSearchPaths())
    {
    }
    ~TIconThemeScope()
    {
        QIcon::setThemeSearchPaths(FPaths);
        QIcon::setFallbackThemeName(FFallback);
        QIcon::setThemeName(FName);
    }

private:
    QString FName, FFallback;
    QStringList FPaths;
};

// Collects the plain actions from every tool bar of the form, leaving out separators and
// QWidgetAction entries, which show a widget instead of an icon.
QList<QAction *> ToolButtons(TForm1 &form)
{
    QList<QAction *> buttons;
    for (QToolBar *bar : form.findChildren<QToolBar *>())
        for (QAction *a : bar->actions())
            if (!a->isSeparator() && !qobject_cast<QWidgetAction *>(a))
                buttons << a;
    return buttons;
}

} // namespace

TEST_F(MainFormTest, WithoutAnIconThemeEveryToolButtonAndTreeNodeHasItsOwnColouredPicture)
{
    // The icon theme settings are process-wide, so the scope restores them when the test ends,
    // whatever its outcome.
    const TIconThemeScope scope;
    QIcon::setThemeSearchPaths({});
    QIcon::setThemeName(QStringLiteral("quillora-no-such-theme"));
    QIcon::setFallbackThemeName(QStringLiteral("quillora-no-such-theme"));
    // An empty search path and a theme name that exists nowhere leave no themed icons, so the form
    // must fall back to its own drawn pictures.
    ASSERT_FALSE(QIcon::hasThemeIcon(QStringLiteral("document-open")));

    TForm1 &form = Start();
    QList<QImage> seen;
    const QList<QAction *> buttons = ToolButtons(form);
    // Requiring at least 35 buttons means a tool bar that failed to build cannot pass by leaving
    // nothing to check.
    ASSERT_GE(buttons.size(), 35);
    for (QAction *button : buttons) {
        SCOPED_TRACE(button->objectName().toStdString());
        ASSERT_FALSE(button->icon().isNull());
        const QImage pixels = Pixels(button->icon());
        // Each picture must differ from the caption-letter image, contain colour, and appear on no
        // other button.
        EXPECT_NE(pixels, CaptionLetters(button->text()));
        EXPECT_TRUE(Coloured(pixels));
        EXPECT_FALSE(seen.contains(pixels)) << "two buttons share a picture";
        seen << pixels;
    }

    // The tree of a frame with a text, a line, a shape and a picture: one picture per kind of node.
    QString name;
    // Each Add call puts one object of a different kind into frame 1, with name reused as the out
    // value.
    form.AddLineToCurrentFrame(1, name);
    form.AddShapeToCurrentFrame(1, name);
    form.AddImageToCurrentFrame(1, true, name);
    form.AddCaptionToCurrentFrame(1, QStringLiteral("Go"), name);
    // UpdateFrameTreeNode rebuilds the tree entry for frame 1, so the new objects appear as
    // children of the first top-level item.
    form.UpdateFrameTreeNode(form.ActiveGrid(), 1);
    QTreeWidgetItem *frame = form.FrameTV()->topLevelItem(0);
    ASSERT_TRUE(frame);
    QHash<int, QImage> byKind;
    QList<QTreeWidgetItem *> nodes{frame};
    for (int i = 0; i < frame->childCount(); ++i)
        nodes << frame->child(i);
    for (QTreeWidgetItem *node : nodes) {
        SCOPED_TRACE(node->text(0).toStdString());
        // A text node has the text picture when its caption begins with "Text", as the tree's
        // rules have it; a caption of its own leaves it without.
        const int kind = node->data(0, Qt::UserRole).toInt();
        EXPECT_EQ(node->icon(0).isNull(), kind < 0);
        if (kind >= 0)
            byKind.insert(kind, Pixels(node->icon(0)));
    }
    // The nodes must give at least four kinds with icons, and together with icon 70 the total must
    // be exactly five.
    ASSERT_GE(byKind.keys().size(), 4);
    byKind.insert(70, Pixels(FrameTreeIcon(70)));
    ASSERT_EQ(byKind.keys().size(), 5);
    const QList<QImage> pictures = byKind.values();
    // Compares the pictures pairwise: each must be coloured and differ from every other.
    for (int i = 0; i < pictures.size(); ++i) {
        EXPECT_TRUE(Coloured(pictures[i]));
        for (int j = i + 1; j < pictures.size(); ++j)
            EXPECT_NE(pictures[i], pictures[j]);
    }
}

TEST_F(MainFormTest, InstalledIconThemeGivesTheStandardPicturesAndCaptionsStay)
{
    const TIconThemeScope scope;
    // UseInstalledIconTheme is a fixture helper; when no document-open icon is available
    // afterwards, the test is skipped rather than failed.
    UseInstalledIconTheme();
    if (!QIcon::hasThemeIcon(QStringLiteral("document-open")))
        GTEST_SKIP() << "no icon theme installed";
    TForm1 &form = Start();
    int themed = 0;
    for (QAction *button : ToolButtons(form)) {
        SCOPED_TRACE(button->objectName().toStdString());
        ASSERT_FALSE(button->icon().isNull());
        // An empty theme name means the button keeps its drawn picture, which must equal
        // DrawnToolButtonIcon exactly.
        const QString name = ToolButtonThemeName(button->objectName());
        if (name.isEmpty()) {
            EXPECT_EQ(Pixels(button->icon()), Pixels(DrawnToolButtonIcon(button->objectName())));
            continue;
        }
        ++themed;
        EXPECT_EQ(Pixels(button->icon()), Pixels(QIcon::fromTheme(name)));
        // A themed button must also differ from its drawn picture, so a theme icon identical to
        // the drawn one would be caught.
        EXPECT_NE(Pixels(button->icon()), Pixels(DrawnToolButtonIcon(button->objectName())));
    }
    // At least 15 buttons must take their picture from the theme.
    EXPECT_GE(themed, 15);
    // The captioned bars still show their captions under the pictures.
    EXPECT_EQ(form.ToolBar("GeneralToolBar")->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    // ToolbarCaptionsMenu switches the captions off, so the bar turns to icons only.
    form.Action("ToolbarCaptionsMenu")->trigger();
    EXPECT_EQ(form.ToolBar("GeneralToolBar")->toolButtonStyle(), Qt::ToolButtonIconOnly);
}

TEST_F(MainFormTest, PreviewWindowFollowsEveryBaseRowThatChangesTheCanvas)
{
    TForm1 &form = Start();
    // The shipped new design: its base rows carry their own handlers, which apply the value at once.
    form.New1Click();
    ASSERT_TRUE(form.Forms.PreviewImageForm->isVisible());
    TPropGrid *base = form.ButtonBaseInspector();
    form.PageControl1()->setCurrentIndex(0);
    // Reads the preview window's bitmap at the moment of the call, so each comparison sees the
    // state right after a row change.
    const auto preview = [&form] { return form.Forms.PreviewImageForm->PreviewImage->Bitmap().ToImage(); };
    const auto focus = [&](const char *name) {
        TPropGridTextRow *row = form.Design().BaseGrid()->RowByName(QString::fromLatin1(name));
        // The row is focused through the grid because ChoosePickItem and ToggleCheck act on the
        // focused row.
        base->SetFocusedNode(row);
        return row;
    };
    const auto choose = [&](const char *name, const QString &item) {
        auto *row = static_cast<TPropGridTextPickRow *>(focus(name));
        // The item is chosen by its index in the row's pick list; indexOf gives -1 for an item not
        // in the list.
        base->ChoosePickItem(static_cast<int>(row->Items().indexOf(item)));
        return row->TextString();
    };
    QImage before = preview();
    ASSERT_FALSE(before.isNull());
    // Nothing posted is delivered: the preview follows the row without waiting for a refresh.
    EXPECT_EQ(choose("Btn_Shape", "Dog Ears"), "Dog Ears");
    EXPECT_NE(preview(), before) << "Shape";
    // before is taken again after each step, so every change is judged against the state just
    // before it.
    before = preview();
    focus("Btn_Outline_Draw");
    base->ToggleCheck();
    // After the toggle the row's text must read False before the preview is compared.
    EXPECT_EQ(form.Design().BaseGrid()->RowByName("Btn_Outline_Draw")->TextString(), "False");
    EXPECT_NE(preview(), before) << "Outline Button";
    before = preview();
    EXPECT_EQ(choose("Btn_Shadow_Direction", "Upper Left"), "Upper Left");
    EXPECT_NE(preview(), before) << "Shadow Orientation";
}

TEST_F(MainFormTest, SizeAndLocationWindowShowsTheSelectionOrNothing)
{
    // Every question the form asks during this test is answered Yes.
    Answer = [](const QString &) { return QMessageBox::Yes; };
    TForm1 &form = Start();
    TObjectPositionForm &position = *form.Forms.ObjectPositionForm;
    // Reads the four spin boxes' texts in left, top, width, height order.
    const auto fields = [&position] {
        return QStringList{position.LeftSE()->text(), position.TopSE()->text(), position.WidthSE()->text(),
                           position.HeightSE()->text()};
    };
    // A control counts as shown when the four fields equal its geometry and both width and OK are
    // enabled. Left's enabled state is checked separately, because the base shows its numbers with
    // left disabled.
    const auto shows = [&](const TGraphicControl &c) {
        return fields() == QStringList{QString::number(c.Left()), QString::number(c.Top()),
                                       QString::number(c.Width()), QString::number(c.Height())} &&
               position.WidthSE()->isEnabled() && position.OkBtn()->isEnabled();
    };
    // An empty selection means all four fields are blank, and left, width and OK are disabled.
    const auto empty = [&] {
        return fields() == QStringList{"", "", "", ""} && !position.LeftSE()->isEnabled() &&
               !position.WidthSE()->isEnabled() && !position.OkBtn()->isEnabled();
    };
    // The base is selected at the first activation.
    EXPECT_TRUE(shows(form.ButtonBase())) << fields().join(',').toStdString();
    EXPECT_FALSE(position.LeftSE()->isEnabled()) << "the base has no place to set";

    form.InsertShapeBtnClick();
    TGraphicControl *shape = form.TextSizerControl();
    ASSERT_TRUE(shape && shape != &form.ButtonBase());
    EXPECT_TRUE(shows(*shape));
    // Deleting the selected shape leaves nothing selected, and OkBtnClick then has nothing to
    // apply.
    form.DeleteSelectedObjectPopClick();
    EXPECT_TRUE(empty()) << fields().join(',').toStdString();
    position.OkBtnClick(); // nothing to update, and nothing happens
    EXPECT_TRUE(empty());

    // A mouse-up on the base canvas selects the base again.
    form.EditCanvas().ButtonBaseMouseUp();
    EXPECT_TRUE(shows(form.ButtonBase()));
    // Adding a frame clears the selection, and so does a click on the background scroll box.
    form.AddFrame(false);
    EXPECT_TRUE(empty());
    form.EditCanvas().ButtonBaseMouseUp();
    form.BackgroundScrollBoxClick();
    EXPECT_TRUE(empty());
    form.EditCanvas().ButtonBaseMouseUp();
    EXPECT_TRUE(shows(form.ButtonBase()));
}

TEST_F(MainFormTest, StatusPanelsKeepTheirWidthsAsLeastAndGrowToTheirText)
{
    TForm1 &form = Start();
    TmyStatusBar &bar = *form.myStatusBar1();
    // Short texts keep each panel at its least width: 50 for panel 0 and 75 for panel 1.
    bar.SetPanelText(0, "1:1");
    bar.SetPanelText(1, "2:3");
    EXPECT_EQ(bar.PanelWidth(0), 50);
    EXPECT_EQ(bar.PanelWidth(1), 75);
    const QString geometry = QStringLiteral("118:7 / 232x46 and then some more");
    bar.SetPanelText(1, geometry);
    // A long text widens panel 1 past the text's pixel advance. Panel 2 then starts right after
    // it, at 50 plus the new width.
    const int needed = bar.fontMetrics().horizontalAdvance(geometry);
    EXPECT_GT(bar.PanelWidth(1), needed);
    EXPECT_EQ(bar.PanelRect(2).left(), 50 + bar.PanelWidth(1)) << "the next panel moves over";
    // Going back to a short text returns the panel to 75, so growing never raises the least width.
    bar.SetPanelText(1, "2:3");
    EXPECT_EQ(bar.PanelWidth(1), 75);
}

TEST_F(MainFormTest, MenuShortcutInAnOpenCellEditorPostsTheCellAndRuns)
{
    TForm1 &form = Start();
    // Dialogs is cleared after Start, so only the dialog opened by the shortcut is counted.
    Dialogs.clear();
    // Shortcuts reach the form only while its window is active, hence the wait.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.PageControl1()->setCurrentIndex(0);
    TPropGrid &base = *form.ButtonBaseInspector();
    TPropGridTextRow *width = form.Design().BaseGrid()->RowByName("Btn_Width");
    base.SetFocusedNode(width);
    auto *edit = base.Editor() ? base.Editor()->findChild<QLineEdit *>() : nullptr;
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    // SetEditorText puts 200 into the open editor without posting it to the row.
    base.SetEditorText("200");
    QByteArray seenByExport;
    // The hook reads the row's stored text when the export dialog opens, which shows whether the
    // editor was posted before the export began.
    OnDialog = [&](QDialog &) {
        seenByExport = width->Text();
        return int(QDialog::Rejected);
    };
    // Ctrl+E is the export shortcut. Pressed inside the line edit, it must both post the cell and
    // run the command.
    QTest::keyClick(edit, Qt::Key_E, Qt::ControlModifier);
    ASSERT_EQ(Dialogs.size(), 1) << "Ctrl+E opens the export dialog: " << Dialogs.join(',').toStdString();
    EXPECT_EQ(seenByExport, "200") << "the typed width was posted before the export";
    EXPECT_EQ(form.ButtonBase().Width(), 200);

    // The editor's own keys stay with it: Ctrl+C copies the cell's text, not the picture.
    Dialogs.clear();
    base.SetFocusedNode(form.Design().BaseGrid()->RowByName("Btn_Height"));
    edit = base.Editor()->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    // Ctrl+C in the editor must put the cell's text on the clipboard, and the editor must still be
    // open afterwards.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), edit->text());
    EXPECT_TRUE(base.Editor() != nullptr);
}

TEST_F(MainFormTest, TypedColourIsStoredAndAnyOtherTextRefused)
{
    TForm1 &form = Start();
    Messages.clear();
    form.PageControl1()->setCurrentIndex(0);
    TPropGrid &base = *form.ButtonBaseInspector();
    TPropGridTextRow *background = form.Design().BaseGrid()->RowByName("Btn_BackgroundColor");
    // Focuses the background row, replaces the editor's whole text by typing, and posts it.
    // Returns false when the grid opened no line edit.
    const auto type = [&](const QString &text) {
        base.SetFocusedNode(background);
        auto *edit = base.Editor() ? base.Editor()->findChild<QLineEdit *>() : nullptr;
        if (!edit)
            return false;
        edit->selectAll();
        QTest::keyClicks(edit, text);
        base.PostEditor();
        return true;
    };
    ASSERT_TRUE(type("clRed"));
    EXPECT_EQ(background->TextString(), "clRed");
    EXPECT_EQ(form.BackgroundColor(), clRed) << "the frame is formatted with the typed colour";
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(',').toStdString();
    // The hex form is accepted and read as clBlue, and the stored text loses its leading space.
    ASSERT_TRUE(type(" $00FF0000"));
    EXPECT_EQ(background->TextString(), "$00FF0000");
    EXPECT_EQ(form.BackgroundColor(), clBlue);

    // The modified flag is cleared first, so the test can show that the refused text leaves it
    // unset.
    form.SetTemplateModified(false);
    ASSERT_TRUE(type("banana"));
    ASSERT_EQ(Messages.size(), 1);
    // A text that names no colour gets one message naming it, and both the stored text and the
    // frame's colour stay as they were.
    EXPECT_TRUE(Messages[0].contains("\"banana\" is not a colour")) << Messages[0].toStdString();
    EXPECT_EQ(background->TextString(), "$00FF0000");
    EXPECT_EQ(form.BackgroundColor(), clBlue);
    EXPECT_FALSE(form.TemplateModified());
}

TEST_F(MainFormTest, FirstStartIs480WideAndKeepsTheGroupWindowsSize)
{
    // No settings file may exist yet, so the sizes checked below are the first-start defaults.
    ASSERT_FALSE(QFile::exists(IniPath()));
    TForm1 &form = Start();
    EXPECT_LE(form.minimumWidth(), 480) << "the band and the work area let the window be 480 wide";
    EXPECT_LE(form.minimumSizeHint().width(), 480);
    // The minimum width and the size hint must both fit in 480, so the window really opens 480
    // wide.
    EXPECT_EQ(form.width(), 480);
    // Closing writes the settings, so the file then holds the main width and the group window's
    // 277 x 366.
    ASSERT_TRUE(form.close());
    const TIniFile ini(IniPath());
    EXPECT_EQ(ini.ReadInteger("MainWindow", "width", 0), 480);
    EXPECT_EQ(ini.ReadInteger("GroupWindow", "width", 0), 277);
    EXPECT_EQ(ini.ReadInteger("GroupWindow", "height", 0), 366);
}

TEST_F(MainFormTest, EveryKeptWindowPlaceReadsBackEqual)
{
    // Each window gets a distinct place, so a mix-up between two windows' entries would show.
    const QPoint mainAt(40, 30), objectAt(500, 60), positionAt(60, 420), previewAt(520, 360), groupAt(90, 80);
    {
        TForm1 &form = Start();
        form.move(mainAt);
        form.Forms.ObjectOptionsForm->move(objectAt);
        form.Forms.ObjectPositionForm->move(positionAt);
        form.Forms.PreviewImageForm->move(previewAt);
        form.Forms.TemplateForm->move(groupAt);
        ASSERT_TRUE(form.close());
        // Form.reset destroys the closed form, so the next Start builds a new one from the
        // settings file.
        Form.reset();
    }
    // Three restarts check that reading the places and writing them back on close does not make
    // them drift.
    for (int restart = 0; restart < 3; ++restart) {
        SCOPED_TRACE(restart);
        TForm1 &form = Start();
        EXPECT_EQ(form.pos(), mainAt);
        EXPECT_EQ(form.Forms.ObjectOptionsForm->pos(), objectAt);
        EXPECT_EQ(form.Forms.ObjectPositionForm->pos(), positionAt);
        EXPECT_EQ(form.Forms.PreviewImageForm->pos(), previewAt);
        EXPECT_EQ(form.Forms.TemplateForm->pos(), groupAt);
        ASSERT_TRUE(form.close());
        Form.reset();
        const TIniFile ini(IniPath());
        // The tops of the position and group windows are also checked in the file itself.
        EXPECT_EQ(ini.ReadInteger("PositionWindow", "Top", 0), positionAt.y());
        EXPECT_EQ(ini.ReadInteger("GroupWindow", "Top", 0), groupAt.y());
    }
}

// Drags a splitter's handle by dx with the left button, as a user does.
void DragHandle(QSplitterHandle *handle, int dx)
{
    // Presses at the handle's centre, moves by dx with the button held, then releases, all sent
    // straight to the handle in its own coordinates.
    const QPoint from = handle->rect().center();
    const auto send = [handle](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        // The global position is mapped from the handle, so it agrees with the local one in each
        // event.
        QMouseEvent event(type, at, handle->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, from + QPoint(dx, 0), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, from + QPoint(dx, 0), Qt::NoButton);
}

TEST_F(MainFormTest, GridNameColumnsShowTheirNamesAndTheSplitterSettingSetsTheGridsWidth)
{
    {
        TIniFile ini(IniPath());
        // The settings are written before the first start: advanced mode, a 300-pixel splitter and
        // a 900-wide main window.
        ini.WriteBool("Defaults", "AdvancedMode", true);
        ini.WriteInteger("Defaults", "Splitter", 300);
        ini.WriteInteger("MainWindow", "width", 900);
    }
    // expected tracks the page control's width: 300 from the settings, then 340 after the drag in
    // the first pass, which the second pass must read back.
    int expected = 300;
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        TForm1 &form = Start();
        QCoreApplication::processEvents();
        QTabWidget *pages = form.PageControl1();
        ASSERT_TRUE(pages->isVisible());
        EXPECT_EQ(pages->width(), expected);
        // Every grid's names show whole, or the column takes half the grid.
        for (int i = 0; i < pages->count(); ++i) {
            pages->setCurrentIndex(i);
            QCoreApplication::processEvents();
            TPropGrid *grid = pages->widget(i)->findChild<TPropGrid *>();
            ASSERT_NE(grid, nullptr);
            // A grid passes when its divider is at least the width of its names, or at least half
            // the viewport when the names are wider than that.
            const int half = grid->Tree()->viewport()->width() / 2;
            EXPECT_GT(grid->CaptionsWidth(), 60);
            EXPECT_GE(grid->Divider(), std::min(grid->CaptionsWidth(), half))
                << i << ": " << grid->Divider() << " for " << grid->CaptionsWidth() << " in " << 2 * half;
        }
        // The page control keeps its width through the modes and a wider window.
        form.Action("AdvancedModeMenu")->trigger();
        form.Action("AdvancedModeMenu")->trigger();
        form.resize(form.width() + 100, form.height());
        QCoreApplication::processEvents();
        EXPECT_EQ(pages->width(), expected);
        if (start == 0) {
            auto *splitter = form.findChild<QSplitter *>("Splitter1");
            ASSERT_NE(splitter, nullptr);
            // The handle between the grids and the work area (the tree's is hidden with it).
            DragHandle(splitter->handle(2), 40);
            expected += 40;
            EXPECT_EQ(pages->width(), expected);
        }
        ASSERT_TRUE(form.close());
        Form.reset();
        // Closing writes the current width as the Splitter setting, which the next pass starts
        // from.
        EXPECT_EQ(TIniFile(IniPath()).ReadInteger("Defaults", "Splitter", 0), expected);
    }
}
