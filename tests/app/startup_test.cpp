/*
 * Tests the main window's start and close, the splash window and the helper window's placement.
 * Most tests get a window from the fixture's Start(), or build one by hand with
 * CreateLongLivedForms and show() when they need to see it before activation. They steer its
 * dialogs and questions through OnDialog, Answer and handlers such as SaveAsHandler or
 * LoadProjectHandler. They then check the window, the dialogs and messages it produced, and the
 * settings file at IniPath(). A settings file that is absent at start gives the first-start
 * defaults; closing the window writes it; a second Start() reads it back.
 */
#include "main_form_fixture.h"

#include "app/long_lived_forms.h"
#include "app/options_form.h"
#include "helper/gui/orvel_helper.h"
#include "model/tessarine_ini.h"
#include "app/splash_form.h"
#include "platform/application_title.h"
#include "widgets/tips_dialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <tuple>
#include <utility>

namespace {

// Lets a test see the events that reach an object.
class TEventWatch : public QObject
{
public:
    // The watch installs itself as an event filter, so every event sent to the watched object
    // reaches eventFilter first, until this watch is destroyed and Qt drops the filter.
    TEventWatch(QObject *watched, std::function<void(QEvent *)> seen) : FSeen(std::move(seen))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        FSeen(event);
        // Returning false passes the event on, so watching changes nothing, and a counted paint
        // still paints.
        return false;
    }

private:
    std::function<void(QEvent *)> FSeen;
};

// Every key the program writes at exit, by section.
const std::vector<std::pair<QString, QStringList>> &WrittenKeys()
{
    // Built once on first call; the first-start test checks each section and key pair in the file
    // written at close.
    static const std::vector<std::pair<QString, QStringList>> keys = {
        {"MainWindow", {"Top", "left", "width", "height", "Maximized"}},
        {"GroupWindow", {"Top", "left", "width", "height"}},
        {"ObjectWindow", {"Top", "left"}},
        {"PositionWindow", {"Top", "left", "Visible"}},
        {"PreviewWindow", {"Top", "left", "Visible"}},
        {"Defaults",
         {"ShowTips",
          "SavedFirstTemplate",
          "ExportDir",
          "ImageExportFilter",
          "BitmapSize",
          "ReplaceMode",
          "AnimationSpeed",
          "DefaultImageType",
          "Splitter",
          "CellSplitter",
          "AntiAlias",
          "Show Hints",
          "Last Opened",
          "ObjectToolbar",
          "GeneralToolbar",
          "FrameToolbar",
          "ObjectOptionsToolbar",
          "ButtonOptionsToolbar",
          "ImageSpeedbar",
          "AdvancedMode",
          "CellViewScrollBox",
          "ShowToolButtonCaptions",
          "AutoOpenFD",
          "AutoAddAnimProp",
          "AutoAddTextObject"}},
        {"Toolbars",
         {"GeneralToolbarTop", "GeneralToolbarLeft", "FrameToolbarTop", "FrameToolbarLeft",
          "ObjectToolbarTop", "ObjectToolbarLeft", "ButtonToolbarTop", "ButtonToolbarLeft",
          "ObjectOptionsToolbarTop", "ObjectOptionsToolbarLeft"}},
        {"CustomColors",
         {"ColorA", "ColorB", "ColorC", "ColorD", "ColorE", "ColorF", "ColorG", "ColorH", "ColorI", "ColorJ",
          "ColorK", "ColorL", "ColorM", "ColorN", "ColorO", "ColorP"}},
    };
    return keys;
}

} // namespace

