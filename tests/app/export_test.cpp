/*
 * Drives the main form's Export As, image-properties, copy and menu commands end to end, and
 * checks the files, pages and clipboard contents they produce. The ExportTest fixture fills in a
 * small worked design in SetUp. It also replaces the dialog hook so that any QFileDialog is
 * answered with ChosenFile and ChosenFilter, and it records what the dialog offered in
 * OfferedFilter and OfferedFiles. Each test names its file through Export, which clears Messages
 * first so only that export's messages are counted. Several tests run identify, giftext, xmllint
 * and tidy on the written files, so those programs must be installed.
 */
#include "main_form_fixture.h"

#include "image/px_bitmap.h"
#include "imageio/format_registry.h"
#include "imageio/pictor_io.h"
#include "platform/control_surface.h"
#include "render/ez_label.h"
#include "render/many_shape.h"
#include "widgets/io_previews_dialog.h"
#include "widgets/save_pictor_dialog.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>

namespace {

// The folder the export tests leave their pictures and pages in, inside the build tree.
QString SamplesFolder(const QString &sub)
{
    // The folder is built from the executable's directory, so the samples stay beside the test
    // binary after the run. The QTemporaryDir folders used by other tests are removed instead.
    const QString dir = QCoreApplication::applicationDirPath() + "/web-samples/" + sub + "/";
    // mkpath also succeeds when the folder already exists, so repeated calls with the same sub
    // need no check first; its result is ignored.
    QDir().mkpath(dir);
    return dir;
}

// Returns the whole file, or an empty array when it cannot be opened, so a missing file simply
// compares unequal to any expected non-empty content.
QByteArray ReadAll(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ExportTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        // MainFormTest::SetUp has to run first, because every SetBase and SetObject call below
        // goes through Form.
        MainFormTest::SetUp();
        StartAnsweringYes();
        // The dialog is answered with the name and filter the test chooses, and tells what it offered.
        OnDialog = [this](QDialog &dialog) {
            // Only a file dialog is answered; any other dialog that reaches this hook is rejected
            // without being recorded.
            auto *files = qobject_cast<QFileDialog *>(&dialog);
            if (!files)
                return int(QDialog::Rejected);
            // The filter and the files are read before anything is changed, so they hold what the
            // export preset. Export("") uses this to inspect the next offered name.
            OfferedFilter = files->selectedNameFilter();
            OfferedFiles = files->selectedFiles();
            // An empty ChosenFile stands for the user cancelling, after the offer has been
            // recorded. ChosenFilter counts from 1 into nameFilters(), so 6 picks the sixth
            // filter, and 0 leaves the preset filter alone.
            if (ChosenFile.isEmpty())
                return int(QDialog::Rejected);
            // The user picks the filter, then types the name.
            if (ChosenFilter > 0)
                files->selectNameFilter(files->nameFilters().value(ChosenFilter - 1));
            files->selectFile(ChosenFile);
            return int(QDialog::Accepted);
        };
        // The worked example: an 80 x 31 base linking to index.htm, a text object at 10, 5 of 40 x 12
        // linking to page.htm, the map named nav.
        SetBase("Btn_Width", "80");
        SetBase("Btn_Height", "31");
        SetBase("Btn_Image_Map_Name", "nav");
        SetBase("Btn_Image_Map_URL", "index.htm");
        SetBase("Btn_Image_Map_Border", "0");
        // SetObject addresses rows by the Button_Text_0_ prefix, so these lines edit the design's
        // first text object.
        SetObject("Position_Left", "10");
        SetObject("Position_Top", "5");
        SetObject("Position_Width", "40");
        SetObject("Position_Height", "12");
        SetObject("Image_Map_URL", "page.htm");
        // Applies the edited rows to the frame, so the first export already draws the worked
        // example.
        Form->RefreshFrameMenuClick();
    }
    void SetBase(const char *name, const QByteArray &text)
    {
        // ASSERT_TRUE inside a void helper returns from the helper only, so a missing row fails
        // the test while the caller carries on.
        TPropGridTextRow *row = Form->Design().BaseGrid()->RowByName(name);
        ASSERT_TRUE(row) << name;
        row->SetText(text);
    }
    void SetObject(const char *suffix, const QByteArray &text)
    {
        // Object rows are named Button_Text_0_ plus the suffix, so this helper only ever edits the
        // first text object; other objects' row names are built by hand.
        TPropGridTextRow *row = Form->Design().FindRow(QStringLiteral("Button_Text_0_") + suffix);
        ASSERT_TRUE(row) << suffix;
        row->SetText(text);
    }
    void Export(const QString &file, int filter = 0)
    {
        // Messages is cleared before the menu click, so each check sees only the messages of this
        // export.
        ChosenFile = file;
        ChosenFilter = filter;
        Messages.clear();
        Form->ExportAsMenuClick();
    }

