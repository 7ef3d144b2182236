/*
 * Tests for the button wizard's template files and its colour themes, run with GoogleTest over Qt.
 * Each template test builds a TWizard, whose design, renderer and template reader/writer share one
 * design, and saves or loads ".3db" files in a samples folder beside the test program. The tests
 * then compare the fields read back, the exact bytes written and the caption and status texts. The
 * theme tests run with XDG_CONFIG_HOME pointed at a temporary folder of their own. One test counts
 * the ini reader's work through TIniFile::Work instead of timing it.
 */
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "wizard/color_themes.h"
#include "wizard/wizard_design.h"
#include "wizard/wizard_renderer.h"
#include "wizard/wizard_template.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder is made if missing and is never emptied, so files from earlier runs stay; tests whose
// result depends on a new file remove theirs first.
QString SamplesFolder()
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/template_samples");
    QDir().mkpath(dir);
    return dir;
}

// Gives an empty array when the file cannot be opened, so a missing file reads as empty.
QByteArray ReadAll(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE in a void helper returns only from the helper, so a test calling it goes on even
// when the file could not be opened.
void WriteAll(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Members are built in declaration order: the renderer takes the design, and the templates take
// both, so moving a member above one it uses would hand over a reference to an unbuilt object.
struct TWizard
{
    TWizardDesign Design;
    TWizardRenderer Renderer{Design};
    TWizardTemplates Templates{Design, Renderer};
};

// Every control away from its default.
void SetEverything(TWizardDesign &d)
{
    // Index 3 for the base and 7 for the cap are the indices the round trip test expects to give
    // gstRightDogEars and gstTRDogEars.
    d.SetBaseShapeIndex(3);
    d.SetCapShapeIndex(7);
    d.ButtonWidth.Set(120);
    d.ButtonHeight.Set(44);
    d.CapInset.Set(9);
    d.GlassRefraction.Set(20);
    d.BevelDir.Set(1);
    d.ButtonBevel.Set(3);
    d.ShadowDirection.Set(2);
    d.ShadowDepth.Set(4);
    d.UseBase = false;
    d.UseInset = false;
    d.BaseCorners.Set(33);
    d.CapCorners.Set(41);
    d.ButtonTopShape.SetImageFilename(QStringLiteral("cap.bmp"));
    d.ButtonTopShape.SetCustomFill(true);
    d.ButtonTopShape.SetBackColor(0x123456);
    d.ButtonTopShape.SetGradientToColor(0x654321);
    d.ButtonTopShape.SetFillDirection(TFillDirection::gdSquiggle);
    d.ButtonTopShape.SetTag(-4);
    d.ButtonTopShape.SetInVectorPercent(61);
    d.MouseOverShape.SetBackColor(0x0A0B0C);
    d.MouseOverShape.SetGradientToColor(0x0C0B0A);
    d.MouseOverShape.SetFillDirection(TFillDirection::gdHorizontalCenter);
    d.MouseOverShape.SetTag(7);
    d.MouseOverShape.SetInVectorPercent(12);
    d.MOLeftOffset.Set(-3);
    d.MOTopOffset.Set(4);
    d.GrooveShape.SetBackColor(0x111111);
    d.GrooveShape.SetGradientToColor(0x222222);
    d.GrooveShape.SetFillDirection(TFillDirection::gdNWSE);
    d.BaseShape.SetImageFilename(QStringLiteral("folder/base pic.bmp"));
    d.BaseShape.SetCustomFill(true);
    d.BaseShape.SetBackColor(0x333333);
    d.BaseShape.SetGradientToColor(0x444444);
    d.BaseShape.SetFillDirection(TFillDirection::gdNeo);
    d.BaseShape.SetTag(9);
    d.BaseShape.SetInVectorPercent(88);
    d.BackgroundColor = 0x00FF00;
    d.ButtonShadowColor = 0x0000FF;
    d.CapOutlineColor = 0xFF00FF;
    d.BaseOutlineColor = 0x00FFFF;
    d.DrawBaseOutline = false;
    d.DrawCapOutline = false;
    d.CreateJava = true;
    // The captions hold a pipe, a blank entry with more after it, and non-ASCII letters, so the
    // round trip covers each of these.
    d.Captions = {QStringLiteral("One|Two"), QString(), QStringLiteral("Three"), QStringLiteral("ünï")};
    d.CaptionStyle = TCaptionStyle::csShadowed;
    d.CaptionShadowColor = 0x102030;
    d.HShadow.Set(-2);
    d.VShadow.Set(5);
    d.BlurShadow = true;
    d.ULColor = 0x405060;
    d.LRColor = 0x708090;
    d.FontName = QStringLiteral("Liberation Serif");
    d.FontColor = 0xABCDEF;
    d.MouseOverFontColor = 0xFEDCBA;
    // The size is text; a save with a size that is not a number fails, as the failed-save test
    // shows.
    d.FontSizeText = QStringLiteral("17");
    d.Bold = true;
    d.Italic = true;
    d.Underline = true;
    d.Justify = TCaptionJustify::cjRight;
}

} // namespace

TEST(WizardTemplates, RoundTripOfEveryControl)
{
    const QString file = SamplesFolder() + QStringLiteral("/round_trip.3DB");
    QFile::remove(file);
    TWizard a;
    SetEverything(a.Design);
    a.Renderer.DrawButtonImage(0, false); // the outline colours saved are those of the last rendering
    a.Design.Modified = true;
    // SaveFormatFile returns an empty string on success and a message on failure.
    ASSERT_EQ(a.Templates.SaveFormatFile(file), QString());
    EXPECT_FALSE(a.Design.Modified);
    // A successful save clears Modified and puts the saved path into both the caption and the
    // status text.
    EXPECT_EQ(a.Templates.Caption, QStringLiteral("Calvento - ") + file);
    EXPECT_EQ(a.Templates.StatusText, file + QStringLiteral(" saved."));

    TWizard b;
    // The mouse-over outline is set to red before loading, so the check at the end can show that
    // loading leaves it alone.
    b.Design.MouseOverShape.SetOutlineColor(clRed);
    b.Templates.LoadFormatFile(file);
    const TWizardDesign &x = a.Design, &y = b.Design;
    EXPECT_EQ(y.BaseShapeIndex, x.BaseShapeIndex);
    EXPECT_EQ(y.BaseShape.Shape(), TGPShapeType::gstRightDogEars);
    EXPECT_EQ(y.CapShapeIndex, x.CapShapeIndex);
    EXPECT_EQ(y.MouseOverShape.Shape(), TGPShapeType::gstTRDogEars);
    // Each pointer to member picks a spin-style control, compared through Value(); the next two
    // loops compare plain bool and colour fields directly.
    for (auto field : {&TWizardDesign::ButtonWidth, &TWizardDesign::ButtonHeight, &TWizardDesign::CapInset,
                       &TWizardDesign::GlassRefraction, &TWizardDesign::BevelDir, &TWizardDesign::ButtonBevel,
                       &TWizardDesign::ShadowDirection, &TWizardDesign::ShadowDepth,
                       &TWizardDesign::BaseCorners, &TWizardDesign::CapCorners, &TWizardDesign::MOLeftOffset,
                       &TWizardDesign::MOTopOffset, &TWizardDesign::HShadow, &TWizardDesign::VShadow})
        EXPECT_EQ((y.*field).Value(), (x.*field).Value());
    for (auto field : {&TWizardDesign::UseBase, &TWizardDesign::UseInset, &TWizardDesign::DrawBaseOutline,
                       &TWizardDesign::DrawCapOutline, &TWizardDesign::CreateJava, &TWizardDesign::BlurShadow,
                       &TWizardDesign::Bold, &TWizardDesign::Italic, &TWizardDesign::Underline})
        EXPECT_EQ(y.*field, x.*field);
    for (auto field :
         {&TWizardDesign::BackgroundColor, &TWizardDesign::ButtonShadowColor, &TWizardDesign::CapOutlineColor,
          &TWizardDesign::BaseOutlineColor, &TWizardDesign::CaptionShadowColor, &TWizardDesign::ULColor,
          &TWizardDesign::LRColor, &TWizardDesign::FontColor, &TWizardDesign::MouseOverFontColor})
        EXPECT_EQ(y.*field, x.*field);
    // The groove is checked only for its two colours and its fill, the only groove keys the format
    // writes (GrooveFromColor, GrooveToColor, GrooveGradient).
    for (auto layer : {&TWizardDesign::BaseShape, &TWizardDesign::ButtonTopShape,
                       &TWizardDesign::MouseOverShape, &TWizardDesign::GrooveShape}) {
        // Puts the layer's name into any failure message from this pass of the loop.
        SCOPED_TRACE((x.*layer).Name().toStdString());
        EXPECT_EQ((y.*layer).BackColor(), (x.*layer).BackColor());
        EXPECT_EQ((y.*layer).GradientToColor(), (x.*layer).GradientToColor());
        EXPECT_EQ((y.*layer).FillDirection(), (x.*layer).FillDirection());
        if (layer != &TWizardDesign::GrooveShape) {
            EXPECT_EQ((y.*layer).Tag(), (x.*layer).Tag());
            EXPECT_EQ((y.*layer).InVectorPercent(), (x.*layer).InVectorPercent());
            EXPECT_EQ((y.*layer).ImageFilename(), (x.*layer).ImageFilename());
            EXPECT_EQ((y.*layer).CustomFill(), (x.*layer).CustomFill());
        }
    }
    EXPECT_EQ(y.Captions, x.Captions); // the blank line and all after it stay
    EXPECT_EQ(y.CaptionStyle, x.CaptionStyle);
    EXPECT_EQ(y.FontName, x.FontName);
    EXPECT_EQ(y.FontSizeText, x.FontSizeText);
    EXPECT_EQ(y.Justify, x.Justify);
    // The mouse-over outline colour is written but not read back.
    EXPECT_EQ(y.MouseOverShape.OutlineColor(), clRed);
    // Loading records the file it read as the current template.
    EXPECT_EQ(b.Templates.TemplateFileName, file);
    EXPECT_FALSE(y.Modified);
    EXPECT_FALSE(y.Busy);
}

// A new file written from the starting design: the keys in the order of the format.
const char *const DefaultTemplate = "[Defaults]\n"
                                    "ButtonVersion=1\n"
                                    "ButtonStyle=-1\n"
                                    "CapShapeStyle=-1\n"
                                    "Width=80\n"
                                    "Height=55\n"
                                    "CapInset=15\n"
                                    "GlassRefraction=15\n"
                                    "BevelDir=0\n"
                                    "BevelDepth=5\n"
                                    "ShadowDir=1\n"
                                    "ShadowDepth=0\n"
                                    "ShowBase=1\n"
                                    "ShowInset=1\n"
                                    "BaseCorners=5\n"
                                    "CapCorners=5\n"
                                    "CapImageFilename=\n"
                                    "CapFromColor=8421376\n"
                                    "CapToColor=128\n"
                                    "CapGradient=1\n"
                                    "CapBorderColor=0\n"
                                    "CapTubeHighlightVar=2\n"
                                    "CapTubePercentagePos=50\n"
                                    "MouseOverImageFilename=\n"
                                    "MouseOverFromColor=8421376\n"
                                    "MouseOverToColor=128\n"
                                    "MouseOverGradient=1\n"
                                    "MouseOverBorderColor=0\n"
                                    "MouseOverTubeHighlightVar=2\n"
                                    "MouseOverTubePercentagePos=50\n"
                                    "MouseOverCaptionLeftOffset=0\n"
                                    "MouseOverCaptionTopOffset=0\n"
                                    "GrooveFromColor=16777215\n"
                                    "GrooveToColor=0\n"
                                    "GrooveGradient=0\n"
                                    "BaseImageFilename=\n"
                                    "BaseFromColor=16777215\n"
                                    "BaseToColor=0\n"
                                    "BaseGradient=1\n"
                                    "BaseBorderColor=0\n"
                                    "BaseTubeHighlightVar=2\n"
                                    "BaseTubePercentagePos=50\n"
                                    "BackgroundColor=16777215\n"
                                    "ButtonShadowColor=8421504\n"
                                    "DrawBaseBorder=0\n"
                                    "DrawCapBorder=0\n"
                                    "CreateJavaScript=0\n"
                                    "\n"
                                    "[Captions]\n"
                                    "Item0=Buy|Now!\n"
                                    "Item1=Home\n"
                                    "\n"
                                    "[Caption]\n"
                                    "Style=0\n"
                                    "ShadowColor=8421504\n"
                                    "HShadowPos=2\n"
                                    "VShadowPos=2\n"
                                    "BlurShadow=0\n"
                                    "UpperLeftColor=0\n"
                                    "LowerRightColor=16777215\n"
                                    "\n"
                                    "[Active]\n"
                                    "Name=Arial\n"
                                    "Color=16777215\n"
                                    "MouseoverColor=16777215\n"
                                    "Size=8\n"
                                    "Bold=0\n"
                                    "Italics=0\n"
                                    "Underline=0\n"
                                    "Justify=Center\n";

// The written file must equal DefaultTemplate byte for byte: keys in format order, LF line ends,
// and each of the two captions as an Item key.
TEST(WizardTemplates, NewFileKeyOrder)
{
    const QString file = SamplesFolder() + QStringLiteral("/key_order.3DB");
    // Removed first because saving over an existing file keeps that file's layout, as the next
    // test shows.
    QFile::remove(file);
    TWizard w;
    w.Design.Captions = {QStringLiteral("Buy|Now!"), QStringLiteral("Home")};
    ASSERT_EQ(w.Templates.SaveFormatFile(file), QString());
    EXPECT_EQ(ReadAll(file), QByteArray(DefaultTemplate));
}

TEST(WizardTemplates, ExistingFileKeepsCommentsAndKeyPlaces)
{
    const QString file = SamplesFolder() + QStringLiteral("/existing.3db");
    // A hand-made file with CRLF line ends, a comment before any section, sections out of format
    // order, an unknown key "Extra" and three captions.
    WriteAll(file,
             "; made by hand\r\n[Active]\r\nSize=30\r\nExtra=kept\r\n[Defaults]\r\n; widths\r\nWidth=7\r\n"
             "[Captions]\r\nItem0=old\r\nItem1=older\r\nItem2=oldest\r\n");
    TWizard w;
    w.Design.Captions = {QStringLiteral("new")};
    ASSERT_EQ(w.Templates.SaveFormatFile(file), QString());
    const QString text = QString::fromUtf8(ReadAll(file));
    // The comment, the section order, the CRLF ends and the unknown key all stay, while Size is
    // rewritten in place from 30 to the design's 8.
    EXPECT_TRUE(text.startsWith(QStringLiteral("; made by hand\r\n[Active]\r\nSize=8\r\nExtra=kept\r\n")));
    // Keys already present keep their place: Width is updated under its comment, and
    // ButtonVersion, missing before, is placed after it.
    EXPECT_TRUE(text.contains(QStringLiteral("[Defaults]\r\n; widths\r\nWidth=80\r\nButtonVersion=1\r\n")));
    // "=old" also matches "=older" and "=oldest", so this shows that the old caption items are all
    // removed, not just the first one overwritten.
    EXPECT_FALSE(text.contains(QStringLiteral("=old")));
    EXPECT_TRUE(text.contains(QStringLiteral("Item0=new")));
}

TEST(WizardTemplates, ReadingOldAndOddFiles)
{
    const QString file = SamplesFolder() + QStringLiteral("/odd.3db");
    // The file has no ButtonVersion, a hexadecimal width (0x64, read as 100), a height out of
    // range, a shape index with no shape, and a colour whose top byte is set and is dropped on
    // load (0x7F00FF00 reads as 0x00FF00).
    WriteAll(file, "[Defaults]\nBaseCorners=3\nCapCorners=4\nWidth=0x64\nButtonStyle=10\nCapShapeStyle=-1\n"
                   "CapGradient=17\nBaseGradient=16\nHeight=9999\nBackgroundColor=0x7F00FF00\n"
                   "[Captions]\nItem0=a\nItem1=\nItem2=c\nItem4=lost\n[Active]\nJustify=left\n");
    TWizard w;
    // Index 2 is set before loading, so the unknown ButtonStyle=10 can be seen to leave it and its
    // shape as they were.
    w.Design.SetBaseShapeIndex(2);
    w.Templates.LoadFormatFile(file);
    const TWizardDesign &d = w.Design;
    EXPECT_EQ(d.BaseCorners.Value(), 15); // no version: fifths
    EXPECT_EQ(d.CapCorners.Value(), 20);
    EXPECT_EQ(d.ButtonWidth.Value(), 100);
    EXPECT_EQ(d.ButtonHeight.Value(), 250); // as the spin edit clamps
    EXPECT_EQ(d.BaseShapeIndex, 2);         // no such shape: kept
    EXPECT_EQ(d.BaseShape.Shape(), TGPShapeType::gstLeftDogEars);
    EXPECT_EQ(d.CapShapeIndex, -1);
    EXPECT_EQ(d.ButtonTopShape.FillDirection(), TFillDirection::gdDown);
    EXPECT_EQ(d.BaseShape.FillDirection(), TFillDirection::gdVerticalTube);
    EXPECT_EQ(d.BackgroundColor, 0x00FF00);
    // Item3 is missing, so the list ends at Item2 and Item4 is never read, while the blank Item1
    // stays in the list.
    EXPECT_EQ(d.Captions, QStringList({"a", "", "c"}));
    EXPECT_EQ(d.Justify, TCaptionJustify::cjCenter); // letter case counts
}

TEST(WizardTemplates, MissingFileGivesConstantDefaults)
{
    TWizard w;
    SetEverything(w.Design);
    // Loading a file that does not exist raises nothing; every key is then absent and takes its
    // fallback.
    w.Templates.LoadFormatFile(SamplesFolder() + QStringLiteral("/no such template.3db"));
    const TWizardDesign &d = w.Design;
    EXPECT_EQ(d.BackgroundColor, clWhite);
    EXPECT_EQ(d.ButtonShadowColor, clGray);
    EXPECT_EQ(d.FontName, QStringLiteral("Arial"));
    EXPECT_EQ(d.FontSizeText, QStringLiteral("12"));
    EXPECT_EQ(d.FontColor, clBlack);
    EXPECT_TRUE(d.DrawBaseOutline);
    EXPECT_TRUE(d.DrawCapOutline);
    EXPECT_EQ(d.ButtonTopShape.Tag(), 0);
    EXPECT_EQ(d.BaseShape.InVectorPercent(), 0);
    EXPECT_TRUE(d.Captions.isEmpty());
    EXPECT_FALSE(d.ButtonTopShape.CustomFill());
    EXPECT_EQ(d.BaseShapeIndex, 0); // default 0
    // Keys whose default is the current value keep it.
    EXPECT_EQ(d.ButtonWidth.Value(), 120);
    EXPECT_EQ(d.CapInset.Value(), 9);
    EXPECT_EQ(d.BaseCorners.Value(), 33 * 5); // a missing version is version 0
    EXPECT_EQ(d.GrooveShape.BackColor(), 0x111111);
    EXPECT_EQ(d.HShadow.Value(), -2);
}

TEST(WizardTemplates, FailedSaveLeavesTheOldTemplateAndTheModifiedFlag)
{
    const QString file = SamplesFolder() + QStringLiteral("/kept.3db");
    WriteAll(file, "[Defaults]\r\nWidth=33\r\n");
    TWizard w;
    w.Design.Modified = true;
    // A throwing preview writer makes the whole save fail after the template text was prepared.
    w.Templates.SavePreview = [](const QString &, TBitmap &) { throw std::runtime_error("disk full"); };
    EXPECT_EQ(w.Templates.SaveFormatFile(file), QStringLiteral("Problem saving template."));
    EXPECT_TRUE(w.Design.Modified);
    // The old file is unchanged, and the check below shows that no hidden ".template-*" file is
    // left in the folder.
    EXPECT_EQ(ReadAll(file), QByteArray("[Defaults]\r\nWidth=33\r\n"));
    EXPECT_EQ(QDir(SamplesFolder()).entryList({".template-*"}, QDir::Hidden | QDir::Files), QStringList());
    // Cleared, so the next failure comes from the file itself and not from the preview.
    w.Templates.SavePreview = nullptr;
    if (geteuid() != 0) { // the superuser writes read-only files
        // A read-only file must refuse the save and keep its bytes; write permission is given back
        // afterwards so later runs can rewrite this lasting file.
        QFile::setPermissions(file, QFile::ReadOwner);
        EXPECT_EQ(w.Templates.SaveFormatFile(file), QStringLiteral("Problem saving template."));
        EXPECT_EQ(ReadAll(file), QByteArray("[Defaults]\r\nWidth=33\r\n"));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    }

    // A font size that is no number cannot be written either.
    const QString other = SamplesFolder() + QStringLiteral("/bad_size.3db");
    QFile::remove(other);
    // The bad size stops the save before any file is made, so the new path still does not exist.
    w.Design.FontSizeText = QStringLiteral("big");
    EXPECT_EQ(w.Templates.SaveFormatFile(other), QStringLiteral("Problem saving template."));
    EXPECT_FALSE(QFile::exists(other));
}

TEST(WizardTemplates, PreviewNameAndWriter)
{
    // Only the suffix after the last dot of the file name is replaced, not the dot in the folder
    // "b.c", and ".bmp" is added when the name has no suffix.
    EXPECT_EQ(TWizardTemplates::PreviewFileName("/a/b.c/x.3DB"), QStringLiteral("/a/b.c/x.bmp"));
    EXPECT_EQ(TWizardTemplates::PreviewFileName("/a/b.c/x"), QStringLiteral("/a/b.c/x.bmp"));
    const QString file = SamplesFolder() + QStringLiteral("/with_preview.3db");
    TWizard w;
    QString written;
    // Records the path the writer is handed, which is the template path with ".bmp" in place of
    // ".3db".
    w.Templates.SavePreview = [&](const QString &name, TBitmap &) { written = name; };
    ASSERT_EQ(w.Templates.SaveFormatFile(file), QString());
    EXPECT_EQ(written, SamplesFolder() + QStringLiteral("/with_preview.bmp"));
}

// --- themes ------------------------------------------------------------------------------------

class WizardThemes : public testing::Test
{
protected:
    // Keeps the current value and points the variable at the temporary folder for this test.
    void SetUp() override
    {
        FSaved = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", FConfig.path().toUtf8());
    }
    void TearDown() override
    {
        // A null array from qgetenv means the variable was unset, so it is removed again rather
        // than set to empty.
        if (FSaved.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", FSaved);
    }
    // QTemporaryDir deletes the folder and its contents when the fixture is destroyed.
    QTemporaryDir FConfig;
    QByteArray FSaved;
};

TEST_F(WizardThemes, ShippedThemesSurviveTheFirstChange)
{
    // Names come back sorted without regard to letter case.
    const QStringList shipped = TColorThemes::Names();
    ASSERT_FALSE(shipped.isEmpty());
    EXPECT_TRUE(std::is_sorted(shipped.begin(), shipped.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    }));
    ASSERT_TRUE(TColorThemes::Add(QStringLiteral("aqua"), clAqua, clNavy));
    // The second add matches "aqua" regardless of case, so the count grows by one only and the
    // first spelling stays, sorted first.
    ASSERT_TRUE(TColorThemes::Add(QStringLiteral("Aqua"), clRed, clBlue)); // the same name replaces
    QStringList names = TColorThemes::Names();
    EXPECT_EQ(names.size(), shipped.size() + 1);
    EXPECT_EQ(names.front(), QStringLiteral("aqua"));
    // Lookup ignores case and gives the colours of the later add.
    EXPECT_EQ(TColorThemes::Colors(QStringLiteral("AQUA")), std::make_pair(clRed, clBlue));
    // Deleting a shipped theme works and keeps the other shipped ones, so the count falls back to
    // the shipped count.
    ASSERT_TRUE(TColorThemes::Delete(shipped.front()));
    names = TColorThemes::Names();
    EXPECT_FALSE(names.contains(shipped.front()));
    EXPECT_EQ(names.size(), shipped.size());
    // An unknown name gives black for both colours.
    EXPECT_EQ(TColorThemes::Colors(QStringLiteral("no such theme")), std::make_pair(clBlack, clBlack));
}

TEST_F(WizardThemes, ANameThatHoldsNoFileIsToldAndNeverWritten)
{
    EXPECT_TRUE(TColorThemes::FileError().isEmpty()); // none yet: no error
    const QString settings = SettingsFile(QStringLiteral("themes.ini"));
    QDir().mkpath(QFileInfo(settings).path());
    // A named pipe at the settings path: something exists there, but it is not a regular file.
    ASSERT_EQ(mkfifo(QFile::encodeName(settings).constData(), 0600), 0);
    // Read at once (the shipped themes, if any), never waiting on the pipe.
    TColorThemes::Names();
    EXPECT_EQ(TColorThemes::FileError(),
              QDir::toNativeSeparators(settings) + QStringLiteral(" is not a file"));
    // While the path is not a file, adding and deleting both fail, and the pipe is never replaced
    // by a regular file.
    EXPECT_FALSE(TColorThemes::Add(QStringLiteral("pair"), clRed, clBlue));
    EXPECT_FALSE(TColorThemes::Delete(QStringLiteral("pair")));
    EXPECT_FALSE(QFileInfo(settings).isFile());
}

TEST_F(WizardThemes, ApplyingRecoloursTheCurrentSet)
{
    ASSERT_TRUE(TColorThemes::Add(QStringLiteral("pair"), clRed, clBlue));
    TWizardDesign d;
    // The base set covers the base and the groove; the cap keeps its starting teal.
    d.ColorSet = TColorSet::csBase;
    TColorThemes::Apply(d, QStringLiteral("pair"));
    for (const TManyShape *layer : {&d.BaseShape, &d.GrooveShape}) {
        EXPECT_EQ(layer->BackColor(), clRed);
        EXPECT_EQ(layer->GradientToColor(), clBlue);
    }
    EXPECT_EQ(d.ButtonTopShape.BackColor(), clTeal);
    // Applying a theme marks the design as changed.
    EXPECT_TRUE(d.Modified);
    d.ColorSet = TColorSet::csCap;
    // Adding "pair" again replaces its colours; with the cap set chosen, only the button top takes
    // them.
    ASSERT_TRUE(TColorThemes::Add(QStringLiteral("pair"), clLime, clYellow));
    TColorThemes::Apply(d, QStringLiteral("pair"));
    EXPECT_EQ(d.ButtonTopShape.BackColor(), clLime);
    EXPECT_EQ(d.ButtonTopShape.GradientToColor(), clYellow);
    EXPECT_EQ(d.MouseOverShape.BackColor(), clTeal);
    EXPECT_EQ(d.BaseShape.BackColor(), clRed);
}

TEST(WizardTemplates, ATemplateIsReadOnceAndEachLineLookedIntoAFewTimes)
{
    // Each caption is two queries; read from the file every time, or looked up by walking its
    // section, they made the load quadratic (5k/20k captions: 2 s/46 s). The work is counted, not
    // timed (bench_wizard_template times it): the file is read once, and the lines looked into grow
    // with the captions, a few for each, whatever their number.
    QTemporaryDir dir;
    // Builds a template with the given number of captions, loads it, and returns the lines the ini
    // reader parsed, taken as the difference of its global counters around the load.
    const auto work = [&](int captions) {
        QByteArray bytes = "[Defaults]\nButtonVersion=1\nWidth=90\n[Captions]\n";
        for (int i = 0; i < captions; ++i)
            bytes += "Item" + QByteArray::number(i) + "=Caption number " + QByteArray::number(i) + "\n";
        bytes += "[Caption]\nStyle=1\n[Active]\nName=Arial\n";
        const QString name = dir.filePath(QStringLiteral("t%1.3db").arg(captions));
        WriteAll(name, bytes);
        TWizard w;
        const TIniFile::TWork before = TIniFile::Work();
        w.Templates.LoadFormatFile(name);
        const TIniFile::TWork after = TIniFile::Work();
        EXPECT_EQ(w.Design.Captions.size(), captions);
        // The bytes read equal the file's size, so the file was read exactly once.
        EXPECT_EQ(after.BytesRead - before.BytesRead, bytes.size());
        return after.LinesParsed - before.LinesParsed;
    };
    const int64_t small = work(5000), large = work(20000);
    // 20000 captions are four times 5000, so linear work stays near four times the small count
    // (1000 lines of slack for fixed work), while quadratic work would be about sixteen times.
    EXPECT_LT(large, 4 * small + 1000);
    // At most eight parsed lines per caption.
    EXPECT_LT(large, 20000 * 8);
}

// A template's text in memory holds what its file holds: the same bytes saved over a damaged text,
// the same design and picture when loaded, and no name of a file or template taken from it.
TEST(WizardTemplates, TextInMemorySavesAndLoadsAsTheFile)
{
    // Besides a comment and a gap before Item5, the text ends in "[x", a section header with no
    // closing bracket or line end.
    const QByteArray existing = "; by hand\r\n[Defaults]\r\nWidth=7\r\n[Captions]\r\nItem0=a\r\nItem5=b\r\n[x";
    const QString file = SamplesFolder() + QStringLiteral("/as_text.3db");
    WriteAll(file, existing);
    TWizard saver;
    SetEverything(saver.Design);
    saver.Design.ButtonTopShape.SetImageFilename(QString());
    saver.Design.BaseShape.SetImageFilename(QString());
    ASSERT_EQ(saver.Templates.SaveFormatFile(file), QString());
    // The same damaged bytes, held in memory; saving the same design into them must give exactly
    // the bytes the file save wrote.
    TIniFile text(TIniFile::TInMemory{existing});
    saver.Templates.SaveFormatText(text);
    EXPECT_EQ(text.Bytes(), ReadAll(file));

    TWizard fromFile, fromText;
    fromFile.Templates.LoadFormatFile(file);
    // Set before loading from text, to show that a text load leaves the caption alone.
    fromText.Templates.Caption = QStringLiteral("kept");
    fromText.Templates.LoadFormatText(text);
    EXPECT_EQ(fromText.Design.Captions, fromFile.Design.Captions);
    EXPECT_EQ(fromText.Design.ButtonWidth.Value(), fromFile.Design.ButtonWidth.Value());
    EXPECT_EQ(fromText.Design.FontName, fromFile.Design.FontName);
    EXPECT_EQ(fromText.Design.BaseShape.BackColor(), fromFile.Design.BaseShape.BackColor());
    EXPECT_FALSE(fromText.Design.Modified);
    // The preview rendered after each load has the same size.
    EXPECT_EQ(fromText.Renderer.Preview().Width(), fromFile.Renderer.Preview().Width());
    EXPECT_EQ(fromText.Renderer.Preview().Height(), fromFile.Renderer.Preview().Height());
    EXPECT_EQ(fromText.Templates.Caption, QStringLiteral("kept"));
    EXPECT_TRUE(fromText.Templates.TemplateFileName.isEmpty());
    EXPECT_TRUE(fromText.Renderer.TemplateFolder.isEmpty());
}
