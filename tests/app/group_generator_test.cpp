#include "main_form_fixture.h"

#include "platform/control_surface.h"
#include "platform/ini_file.h"
#include "render/ez_label.h"
#include "support/rollover_check.h"
#include "web/template_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QWindow>

namespace {

QString SamplesFolder(const QString &sub)
{
    const QString dir = QCoreApplication::applicationDirPath() + "/web-samples/" + sub + "/";
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    return dir;
}

QByteArray ReadAll(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList Files(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files, QDir::Name);
}

// ImageMagick's answer, or the empty text when it cannot read the file.
QString Identify(const QString &file)
{
    QProcess identify;
    identify.start("/usr/bin/identify", {"-format", "%m %w %h", file});
    identify.waitForFinished(20000);
    return identify.exitCode() == 0 ? QString::fromLatin1(identify.readAllStandardOutput()) : QString();
}

const QStringList SampleCaptions = {"Home", "Contact|Us", "Say \"Hi\" <b>&", "1st; x"};

class GroupGeneratorTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        StartAnsweringYes();
        T = Form->Forms.TemplateForm;
        ASSERT_TRUE(T);
        SetBase("Btn_Width", "80");
        SetBase("Btn_Height", "31");
        SetBase("Btn_Fill_Style", "Gradient");
        Form->RefreshFrameMenuClick();
        T->FormShow();
        ASSERT_TRUE(Dir.isValid());
        Folder = Dir.path() + "/";
    }
    void SetBase(const char *name, const QByteArray &text)
    {
        TPropGridTextRow *row = Form->Design().BaseGrid()->RowByName(name);
        ASSERT_TRUE(row) << name;
        row->SetText(text);
    }
    // One run; the messages it showed.
    QStringList Run(int mode, int imageType, const QStringList &captions, const QString &prefix = "nav-")
    {
        T->ImagePath()->setText(Folder);
        T->filename_prefix()->setText(prefix);
        T->SetImageTypeIndex(imageType);
        T->SetButtonTypeIndex(mode);
        T->SetCaptionLines(captions);
        Messages.clear();
        T->TemplateGenClick();
        return Messages;
    }
    TTemplateForm *T = nullptr;
    QTemporaryDir Dir;
    QString Folder;
};

TEST_F(GroupGeneratorTest, ShowListsTheVisibleTextObjects)
{
    ASSERT_EQ(T->TextControlNames()->count(), 1);
    EXPECT_EQ(T->TextControlNames()->currentText(), "Banner Text|Button_Caption_0");
    EXPECT_TRUE(T->TemplateGen()->isEnabled());
    EXPECT_EQ(T->minimumSize().expandedTo(QSize(458, 418)), T->minimumSize());
    EXPECT_EQ(T->windowTitle(), "Group Button Generator");
    // The check boxes follow the button type; their marks stay.
    T->CreateJAVA()->setChecked(true);
    T->SetButtonTypeIndex(1);
    EXPECT_TRUE(T->CreateJAVA()->isEnabled());
    EXPECT_FALSE(T->CreateIMGTags()->isEnabled());
    EXPECT_FALSE(T->UseFillImageCB()->isEnabled());
    T->SetButtonTypeIndex(2);
    EXPECT_TRUE(T->UseFillImageCB()->isEnabled());
    T->SetButtonTypeIndex(0);
    EXPECT_FALSE(T->CreateJAVA()->isEnabled());
    EXPECT_TRUE(T->CreateJAVA()->isChecked());
}