    // The name typed into the file dialog; empty cancels it.
    QString ChosenFile;
    // One-based index into the dialog's name filters; 0 keeps the preset filter.
    int ChosenFilter = 0;
    // What the dialog showed before the hook changed anything, recorded on every export whether it
    // was cancelled or not.
    QString OfferedFilter;
    QStringList OfferedFiles;
};

TEST_F(ExportTest, WorkedExampleWithItsMapPage)
{
    const QString dir = SamplesFolder("export");
    QFile::remove(dir + "nav.gif");
    QFile::remove(dir + "nav_map.htm");
    // Filter 2 is the preset on a fresh form and offers GIF. The offered name is only the
    // extension because nothing has been exported yet.
    ASSERT_EQ(Form->G.ImageExportFilter, 2);
    Export(dir + "nav.gif");
    // The first export offers the GIF filter and ".gif".
    EXPECT_EQ(OfferedFilter, "CompuServe Bitmap (GIF) (*.gif)");
    ASSERT_EQ(OfferedFiles.size(), 1);
    EXPECT_TRUE(OfferedFiles[0].endsWith("/.gif")) << OfferedFiles[0].toStdString();
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
    // Only the six-byte GIF signature is compared, since the rest of the file depends on the
    // drawing.
    EXPECT_EQ(ReadAll(dir + "nav.gif").left(6), "GIF89a");
    // The page gives the object as left, top, right, bottom: 10 + 40 = 50 and 5 + 12 = 17. The
    // base's whole 80 x 31 area follows as the default link, and every line ends in CR LF. The IMG
    // tag names the picture by its file name alone.
    EXPECT_EQ(ReadAll(dir + "nav_map.htm"),
              "<MAP NAME=\"nav\">\r\n"
              "<AREA SHAPE=\"RECT\"  COORDS=\"10,5,50,17\" HREF=\"page.htm\">\r\n"
              "<AREA SHAPE=\"DEFAULT\" COORDS=\"0,0,80,31\" HREF=\"index.htm\">\r\n"
              "</MAP>\r\n"
              "<IMG SRC=\"nav.gif\" ALT=\"\" WIDTH=\"80\" HEIGHT=\"31\" "
              "USEMAP=\"#nav\" BORDER=\"0\">\r\n");
    // ImageMagick reads the picture at the base's size.
    QProcess identify;
    identify.start("/usr/bin/identify", {"-format", "%w %h", dir + "nav.gif"});
    // waitForFinished returns false on a timeout or when the program could not start, so a missing
    // identify fails here.
    ASSERT_TRUE(identify.waitForFinished(20000));
    EXPECT_EQ(identify.readAllStandardOutput(), "80 31");
    // The next export offers the last name.
    Export("");
    // With ChosenFile empty the hook cancels, so this only reads the preset name, which is now the
    // full path of the last export.
    EXPECT_EQ(OfferedFiles.value(0), dir + "nav.gif");
}