TEST_F(MainFormTest, FirstStartPlacesWindowShowsTipsOffersHelperAndWritesEveryKey)
{
    // The file must be absent so that every value comes from the first-start defaults.
    ASSERT_FALSE(QFile::exists(IniPath()));
    TForm1 &form = Start();

    EXPECT_EQ(form.pos(), QPoint(0, 0));
    // 480 wide unless the widest tool bar asks for more.
    const int width = std::max(480, form.minimumWidth());
    EXPECT_EQ(form.width(), width);
    EXPECT_EQ(form.height(), 402);
    EXPECT_EQ(form.G.ImageExportFilter, 2);
    EXPECT_TRUE(Dialogs.contains("TTipsDlg"));
    // The offer of the helper, declined; then, once, where the helper is found again.
    ASSERT_EQ(Messages.size(), 2);
    EXPECT_TRUE(Messages[0].startsWith("We have a built-in helper window that can guide\r\n"));
    EXPECT_EQ(Messages[1], "If you would like to bring up the helper dialog in\r\n"
                           "the future you may do so from the Help menu.");
    EXPECT_TRUE(form.OrvelHelper1()->StopShowing()); // the offer was declined
    // A new design with one frame, unmodified.
    EXPECT_EQ(form.PageControl1()->count(), 2);
    EXPECT_EQ(form.PageControl1()->tabText(0), "Button");
    EXPECT_EQ(form.PageControl1()->tabText(1), "Frame 1");
    EXPECT_FALSE(form.TemplateModified());
    EXPECT_TRUE(Form->Forms.PreviewImageForm->isVisible());
    EXPECT_TRUE(Form->Forms.ObjectPositionForm->isVisible());
    EXPECT_FALSE(form.findChild<QWidget *>("AnimatedCellScrollBox")->isVisible());

    // An unmodified design closes without a question, and closing is what writes the settings file
    // checked below.
    EXPECT_TRUE(form.close());
    const TIniFile ini(IniPath());
    for (const auto &[section, keys] : WrittenKeys())
        for (const QString &key : keys)
            EXPECT_TRUE(ini.ValueExists(section, key)) << section.toStdString() << "/" << key.toStdString();
    // The width written at close is the one computed at start, not a default.
    EXPECT_EQ(ini.ReadInteger("MainWindow", "width", 0), width);
    EXPECT_TRUE(QFileInfo(SettingsFile("quillora.prm")).isFile()) << "the export parameters are kept";
}

TEST_F(MainFormTest, FirstWidthIsGivenBeforeTheWindowIsMapped)
{
    // Without settings and with a stored width: the window is mapped at the width the first
    // activation gives, so that no answer of a window manager to an earlier size can undo it.
    for (const int stored : {0, 640}) {
        // Tags any failure with the stored width of the round it came from.
        SCOPED_TRACE(stored);
        // With 0 nothing is written, so this round takes the no-settings path.
        if (stored) {
            TIniFile ini(IniPath());
            ini.WriteInteger("MainWindow", "width", stored);
        }
        // Built by hand with no start arguments instead of through Start(), so the width can be
        // read right after show() and before FormActivate runs.
        Form = std::make_unique<TForm1>(QStringList());
        CreateLongLivedForms(Form.get());
        // The first activation waits for the event loop: what show() leaves is what was mapped.
        Form->show();
        // For example, a stored 640 gives 640; no stored width with a minimum of 520 gives 520.
        const int expected = stored ? stored : std::max(480, Form->minimumWidth());
        EXPECT_EQ(Form->width(), expected);
        // FormActivate is called directly, as the event loop would call it, and must leave the
        // width show() gave.
        Form->FormActivate();
        EXPECT_EQ(Form->width(), expected);
        // Destroying the window here lets the next round build a new one.
        Form.reset();
    }
}

TEST_F(MainFormTest, SizeAndLocationWindowIsWideEnoughForItsTitle)
{
    // Its title in bold beside a frame's icon and buttons, which took a window manager more than
    // a hundred pixels.
    TForm1 &form = Start();
    QWidget *window = form.Forms.ObjectPositionForm;
    ASSERT_TRUE(window && window->isVisible());
    QFont bold = window->font();
    bold.setBold(true);
    EXPECT_EQ(window->windowTitle(), "Size & Location");
    // For example, a bold title 110 pixels wide needs a window at least 210 wide.
    EXPECT_GE(window->width(), QFontMetrics(bold).horizontalAdvance(window->windowTitle()) + 100);
}