TEST_F(GroupGeneratorTest, SingleGifWithImageTags)
{
    Folder = SamplesFolder("single");
    T->CreateIMGTags()->setChecked(true);
    T->CreateJAVA()->setChecked(true); // Single mode reads no script
    T->ScriptFile = Dir.filePath("missing.txt");
    EXPECT_TRUE(Run(0, 0, SampleCaptions).isEmpty()) << Messages.join('\n').toStdString();
    EXPECT_EQ(Files(Folder), QStringList({"htmlbtns.htm", "nav1st;x.gif", "navcontactus.gif", "navhome.gif",
                                          "navsayhib.gif"}));
    for (const char *f : {"nav1st;x.gif", "navcontactus.gif", "navhome.gif", "navsayhib.gif"})
        EXPECT_EQ(Identify(Folder + f), "GIF 80 31") << f;
    EXPECT_EQ(
        ReadAll(Folder + "htmlbtns.htm"),
        "<img src=\"navhome.gif\" alt=\"Home\" width=\"80\" height=\"31\" border=0>\r\n"
        "<img src=\"navcontactus.gif\" alt=\"Contact&#13;Us\" width=\"80\" height=\"31\" border=0>\r\n"
        "<img src=\"navsayhib.gif\" alt=\"Say &quot;Hi&quot; &lt;b&gt;&amp;\" width=\"80\" height=\"31\" "
        "border=0>\r\n"
        "<img src=\"nav1st;x.gif\" alt=\"1st; x\" width=\"80\" height=\"31\" border=0>\r\n");
    EXPECT_EQ(T->myStatusBar1()->currentMessage(), "Done!");
    // The controls are back, Generate in front.
    EXPECT_TRUE(T->CloseBtn()->isEnabled());
    EXPECT_FALSE(T->CancelBtn()->isEnabled());
    EXPECT_TRUE(T->TemplateGen()->isVisible() || !T->isVisible());
    // The text object keeps the last caption.
    EXPECT_EQ(Form->CanvasSurface().FindComponentAs<TEZLabel>("Button_Caption_0")->Caption(), "1st; x");
}

TEST_F(GroupGeneratorTest, UpDownAndOverImageCounts)
{
    const QStringList three = {"One", "Two", "Three"};
    EXPECT_TRUE(Run(1, 0, three, "").isEmpty()) << Messages.join('\n').toStdString();
    EXPECT_EQ(Files(Folder), QStringList({"one_down.gif", "one_up.gif", "three_down.gif", "three_up.gif",
                                          "two_down.gif", "two_up.gif"}));
    QDir(Folder).removeRecursively();
    QDir().mkpath(Folder);
    EXPECT_TRUE(Run(2, 2, three, "").isEmpty()) << Messages.join('\n').toStdString();
    const QStringList files = Files(Folder);
    EXPECT_EQ(files.size(), 9);
    for (const QString &f : files)
        EXPECT_EQ(Identify(Folder + f), "PNG 80 31") << f.toStdString();
    // The fill style is what it was.
    EXPECT_EQ(Form->Design().BaseGrid()->RowByName("Btn_Fill_Style")->TextString(), "Gradient");
}