TEST_F(ExportTest, TwoLinkedObjectsTopmostFirst)
{
    QString name;
    // AddCaptionToCurrentFrame fills name with the new caption's row name; replacing Caption with
    // Text gives the prefix used for its object rows.
    Form->AddCaptionToCurrentFrame(1, "Second", name);
    const QString object = QString(name).replace("Caption", "Text");
    // The URL text carries spaces and an extra attribute. The expected AREA line shows the spaces
    // trimmed and the text after the address written after HREF, unquoted.
    for (const auto &[suffix, text] : {std::pair{"_Position_Left", "30"},
                                       {"_Position_Top", "2"},
                                       {"_Position_Width", "20"},
                                       {"_Position_Height", "10"},
                                       {"_Image_Map_URL", " top.htm target=_blank "}})
        Form->Design().FindRow(object + suffix)->SetText(text);
    Form->RefreshFrameMenuClick();
    QTemporaryDir dir;
    Export(dir.filePath("two.png"));
    // Splitting on LF alone leaves the CR of each CR LF ending on its line, hence the trailing \r
    // in the expected text; element 0 is the MAP tag.
    const QList<QByteArray> lines = ReadAll(dir.filePath("two_map.htm")).split('\n');
    ASSERT_GE(lines.size(), 4);
    // The object added last comes first: 30 + 20 = 50 and 2 + 10 = 12. The first object and then
    // the default area follow it.
    EXPECT_EQ(lines[1], "<AREA SHAPE=\"RECT\"  COORDS=\"30,2,50,12\" HREF=\"top.htm\" target=_blank>\r");
    EXPECT_EQ(lines[2], "<AREA SHAPE=\"RECT\"  COORDS=\"10,5,50,17\" HREF=\"page.htm\">\r");
    EXPECT_TRUE(lines[3].startsWith("<AREA SHAPE=\"DEFAULT\""));
}

TEST_F(ExportTest, NamesLowerCasedInTheFileOnly)
{
    QTemporaryDir tmp;
    // The folder has a dot and capitals of its own, so the test also shows that only the file's
    // name is lower-cased, not the path.
    const QString dir = tmp.filePath("Out.Dir") + "/";
    ASSERT_TRUE(QDir().mkpath(dir));
    Export(dir + "Nav.GIF");
    EXPECT_TRUE(QFile::exists(dir + "nav.gif"));
    EXPECT_TRUE(ReadAll(dir + "nav_map.htm").contains("<IMG SRC=\"nav.gif\""));
    // On a case-insensitive file system both names find the same file, so this only fails when the
    // mixed-case file exists without the lower-case one.
    EXPECT_FALSE(QFile::exists(dir + "Nav.GIF") && !QFile::exists(dir + "nav.gif"));
}

TEST_F(ExportTest, NoMapNameNoPage)
{
    // An empty map name still lets the picture be written, but no page is produced.
    SetBase("Btn_Image_Map_Name", "");
    QTemporaryDir dir;
    Export(dir.filePath("plain.gif"));
    EXPECT_TRUE(QFile::exists(dir.filePath("plain.gif")));
    EXPECT_FALSE(QFile::exists(dir.filePath("plain_map.htm")));
}

TEST_F(ExportTest, OsTwoFilterKeepsTheTypedExtension)
{
    // With preset 6 the dialog offers the OS/2 bitmap filter, and choosing filter 6 keeps it. The
    // typed .png still decides the written format.
    Form->G.ImageExportFilter = 6;
    QTemporaryDir dir;
    Export(dir.filePath("kept.png"), 6);
    EXPECT_EQ(OfferedFilter, "OS/2 Bitmap (BMP) (*.bmp)");
    EXPECT_EQ(Form->G.ImageExportFilter, 6);
    // A PNG file starts with one byte followed by the letters PNG, hence mid(1, 3).
    EXPECT_EQ(ReadAll(dir.filePath("kept.png")).mid(1, 3), "PNG");
}

TEST_F(ExportTest, CancelAndNoWriteNothing)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("keep.gif");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    // Answer replaces the fixture's Yes, so the overwrite question is refused.
    Answer = [](const QString &) { return QMessageBox::No; };
    Export(file);
    // The question is the only message, and refusing it leaves both the picture and the page
    // unwritten.
    EXPECT_EQ(Messages, QStringList{"File exists, overwrite?"});
    EXPECT_EQ(ReadAll(file), "old");
    EXPECT_FALSE(QFile::exists(dir.filePath("keep_map.htm")));
    // A cancelled dialog neither asks a question nor reports anything.
    Export("");
    EXPECT_TRUE(Messages.isEmpty());
}

