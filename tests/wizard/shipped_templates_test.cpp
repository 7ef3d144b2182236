/*
 * Checks the templates that ship with the program against the wizard's loading and rendering. Each
 * template must render to the size of the preview picture stored beside it. New must load new.3db,
 * and relative picture fill names must resolve. Templates whose fill picture is not a regular
 * file, or whose bytes claim a huge picture, must be refused with a message. Each case builds a
 * fresh TButtonWizard: its Templates member loads a file into Design, and Renderer draws from that
 * design into Preview.
 */
#include "peak_cost.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "support/bitmap_bomb.h"
#include "wizard/button_wizard.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <tuple>

#include <sys/stat.h>

TEST(WizardShipped, EveryTemplateLoadsAndRendersToItsPreviewSize)
{
    QStringList files;
    // Searches every subfolder of the shipped templates folder for *.3db files.
    QDirIterator it(ProgramFolder() + QStringLiteral("templates"), {QStringLiteral("*.3db")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    // An empty or misplaced templates folder fails here instead of passing with nothing checked.
    ASSERT_GE(files.size(), 4);
    // new.3db sits in the program folder itself, outside the search, so it is added by hand.
    files << ProgramFolder() + QStringLiteral("new.3db");
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        TButtonWizard wizard;
        wizard.Templates.LoadFormatFile(file);
        TBitmap preview;
        TPictorIO io;
        io.SetAttachedBitmap(&preview);
        // The preview picture's name is derived from the template's name and is read straight into
        // the attached bitmap.
        io.LoadFromFile(TWizardTemplates::PreviewFileName(file));
        // If the picture could not be read, the size checks below would compare against an empty
        // bitmap.
        ASSERT_FALSE(io.Aborting());
        EXPECT_EQ(preview.Width(), wizard.Renderer.Preview().Width());
        EXPECT_EQ(preview.Height(), wizard.Renderer.Preview().Height());
        EXPECT_GT(preview.Width(), 10);
    }
}

TEST(WizardShipped, NewLoadsTheStartingTemplateAndPictureFillsAreFound)
{
    TButtonWizard wizard;
    // New1Click reports success, and the freshly loaded design starts unmodified.
    ASSERT_TRUE(wizard.New1Click());
    EXPECT_EQ(QFileInfo(wizard.Templates.TemplateFileName).fileName(), QStringLiteral("new.3db"));
    EXPECT_FALSE(wizard.Design.Modified);
    // A relative fill name: beside the template first, then among the shipped files.
    wizard.Renderer.TemplateFolder = ProgramFolder() + QStringLiteral("templates/Tubes");
    // The name is trimmed and matched regardless of case. It is not beside the Tubes template, so
    // the test expects the shipped file's path in the program folder.
    EXPECT_EQ(wizard.Renderer.ResolvePictureFile(QStringLiteral(" SampleBackground.BMP ")),
              ProgramFolder() + QStringLiteral("samplebackground.bmp"));
    wizard.Design.ButtonTopShape.SetImageFilename(QStringLiteral("samplebackground.bmp"));
    wizard.Design.ButtonTopShape.SetCustomFill(true);
    // With a custom fill, rendering swaps the cap's surface from gradient to the loaded picture.
    wizard.Renderer.DrawButtonImage(0, false);
    EXPECT_EQ(wizard.Design.ButtonTopShape.SurfaceType(), TSurfaceType::stBrushImage);
    EXPECT_EQ(wizard.Design.ButtonTopShape.Image().Width(), 96); // twice the 48-pixel picture
    // A file that is no picture stops the rendering and keeps the preview.
    const TBitmap before = wizard.Renderer.Preview();
    wizard.Design.ButtonTopShape.SetImageFilename(ProgramFolder() + QStringLiteral("new.3db"));
    // A file that is not a picture throws out of the rendering, and the preview keeps its width.
    EXPECT_ANY_THROW(wizard.Renderer.DrawButtonImage(0, false));
    EXPECT_EQ(wizard.Renderer.Preview().Width(), before.Width());
    // A missing one keeps the gradient.
    wizard.Design.ButtonTopShape.SetImageFilename(QStringLiteral("no such picture.bmp"));
    wizard.Renderer.DrawButtonImage(0, false);
    EXPECT_EQ(wizard.Design.ButtonTopShape.SurfaceType(), TSurfaceType::stGradientFill);
}

TEST(WizardShipped, ATemplateWhosePictureIsNoFileLoadsWithThePictureRefused)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fill.bmp"), folder = dir.filePath("folder.bmp");
    // Reading a named pipe with no writer would block, so the loader has to refuse it by its kind
    // rather than by reading it.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkdir(folder));
    // Covers three kinds of non-regular file: a pipe, a folder, and a device that never ends.
    for (const QString &picture : {fifo, folder, QStringLiteral("/dev/zero")}) {
        SCOPED_TRACE(picture.toStdString());
        const QString name = dir.filePath("t.3db");
        {
            // This block ends the TIniFile's life before the wizard reads the same file.
            TIniFile ini(name);
            ASSERT_TRUE(ini.WriteString("Defaults", "CapImageFilename", picture));
            ASSERT_TRUE(ini.WriteInteger("Defaults", "Width", 77));
        }
        TButtonWizard wizard;
        try {
            wizard.Templates.LoadFormatFile(name);
            ADD_FAILURE() << "the picture was taken";
        } catch (const std::exception &e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QDir::toNativeSeparators(picture) + " is not a file");
        }
        // The rest of the template is still applied, and the template name is kept, even though
        // the picture was refused.
        EXPECT_EQ(wizard.Design.ButtonWidth.Value(), 77);
        EXPECT_EQ(wizard.Templates.TemplateFileName, name);
        // The template itself under such a name changes nothing.
        EXPECT_THROW(wizard.Templates.LoadFormatFile(fifo), std::runtime_error);
        EXPECT_EQ(wizard.Templates.TemplateFileName, name);
    }
}

TEST(WizardShipped, AFillPictureItsBytesCannotFillCostsLittle)
{
    // Per the expected message, the bitmap declares 16384 x 16384, which is 268,435,456 pixels:
    // 256 MiB even at one byte each.
    const QByteArray bomb = RleBitmapBomb();
    QTemporaryDir dir;
    const QString picture = dir.filePath("fill.bmp"), name = dir.filePath("t.3db");
    {
        QFile f(picture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bomb);
        TIniFile ini(name);
        ASSERT_TRUE(ini.WriteString("Defaults", "BaseImageFilename", picture));
    }
    // The lambda returns true only when loading throws with exactly the expected message. The 64
    // << 20 bound is 64 MiB, a quarter of the declared picture at one byte per pixel.
    const TPeakCost cost = MeasurePeakCost(
        [&] {
            TButtonWizard wizard;
            try {
                wizard.Templates.LoadFormatFile(name);
            } catch (const std::exception &e) {
                return QString::fromUtf8(e.what()) ==
                       QDir::toNativeSeparators(picture) +
                           ": the picture declares 16384 x 16384 but holds data for far less";
            }
            return false;
        },
        int64_t(64) << 20);
    ExpectCheap(cost, int64_t(64) << 20);
}