TEST_F(MainFormTest, FirstStartPutsThePreviewUnderSizeAndLocation)
{
    // The preview's default place is under Size & Location with room for a frame, counted with
    // the height that window takes when it is shown: the height it had before put the preview
    // over its lower part.
    TForm1 &form = Start();
    const QWidget *position = form.Forms.ObjectPositionForm;
    const QWidget *preview = form.Forms.PreviewImageForm;
    ASSERT_TRUE(position && position->isVisible() && preview && preview->isVisible());
    // Same left edge; the top is the bottom of Size & Location plus the frame allowance, so a
    // window at y 100 that is 200 high with an allowance of 30 gives 330.
    const QPoint under(position->x(), position->y() + position->height() + WindowFrameAllowance.height());
    // If the expected place is off the available screen, the test stops here instead of comparing
    // places that could not be taken.
    ASSERT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(under))
        << "the screen is too small for the default places";
    // Comparing pairs reports both coordinates when either one differs.
    EXPECT_EQ(std::pair(preview->x(), preview->y()), std::pair(under.x(), under.y()));
}

TEST_F(MainFormTest, SecondStartReadsBackWhatTheFirstWrote)
{
    int width = 0;
    // The user unticks "show tips" in the dialog.
    OnDialog = [](QDialog &dialog) {
        if (auto *box = dialog.findChild<QCheckBox *>())
            box->setChecked(false);
        return int(QDialog::Accepted);
    };
    {
        TForm1 &form = Start();
        form.move(30, 40);
        // Forty over the minimum, so the size is not raised and is read back as set.
        width = form.minimumWidth() + 40;
        form.resize(width, 420);
        form.G.AnimationSpeed = 75;
        // Toggles the frame tool bar off; the second start expects the action unchecked and the
        // bar hidden.
        form.Action("FrameToolbarMenu")->trigger();
        ASSERT_TRUE(form.close());
        // Destroying the first window ends the first run before the second Start().
        Form.reset();
    }
    // Cleared so that the checks below see only what the second start produced.
    Dialogs.clear();
    Messages.clear();

    TForm1 &form = Start();
    EXPECT_EQ(form.pos(), QPoint(30, 40));
    EXPECT_EQ(form.size(), QSize(width, 420));
    EXPECT_EQ(form.G.AnimationSpeed, 75);
    EXPECT_FALSE(form.G.ShowTips);
    EXPECT_FALSE(form.Action("FrameToolbarMenu")->isChecked());
    EXPECT_FALSE(form.ToolBar("FrameToolBar")->isVisibleTo(&form));
    EXPECT_FALSE(Dialogs.contains("TTipsDlg"));
    EXPECT_TRUE(Messages.isEmpty()); // the helper offer was declined last time
}

TEST_F(MainFormTest, CloseQuestionAnswers)
{
    // One answer to the close question, whether the save handler reports success, and whether
    // close() is then expected to succeed.
    struct Case
    {
        QMessageBox::StandardButton Answer;
        bool SaveSucceeds;
        bool Closes;
    };
    const Case cases[] = {
        {QMessageBox::Cancel, true, false},
        {QMessageBox::No, false, true},
        {QMessageBox::Yes, false, false}, // a save that did not happen keeps the design open
        {QMessageBox::Yes, true, true},
    };
    for (const Case &c : cases) {
        // Folds both inputs into one number so a failure names its row.
        SCOPED_TRACE(int(c.Answer) * 10 + c.SaveSucceeds);
        QFile::remove(IniPath());
        QFile::remove(SettingsFile("quillora.prm"));
        Form.reset();
        TForm1 &form = Start();
        // Removing the file again after start makes its presence after close() depend only on
        // whether the window closed.
        QFile::remove(IniPath()); // the helper's own section is written when the form goes
        int saves = 0;
        // Counts the saves asked for and reports the case's outcome.
        form.SaveAsHandler = [&] {
            ++saves;
            return c.SaveSucceeds;
        };
        form.SetTemplateModified(true);
        Messages.clear();
        // Every question is answered with the case's button.
        Answer = [&](const QString &) { return int(c.Answer); };

        EXPECT_EQ(form.close(), c.Closes);
        ASSERT_EQ(Messages.size(), 1);
        EXPECT_EQ(Messages[0],
                  "Current template has been modified. Do you wish to save your changes before exiting?");
        // Only Yes asks for a save; Cancel and No never call the handler.
        EXPECT_EQ(saves, c.Answer == QMessageBox::Yes ? 1 : 0);
        // The settings and the export parameters are written only when the window really closes.
        EXPECT_EQ(QFile::exists(IniPath()), c.Closes);
        EXPECT_EQ(QFile::exists(SettingsFile("quillora.prm")), c.Closes);
    }
}