TEST_F(ExportTest, FailedSaveNamesTheFileAndWritesNoPage)
{
    QTemporaryDir dir;
    // A folder where the picture should go: the save cannot replace it.
    ASSERT_TRUE(QDir().mkpath(dir.filePath("busy.gif")));
    Export(dir.filePath("busy.gif"));
    // The failure message is the second of two and must contain the full path of the picture.
    ASSERT_EQ(Messages.size(), 2) << Messages.join('\n').toStdString();
    EXPECT_TRUE(Messages[1].contains(dir.filePath("busy.gif"))) << Messages[1].toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("busy_map.htm")));
    // An extension no writer knows is a failed save too.
    Export(dir.filePath("x.xyz"), 6);
    EXPECT_EQ(Messages.size(), 1);
    EXPECT_FALSE(QFile::exists(dir.filePath("x_map.htm")));
}

TEST_F(ExportTest, LowerLeftPixelOverAnObjectIsTheTransparentColour)
{
    // An opaque blue text object covers the lower-left corner of a plain base.
    Form->Action("AntiAliasingMenu")->setChecked(false);
    // Outline, shadow and anti-aliasing are switched off, so the corner pixel is the object's
    // plain blue with nothing blended into it.
    SetBase("Btn_Outline_Draw", "False");
    SetBase("Btn_Shadow_Direction", "None");
    SetObject("Transparent", "False");
    SetObject("BackgroundColor", "clBlue");
    // Top 19 plus the object's height of 12 reaches 31, the base's bottom edge, and left 0 touches
    // the left edge, so the lower-left pixel lies on the object.
    SetObject("Position_Left", "0");
    SetObject("Position_Top", "19");
    SetBase("Btn_GIF_Transparent", "True");
    SetBase("Btn_GIF_ColorOption", "Lower Left Pixel");
    Form->RefreshFrameMenuClick();
    QTemporaryDir dir;
    Export(dir.filePath("corner.gif"));
    ASSERT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
    QProcess giftext;
    giftext.start("giftext", {"-c", dir.filePath("corner.gif")});
    ASSERT_TRUE(giftext.waitForFinished(20000));
    const QString out = QString::fromLatin1(giftext.readAllStandardOutput());
    // The regexes expect giftext -c to print the transparent index and colour-map lines of the
    // form index: RRh GGh BBh. The entry at that index must be pure blue.
    const QRegularExpressionMatch index = QRegularExpression("Transparent Index: (\\d+)").match(out);
    ASSERT_TRUE(index.hasMatch()) << out.toStdString();
    const QRegularExpressionMatch entry =
        QRegularExpression("\\b" + index.captured(1) +
                           ": ([0-9a-fA-F]{2})h ([0-9a-fA-F]{2})h ([0-9a-fA-F]{2})h")
            .match(out);
    ASSERT_TRUE(entry.hasMatch()) << out.toStdString();
    EXPECT_EQ((entry.captured(1) + entry.captured(2) + entry.captured(3)).toUpper(), "0000FF")
        << out.toStdString();

    // A colour text that names no colour stops the export before anything is written.
    SetBase("Btn_GIF_ColorOption", "Specified Color");
    SetBase("Btn_GIF_TransparencyColor", "notacolour");
    Export(dir.filePath("bad.gif"));
    EXPECT_EQ(Messages.size(), 1);
    EXPECT_FALSE(QFile::exists(dir.filePath("bad.gif")));
}