TEST_F(GroupGeneratorTest, OverPngWithScriptPage)
{
    Folder = SamplesFolder("over");
    T->CreateJAVA()->setChecked(true);
    T->UseFillImageCB()->setChecked(true);
    EXPECT_TRUE(Run(2, 2, SampleCaptions).isEmpty()) << Messages.join('\n').toStdString();
    EXPECT_EQ(Files(Folder).size(), 13);
    EXPECT_EQ(Form->Design().BaseGrid()->RowByName("Btn_Fill_Style")->TextString(), "Gradient");
    const QStringList lines = QString::fromUtf8(ReadAll(Folder + "javabtns.htm")).split("\r\n");
    QStringList script = QString::fromUtf8(ReadAll(T->ScriptFile)).split('\n');
    script.removeLast();
    ASSERT_EQ(lines.size(), 3 + script.size() + 4 * 7 + 3 + 4 + 1);
    // Head comment, the first 13 script lines, the blocks of the last caption first, the rest of
    // the script, the body comment, one anchor per caption in order.
    EXPECT_EQ(lines.mid(0, 3), QStringList({"", "<!-- THIS SECTION GOES IN BETWEEN THE HEAD TAGS -->", ""}));
    EXPECT_EQ(lines.mid(3, 13), script.mid(0, 13));
    EXPECT_EQ(lines[16], "        nav1st_x_over=new Image(80, 31);");
    EXPECT_EQ(lines[17], "        nav1st_x_over.src=\"nav1st;x_over.png\";");
    EXPECT_EQ(lines[18], "        nav1st_x_on=new Image(80, 31);");
    EXPECT_EQ(lines[23], "        navsayhib_over=new Image(80, 31);");
    EXPECT_EQ(lines[42], "        navhome_off.src=\"navhome_up.png\";");
    EXPECT_EQ(lines[43], "");
    EXPECT_EQ(lines.mid(44, script.size() - 13), script.mid(13));
    const int body = 44 + int(script.size()) - 13;
    EXPECT_EQ(lines.mid(body, 3),
              QStringList({"", "<!-- THIS SECTION GOES IN YOUR HTML BODY STATEMENT -->", ""}));
    EXPECT_TRUE(
        lines[body + 3].startsWith("<a href=\"\" onMousedown=\"ActiveImage('navhome')\" onMouseOver"));
    EXPECT_TRUE(lines[body + 6].contains("name=\"nav1st_x\""));
    EXPECT_EQ(lines.mid(body + 7), QStringList({""}));

    // In a real browser each button shows its "_over" picture under the mouse and its "_up"
    // picture again after.
    ExpectRollOversWork(Folder + "javabtns.htm", 4, [](const QString &plain) {
        return QString(plain).replace("_up.", "_over.");
    });
}

TEST_F(GroupGeneratorTest, ModeOneAnchorsHaveTwoBlanksAndBlankLinesGiveNoLine)
{
    T->CreateJAVA()->setChecked(true);
    EXPECT_TRUE(Run(1, 0, {"Home", "", "Help"}).isEmpty()) << Messages.join('\n').toStdString();
    // The blank caption's pictures are named after the prefix alone.
    EXPECT_EQ(Files(Folder), QStringList({"javabtns.htm", "nav_down.gif", "nav_up.gif", "navhelp_down.gif",
                                          "navhelp_up.gif", "navhome_down.gif", "navhome_up.gif"}));
    const QString page = QString::fromUtf8(ReadAll(Folder + "javabtns.htm"));
    EXPECT_EQ(page.count("<a href"), 2);
    EXPECT_EQ(page.count("_on=new Image"), 2);
    EXPECT_TRUE(page.contains("onMousedown=\"ActiveImage('navhome')\"  onMouseout=")) << page.toStdString();
    EXPECT_FALSE(page.contains("onMouseOver"));
    EXPECT_FALSE(page.contains("_over=new Image"));
}

TEST_F(GroupGeneratorTest, LaterCaptionsWithATakenNameGetANumber)
{
    EXPECT_TRUE(Run(0, 3, {"Home", "HOME", "home!"}).isEmpty());
    EXPECT_EQ(Files(Folder), QStringList({"navhome.bmp", "navhome2.bmp", "navhome3.bmp"}));
}

// At its least size every choice of the radio groups can still be read: the designed least size
// alone squashed them with the desktop's font.
TEST_F(GroupGeneratorTest, LeastSizeShowsEveryChoice)
{
    T->resize(T->minimumSize());
    T->show();
    QCoreApplication::processEvents();
    const QList<QRadioButton *> radios = T->findChildren<QRadioButton *>();
    ASSERT_EQ(radios.size(), 7);
    for (const QRadioButton *radio : radios)
        EXPECT_GE(radio->height(), radio->minimumSizeHint().height()) << radio->text().toStdString();
    T->hide();
}

// A click as the window system delivers it: to the window first, then to the widget under it.
void ClickThroughWindow(QWidget *widget)
{
    QWidget *window = widget->window();
    ASSERT_TRUE(window->windowHandle());
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      widget->mapTo(window, widget->rect().center()));
}