TEST_F(MainFormTest, ExitClosesAnUnmodifiedDesignWithoutAsking)
{
    TForm1 &form = Start();
    Messages.clear();
    QFile::remove(IniPath());
    // With the design unmodified, Exit closes at once and asks nothing.
    form.Action("ExitMenu")->trigger();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(Messages.isEmpty());
    // The file was removed above, so its presence shows that Exit wrote the settings.
    EXPECT_TRUE(QFile::exists(IniPath()));
}

TEST_F(MainFormTest, UnreadableStartProjectGivesNewDesignWithOneFrame)
{
    QTemporaryDir projects;
    const QString broken = projects.filePath("broken.ban");
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a project");
    }
    struct Case
    {
        QStringList Params;
        QString LastOpened;
    };
    // A broken file given as a start argument, the same file as the last opened one, and a missing
    // file given as a start argument.
    const Case cases[] = {{{broken}, ""}, {{}, broken}, {{projects.filePath("missing.ban")}, ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Params.join(",").toStdString() + c.LastOpened.toStdString());
        Form.reset();
        QFile::remove(IniPath());
        {
            TIniFile ini(IniPath());
            ini.WriteString("Defaults", "Last Opened", c.LastOpened);
        }
        QStringList tried;
        Form = std::make_unique<TForm1>(c.Params);
        // Records every path the window tries to load and reports each load as failed.
        Form->LoadProjectHandler = [&](const QString &file) {
            tried << file;
            return false;
        };
        CreateLongLivedForms(Form.get());
        Form->show();
        EXPECT_EQ(Form->PageControl1()->count(), 2);
        EXPECT_TRUE(Form->ProjectFileName().isEmpty());
        EXPECT_FALSE(Form->TemplateModified());
        // The missing file is never handed to the loader; in the other two cases the broken file
        // is tried exactly once.
        EXPECT_EQ(tried, c.Params.value(0).endsWith("missing.ban") ? QStringList() : QStringList{broken});
    }
}

TEST_F(MainFormTest, ReadableLastOpenedProjectBecomesTheProjectName)
{
    QTemporaryDir projects;
    const QString file = projects.filePath("good.ban");
    // The file is left empty: the handler reports success whatever it holds, so only its path
    // matters.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    {
        TIniFile ini(IniPath());
        ini.WriteString("Defaults", "Last Opened", file);
    }
    Form = std::make_unique<TForm1>(QStringList{});
    Form->LoadProjectHandler = [](const QString &) { return true; };
    CreateLongLivedForms(Form.get());
    Form->show();
    EXPECT_EQ(Form->ProjectFileName(), file);
    // A loaded project shows one page, where the new design showed two.
    EXPECT_EQ(Form->PageControl1()->count(), 1);
}