TEST_F(ExportTest, HostileMapNameStaysInsideItsAttributes)
{
    // The name holds a quote, angle brackets and an ampersand. xmllint must read them back
    // unchanged as attribute values, and exactly two AREA elements must remain, so none of these
    // characters ends a tag or an attribute early.
    SetBase("Btn_Image_Map_Name", "a\"b<c>&");
    const QString dir = SamplesFolder("export");
    QFile::remove(dir + "hostile.gif");
    Export(dir + "hostile.gif");
    ASSERT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
    const QString page = dir + "hostile_map.htm";
    ASSERT_TRUE(QFile::exists(page));
    // Each query runs xmllint in HTML mode; the printed string() or count() result ends in a
    // newline, hence the \n in each expected value.
    auto xpath = [&](const QString &expr) {
        QProcess xmllint;
        xmllint.start("xmllint", {"--html", "--xpath", expr, page});
        EXPECT_TRUE(xmllint.waitForFinished(20000));
        return QString::fromUtf8(xmllint.readAllStandardOutput());
    };
    EXPECT_EQ(xpath("string(//map/@name)"), "a\"b<c>&\n");
    EXPECT_EQ(xpath("string(//img/@usemap)"), "#a\"b<c>&\n");
    EXPECT_EQ(xpath("string(//img/@src)"), "hostile.gif\n");
    EXPECT_EQ(xpath("string(//img/@border)"), "0\n");
    EXPECT_EQ(xpath("count(//area)"), "2\n");
    // Warnings only (the page is a piece to paste into another): no error.
    QProcess tidy;
    tidy.start("tidy", {"-q", "-e", page});
    ASSERT_TRUE(tidy.waitForFinished(20000));
    // tidy exits with 0 for a clean page, 1 for warnings and 2 for errors, so a code below 2
    // accepts warnings only.
    EXPECT_LT(tidy.exitCode(), 2) << tidy.readAllStandardError().toStdString();
}

TEST_F(ExportTest, ImagePropertiesGifWithFourColours)
{
    SetBase("Btn_Fill_Style", "Gradient");
    Form->RefreshFrameMenuClick();
    auto colours = [this] {
        // Counts distinct pixel values in the composed picture, so a palette reduction shows up as
        // a smaller set.
        const QImage image = Form->FinalPicture().ToImage();
        QSet<QRgb> set;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                set.insert(image.pixel(x, y));
        return set.size();
    };
    // DrawfinalImage(0) composes the picture first, so the gradient's many colours are present
    // before any reduction.
    ASSERT_TRUE(Form->DrawfinalImage(0));
    ASSERT_GT(colours(), 4);
    OnDialog = [](QDialog &dialog) {
        auto *previews = qobject_cast<TfIOPreviews *>(&dialog);
        if (!previews)
            return int(QDialog::Rejected);
        EXPECT_EQ(previews->Pages()->count(), 1);
        auto *combo = qobject_cast<QComboBox *>(previews->Field("GIFColors"));
        EXPECT_TRUE(combo);
        combo->setCurrentIndex(1); // 4 colours
        dialog.accept();
        return dialog.result();
    };
    Form->Action("ModifyImgPropGIF")->trigger();
    // The confirmed choice is stored as two bits per sample, which allows four colours. The final
    // picture is redrawn with at most that many colours and keeps its 80-pixel width.
    EXPECT_EQ(Form->PictorIO1().Params().BitsPerSample, 2);
    EXPECT_EQ(Form->PictorIO1().Params().FileType, 2);
    EXPECT_TRUE(Form->PictorIO1().StreamHeaders());
    EXPECT_LE(colours(), 4);
    EXPECT_EQ(Form->FinalPicture().Width(), 80);

    // Cancel changes no parameter and shows the picture as it was.
    Form->PictorIO1().Params().BitsPerSample = 8;
    OnDialog = [](QDialog &) { return int(QDialog::Rejected); };
    // ModifyImgPropClick(1) opens the same dialog directly; the rejection must leave both the
    // parameter and the picture's colour count unchanged.
    Form->ModifyImgPropClick(1);
    EXPECT_EQ(Form->PictorIO1().Params().BitsPerSample, 8);
    EXPECT_GT(colours(), 4);
}