TEST_F(GroupGeneratorTest, CancelDuringTheFirstCaption)
{
    T->show();
    T->CreateIMGTags()->setChecked(true);
    // The click reaches the generator's own window while the run lets input through; the main
    // window gets none.
    bool clicked = false;
    int pageClicks = 0;
    QObject::connect(Form->PageControl1(), &QTabWidget::tabBarClicked, T, [&] { ++pageClicks; });
    T->OnBetweenImages = [&] {
        if (!clicked) {
            clicked = true;
            EXPECT_TRUE(T->CancelBtn()->isEnabled());
            EXPECT_FALSE(T->CloseBtn()->isEnabled());
            ClickThroughWindow(T->CancelBtn());
            ClickThroughWindow(Form->PageControl1()->tabBar());
        }
    };
    // The cancel is seen at the next check, before the first picture.
    QCoreApplication::processEvents();
    Run(0, 0, {"One", "Two"});
    EXPECT_TRUE(T->GenerationCanceled());
    EXPECT_EQ(Messages, QStringList{"Canceled!"});
    EXPECT_TRUE(Files(Folder).isEmpty());
    EXPECT_TRUE(T->CloseBtn()->isEnabled());
    EXPECT_EQ(pageClicks, 0);
    T->OnBetweenImages = nullptr;
    T->hide();
}

// A run holds back input to other windows, but not to the questions it asks itself: clicked
// through the window system, the answer must arrive (it once did not, and the program hung).
TEST_F(GroupGeneratorTest, QuestionsOfARunTakeTheUsersClick)
{
    T->show();
    Folder += "missing/";
    TDialogRunner::SetRunner([this](QDialog &dialog) -> int {
        auto *box = qobject_cast<QMessageBox *>(&dialog);
        if (!box)
            return QDialog::Rejected;
        Messages << box->text();
        box->show();
        QAbstractButton *yes = box->button(QMessageBox::Yes);
        if (!yes)
            return QMessageBox::Ok;
        ClickThroughWindow(yes);
        box->hide();
        return box->clickedButton() == yes ? QMessageBox::Yes : QMessageBox::No;
    });
    EXPECT_EQ(Run(0, 0, {"One"}), QStringList{"Destination directory does not exist, create now?"});
    EXPECT_EQ(Files(Folder), QStringList{"navone.gif"});
    T->hide();
}

TEST_F(GroupGeneratorTest, CloseWaitsForTheEndOfTheRun)
{
    T->show();
    int between = 0;
    T->OnBetweenImages = [&] {
        if (++between == 1) {
            T->close();
            EXPECT_TRUE(T->isVisible());
        }
    };
    Run(0, 0, {"One", "Two"});
    EXPECT_EQ(Files(Folder).size(), 2);
    EXPECT_FALSE(T->isVisible());
    T->OnBetweenImages = nullptr;
}

TEST_F(GroupGeneratorTest, RunsThatEndBeforeAnyPicture)
{
    // An empty folder field stays empty.
    T->ImagePath()->setText("");
    T->ImagePathExit();
    EXPECT_EQ(T->ImagePath()->text(), "");
    T->SetCaptionLines({"One"});
    Messages.clear();
    T->TemplateGenClick();
    EXPECT_EQ(Messages, QStringList{"Must select a directory to save images to!"});
    T->ImagePath()->setText(Folder + "a.b");
    T->ImagePathExit();
    EXPECT_EQ(T->ImagePath()->text(), Folder + "a.b/");

    // A missing folder is made when the user agrees; "No" ends the run.
    Folder += "new.dir/sub/";
    Answer = [](const QString &) { return QMessageBox::No; };
    EXPECT_EQ(Run(0, 0, {"One"}), QStringList{"Destination directory does not exist, create now?"});
    EXPECT_FALSE(QDir(Folder).exists());
    Answer = [](const QString &) { return QMessageBox::Yes; };
    Run(0, 0, {"One"});
    EXPECT_EQ(Files(Folder), QStringList{"navone.gif"});

    // A script file missing or too short for the preload blocks: a message and no picture.
    QDir(Folder).removeRecursively();
    QDir().mkpath(Folder);
    T->CreateJAVA()->setChecked(true);
    T->ScriptFile = Dir.filePath("missing.txt");
    EXPECT_EQ(Run(1, 0, {"One"}).size(), 1);
    QFile shortScript(Dir.filePath("short.txt"));
    ASSERT_TRUE(shortScript.open(QIODevice::WriteOnly));
    shortScript.write("a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\n");
    shortScript.close();
    T->ScriptFile = shortScript.fileName();
    const QStringList messages = Run(1, 0, {"One"});
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("13")) << messages[0].toStdString();
    EXPECT_TRUE(Files(Folder).isEmpty());
}