TEST_F(MainFormTest, OptionsDialogCancelChangesNothingOkWritesAllFive)
{
    TForm1 &form = Start();
    const TGlobalSettings before = form.G;
    auto edit = [](QDialog &dialog) {
        // The only dialog OptionsMenu opens is the options form, so the cast matches the object.
        auto &options = static_cast<TOptionsForm &>(dialog);
        options.OpenFDCB()->setChecked(!options.OpenFDCB()->isChecked());
        options.AddTextObjectCB()->setChecked(!options.AddTextObjectCB()->isChecked());
        options.AddAnimPropCB()->setChecked(!options.AddAnimPropCB()->isChecked());
        options.ReplaceModeCBx()->setCurrentIndex(2);
        options.AnimationSpeedSP()->setValue(5000); // the spin edit stops at 1000
    };
    OnDialog = [&](QDialog &dialog) {
        edit(dialog);
        return int(QDialog::Rejected);
    };
    // Rejected: each of the five settings must keep its value from before.
    form.Action("OptionsMenu")->trigger();
    EXPECT_EQ(form.G.AutoOpenFD, before.AutoOpenFD);
    EXPECT_EQ(form.G.AutoAddTextObject, before.AutoAddTextObject);
    EXPECT_EQ(form.G.AutoAddAnimProp, before.AutoAddAnimProp);
    EXPECT_EQ(form.G.ReplaceMode, before.ReplaceMode);
    EXPECT_EQ(form.G.AnimationSpeed, before.AnimationSpeed);

    OnDialog = [&](QDialog &dialog) {
        edit(dialog);
        return int(QDialog::Accepted);
    };
    // Accepted: the three boxes are flipped, the mode is 2, and the speed is clamped from 5000 to
    // 1000.
    form.Action("OptionsMenu")->trigger();
    EXPECT_NE(form.G.AutoOpenFD, before.AutoOpenFD);
    EXPECT_NE(form.G.AutoAddTextObject, before.AutoAddTextObject);
    EXPECT_NE(form.G.AutoAddAnimProp, before.AutoAddAnimProp);
    EXPECT_EQ(form.G.ReplaceMode, 2);
    EXPECT_EQ(form.G.AnimationSpeed, 1000);
}

TEST_F(MainFormTest, TipsListHoldsTheDesignedTipsAndTheAppendedOne)
{
    TForm1 &form = Start();
    const QStringList &tips = form.TipsDlg1()->Tips();
    // Eighteen tips, so the last, the appended one, sits at index 17.
    ASSERT_EQ(tips.size(), 18);
    EXPECT_TRUE(tips[0].startsWith("If you have an object selected"));
    EXPECT_EQ(tips[17], "Add \"skinned\" Window controls by clicking the Insert Control button or menu.");
    EXPECT_EQ(form.TipsDlg1()->TitleCaption(), "Tessarine Tips and Tricks");
}

TEST_F(MainFormTest, CaptionShowsNoFileAndMessagesCarryTheProgramTitle)
{
    TForm1 &form = Start();
    // The caption is the program title followed by an empty file name.
    EXPECT_EQ(form.windowTitle(), "Tessarine: ");
    EXPECT_EQ(ApplicationTitle(), "Tessarine");
    // Qt would append a display name to every window title on the desktop.
    EXPECT_TRUE(QGuiApplication::applicationDisplayName().isEmpty() ||
                QGuiApplication::applicationDisplayName() == QCoreApplication::applicationName());
}

TEST_F(MainFormTest, HelperOfferAcceptedPlacesTheWindowBesideTheMainWindow)
{
    Answer = [](const QString &) { return int(QMessageBox::Yes); };
    TForm1 &form = Start();
    EXPECT_FALSE(form.OrvelHelper1()->StopShowing());
    // The helper is placed 65 pixels below and 275 to the right of the main window's corner.
    EXPECT_EQ(form.OrvelHelper1()->DlgTop(), form.y() + 65);
    EXPECT_EQ(form.OrvelHelper1()->DlgLeft(), form.x() + 275);
}

TEST(SplashFormTest, SizeAndKeyClose)
{
    TSplashForm splash;
    EXPECT_EQ(splash.size(), QSize(300, 192));
    EXPECT_FALSE(splash.ImageFull()->isVisibleTo(&splash));
    EXPECT_TRUE(splash.Tessarine_ImageFull()->isVisibleTo(&splash));
    splash.show();
    // A release of any key closes the splash; A is used here.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a");
    QCoreApplication::sendEvent(&splash, &release);
    EXPECT_FALSE(splash.isVisible());
}