TEST_F(ExportTest, TheDialogPreviewsThePictureAndItsAdvancedParametersAreWhatTheSaveWrites)
{
    SetBase("Btn_Fill_Style", "Gradient");
    Form->RefreshFrameMenuClick();
    const QString dir = SamplesFolder("export");
    QFile::remove(dir + "advanced.gif");
    // Starting from 8 bits per sample, the final value of 2 shows that the confirmed page changed
    // the parameters.
    Form->PictorIO1().Params().BitsPerSample = 8;
    QList<uint16_t> pagesShown;
    int confirmColours = -1; // the GIF colour choice to confirm; -1 cancels the parameters
    OnDialog = [&](QDialog &dialog) {
        // The hook serves two dialogs: the previews dialog that each Advanced click opens, and the
        // save dialog itself, which the hook drives.
        if (auto *previews = qobject_cast<TfIOPreviews *>(&dialog)) {
            pagesShown << previews->CurrentPage();
            EXPECT_EQ(previews->Pages()->count(), 1);
            // Only the GIF page is confirmed, and only once confirmColours is set, so the JPEG
            // visit and the first GIF visit are cancelled.
            if (confirmColours < 0 || previews->CurrentPage() != TIOPreviewsPage::GIF)
                return int(QDialog::Rejected);
            qobject_cast<QComboBox *>(previews->Field("GIFColors"))->setCurrentIndex(confirmColours);
            dialog.accept();
            return dialog.result();
        }
        auto *save = qobject_cast<TSavePictorDialog *>(&dialog);
        EXPECT_TRUE(save);
        if (!save)
            return int(QDialog::Rejected);
        // The picture the export composes, whole (it fits the preview), and its size.
        EXPECT_EQ(save->Preview()->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
                  Form->FinalPicture().ToImage().convertToFormat(QImage::Format_RGB32));
        EXPECT_EQ(save->PreviewSize()->text(), "80 x 31");
        // The typed extension chooses the page, also against the filter.
        save->selectFile(dir + "advanced.jpg");
        save->AdvancedButton()->click();
        save->selectFile(dir + "advanced.gif");
        save->AdvancedButton()->click();
        confirmColours = 1; // 4 colours
        save->AdvancedButton()->click();
        // The last name selected is advanced.gif, so accepting writes that file with the confirmed
        // parameters.
        return ChosenFile.isEmpty() ? int(QDialog::Rejected) : int(QDialog::Accepted);
    };
    Export(dir + "advanced.gif");
    EXPECT_EQ(pagesShown,
              QList<uint16_t>({TIOPreviewsPage::JPEG, TIOPreviewsPage::GIF, TIOPreviewsPage::GIF}));
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
    EXPECT_EQ(Form->PictorIO1().Params().BitsPerSample, 2);
    QProcess identify;
    identify.start("/usr/bin/identify", {"-format", "%k", dir + "advanced.gif"});
    ASSERT_TRUE(identify.waitForFinished(20000));
    // identify's %k prints the number of unique colours, which must lie between 2 and 4 for the
    // four-colour palette.
    const int colours = identify.readAllStandardOutput().toInt();
    EXPECT_GE(colours, 2);
    EXPECT_LE(colours, 4);
}

TEST_F(ExportTest, CopyPutsTheFinalPictureOnTheClipboard)
{
    // Clearing first means an image left over from an earlier test cannot satisfy the checks.
    QGuiApplication::clipboard()->clear();
    Form->Action("Copytoclipboard1")->trigger();
    const QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), QSize(80, 31));
    // Pixel 70, 25 lies inside the 80 x 31 picture near its lower right. Matching it ties the
    // clipboard image to the final picture rather than to some other drawing.
    EXPECT_EQ(copied.pixel(70, 25), Form->FinalPicture().ToImage().pixel(70, 25));
}

TEST_F(ExportTest, GeneratorCommandsStayHidden)
{
    EXPECT_FALSE(Form->Action("GenerateButtonGroupMenu")->isVisible());
    EXPECT_FALSE(Form->Action("GenerateButtonGrpBtn")->isVisible());
    EXPECT_EQ(Form->Action("ExportAsMenu")->shortcut(), QKeySequence("Ctrl+E"));
    // The name is lower-cased, Ü becomes u, and the hyphen and spaces are dropped: nav-Über uns
    // gives navuberuns.
    EXPECT_EQ(Form->StandardizeFilename("nav-Über uns"), "navuberuns");
}

} // namespace