TEST_F(GroupGeneratorTest, FailuresEndTheRunWithAMessageAndRestoreTheFill)
{
    // A picture that cannot be saved ends the run: no further picture, no page, no "Done!".
    ASSERT_TRUE(QDir().mkpath(Folder + "navone.gif"));
    T->CreateIMGTags()->setChecked(true);
    const QStringList messages = Run(0, 0, {"One", "Two"});
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(Folder + "navone.gif")) << messages[0].toStdString();
    EXPECT_FALSE(QFile::exists(Folder + "navtwo.gif"));
    EXPECT_FALSE(QFile::exists(Folder + "htmlbtns.htm"));
    EXPECT_NE(T->myStatusBar1()->currentMessage(), "Done!");

    // An object that fails to format for the mouse-over picture: the fill style comes back.
    QDir(Folder).removeRecursively();
    QDir().mkpath(Folder);
    Form->Design().FindRow("Button_Text_0_Font_MouseOverColor")->SetText("notacolour");
    T->UseFillImageCB()->setChecked(true);
    EXPECT_EQ(Run(2, 0, {"One"}).size(), 1);
    EXPECT_EQ(Form->Design().BaseGrid()->RowByName("Btn_Fill_Style")->TextString(), "Gradient");
    EXPECT_EQ(Files(Folder), QStringList({"navone_down.gif", "navone_up.gif"}));
}

TEST_F(GroupGeneratorTest, CaptionsFileLoadSaveAndCloseQuestion)
{
    QString chosen;
    OnDialog = [&](QDialog &dialog) {
        auto *files = qobject_cast<QFileDialog *>(&dialog);
        if (!files || chosen.isEmpty())
            return int(QDialog::Rejected);
        files->selectFile(chosen);
        return int(QDialog::Accepted);
    };
    const QString list = Dir.filePath("list.txt");
    QFile f(list);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Home\r\nNews\r\n");
    f.close();
    chosen = list;
    T->Load1Click();
    EXPECT_EQ(T->CaptionLines(), QStringList({"Home", "News"}));
    EXPECT_EQ(TIniFile(IniPath()).ReadString("Defaults", "CaptionsFile", ""), list);

    // Saved under the name with ".txt"; an existing file is replaced only when the user agrees.
    T->SetCaptionLines({"A", "B|C"});
    T->CaptionsMemo()->document()->setModified(true);
    chosen = Dir.filePath("out.lst");
    Messages.clear();
    T->Save1Click();
    EXPECT_TRUE(Messages.isEmpty());
    EXPECT_EQ(ReadAll(Dir.filePath("out.txt")), "A\r\nB|C\r\n");
    EXPECT_FALSE(T->CaptionsMemo()->document()->isModified());
    EXPECT_EQ(TIniFile(IniPath()).ReadString("Defaults", "CaptionsFile", ""), Dir.filePath("out.txt"));
    T->SetCaptionLines({"Z"});
    Answer = [](const QString &) { return QMessageBox::No; };
    T->Save1Click();
    EXPECT_EQ(Messages, QStringList{"File " + Dir.filePath("out.txt") + " exists, overwrite?"});
    EXPECT_EQ(ReadAll(Dir.filePath("out.txt")), "A\r\nB|C\r\n");

    T->CaptionsMemo()->document()->setModified(true);
    Messages.clear();
    bool canClose = true;
    T->FormCloseQuery(canClose);
    EXPECT_FALSE(canClose);
    EXPECT_EQ(Messages, QStringList{"Captions have been modifed, exit and lose changes?"});
}