TEST(SplashFormTest, PaintedAtOnceAndKeptPaintedDuringTheWait)
{
    TSplashForm splash;
    int paints = 0;
    // Counts only the paint events that reach the picture widget.
    TEventWatch counter(splash.Tessarine_ImageFull(), [&paints](QEvent *event) {
        if (event->type() == QEvent::Paint)
            ++paints;
    });
    ShowSplash(splash);
    EXPECT_GT(paints, 0);
    // What the window shows is the splash picture (a corner of its gradient, no lettering).
    const QImage shown = QGuiApplication::primaryScreen()->grabWindow(splash.winId()).toImage();
    ASSERT_EQ(shown.size(), QSize(300, 192));
    const QImage picture = SplashPicture(300, 178).toImage();
    EXPECT_EQ(shown.pixel(3, 3), picture.pixel(3, 3));
    EXPECT_EQ(shown.pixel(296, 170), picture.pixel(296, 170));

    // While the forms are made and the wait runs, a picture that needs painting again is painted;
    // the wait asks whether it is over between rounds, and no timer runs in it.
    paints = 0;
    // Marks the picture as needing paint; only the wait below can deliver that paint.
    splash.Tessarine_ImageFull()->update();
    bool timerRan = false;
    // The timer belongs to an object of this test, so that it cannot fire into a finished test.
    QObject timerOwner;
    // The timer's context object is destroyed at the end of the test, which drops a timeout still
    // pending.
    QTimer::singleShot(1, &timerOwner, [&timerRan] { timerRan = true; });
    int rounds = 0;
    // The condition turns true on its third call, so the wait runs exactly three rounds.
    WaitShowingSplash([&rounds] { return ++rounds == 3; });
    EXPECT_EQ(rounds, 3);
    EXPECT_GT(paints, 0);
    // The timer never firing shows that the wait delivers paints but not timer events.
    EXPECT_FALSE(timerRan);
    EXPECT_TRUE(splash.isVisible());
}

TEST_F(MainFormTest, CaptionsFileIsLoadedUnlessItIsFarTooLarge)
{
    QTemporaryDir folder;
    const QString small = folder.filePath("captions.txt");
    const QString huge = folder.filePath("huge.txt");
    {
        QFile f(small);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Home\nProducts\nContact\n");
        QFile g(huge);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        // 2 MiB, that is 2,097,152 bytes, which must be rejected, while the 22-byte file is read
        // line by line.
        g.write(QByteArray(2 * 1024 * 1024, 'x'));
    }
    for (const auto &[file, expected] :
         {std::pair{small, QStringList{"Home", "Products", "Contact"}}, std::pair{huge, QStringList{}}}) {
        {
            TIniFile ini(IniPath());
            ini.WriteString("Defaults", "CaptionsFile", file);
        }
        TForm1 &form = Start();
        ASSERT_NE(Form->Forms.TemplateForm, nullptr);
        EXPECT_EQ(Form->Forms.TemplateForm->CaptionLines(), expected) << file.toStdString();
        // Marked unmodified so the design is destroyed without a pending change before the next
        // round.
        form.SetTemplateModified(false);
        Form.reset();
    }
}

TEST_F(MainFormTest, HelperPositionOutOfAnyScreenFallsBackToItsDefault)
{
    QTemporaryDir folder;
    const QString iniName = folder.filePath("helper.ini");
    // A far-off top and left fall back to 75 and 200; values on a screen, even a left of -40, are
    // kept as written.
    for (const auto &[top, left, expectTop, expectLeft] :
         {std::tuple{"99999999", "-32000", 75, 200}, std::tuple{"120", "-40", 120, -40}}) {
        {
            TIniFile ini(iniName);
            ini.WriteString("OrvelHelper", "Top", top);
            ini.WriteString("OrvelHelper", "Left", left);
        }
        // The helper has no parent here; setting the file name is what reads the stored position
        // that DlgTop and DlgLeft return.
        TOrvelHelper helper(nullptr);
        helper.SetINIFilename(iniName);
        EXPECT_EQ(helper.DlgTop(), expectTop) << top;
        EXPECT_EQ(helper.DlgLeft(), expectLeft) << left;
    }
}