TEST_F(GroupGeneratorTest, HostileTextsStayInsideTheirAttributes)
{
    // The width row holds mark-up: the tags give the pictures' own size.
    SetBase("Btn_Width", "80\" onload=\"x");
    T->CreateIMGTags()->setChecked(true);
    // Only the base's formatting at the end of the run finds fault with the row.
    EXPECT_LE(Run(0, 0, SampleCaptions).size(), 1) << Messages.join('\n').toStdString();
    const QString tags = Folder + "htmlbtns.htm";
    auto xpath = [](const QString &file, const QString &expr) {
        QProcess xmllint;
        xmllint.start("xmllint", {"--html", "--xpath", expr, file});
        EXPECT_TRUE(xmllint.waitForFinished(20000));
        QString out = QString::fromUtf8(xmllint.readAllStandardOutput());
        if (out.endsWith('\n'))
            out.chop(1);
        return out;
    };
    EXPECT_EQ(xpath(tags, "count(//img)"), "4");
    EXPECT_EQ(xpath(tags, "string(//img[3]/@alt)"), "Say \"Hi\" <b>&");
    EXPECT_EQ(xpath(tags, "string(//img[4]/@alt)"), "1st; x");
    EXPECT_EQ(xpath(tags, "string(//img[4]/@src)"), "nav1st;x.gif");
    EXPECT_EQ(xpath(tags, "string(//img[1]/@width)"), "80");
    EXPECT_EQ(xpath(tags, "count(//img/@onload)"), "0");

    SetBase("Btn_Width", "80");
    QDir(Folder).removeRecursively();
    QDir().mkpath(Folder);
    T->CreateJAVA()->setChecked(true);
    EXPECT_TRUE(Run(2, 0, SampleCaptions).isEmpty()) << Messages.join('\n').toStdString();
    const QString page = Folder + "javabtns.htm";
    EXPECT_EQ(xpath(page, "string(//a[3]/img/@alt)"), "Say \"Hi\" <b>&");
    EXPECT_EQ(xpath(page, "string(//a[4]/img/@name)"), "nav1st_x");
    EXPECT_EQ(xpath(page, "string(//a[4]/@onmouseover)"), "ActiveOverImage('nav1st_x')");

    // tidy finds warnings (no document type or title: the page is a piece to paste) but no error.
    for (const QString &file : {tags, page}) {
        QProcess tidy;
        tidy.start("tidy", {"-q", "-e", file});
        ASSERT_TRUE(tidy.waitForFinished(20000));
        EXPECT_LT(tidy.exitCode(), 2) << file.toStdString() << "\n"
                                      << tidy.readAllStandardError().toStdString();
    }
    // The script between the SCRIPT tags is valid JavaScript.
    const QString html = QString::fromUtf8(ReadAll(page));
    const qsizetype from = html.indexOf('>', html.indexOf("<SCRIPT")) + 1;
    const qsizetype to = html.indexOf("</SCRIPT>");
    ASSERT_GT(to, from);
    const QString js = Dir.filePath("script.js");
    QFile out(js);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(html.mid(from, to - from).toUtf8());
    out.close();
    QProcess node;
    node.start("node", {"--check", js});
    ASSERT_TRUE(node.waitForFinished(30000));
    EXPECT_EQ(node.exitCode(), 0) << node.readAllStandardError().toStdString();
}

} // namespace
