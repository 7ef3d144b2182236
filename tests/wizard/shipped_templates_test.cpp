#include "platform/paths.h"
#include "wizard/button_wizard.h"

#include <QDirIterator>
#include <QFileInfo>

#include <gtest/gtest.h>

TEST(WizardShipped, EveryTemplateLoadsAndRendersToItsPreviewSize)
{
    QStringList files;
    QDirIterator it(ProgramFolder() + QStringLiteral("templates"), {QStringLiteral("*.3db")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    ASSERT_GE(files.size(), 4);
    files << ProgramFolder() + QStringLiteral("new.3db");
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        TButtonWizard wizard;
        wizard.Templates.LoadFormatFile(file);
        TBitmap preview;
        TPictorIO io;
        io.SetAttachedBitmap(&preview);
        io.LoadFromFile(TWizardTemplates::PreviewFileName(file));
        ASSERT_FALSE(io.Aborting());
        EXPECT_EQ(preview.Width(), wizard.Renderer.Preview().Width());
        EXPECT_EQ(preview.Height(), wizard.Renderer.Preview().Height());
        EXPECT_GT(preview.Width(), 10);
    }
}

TEST(WizardShipped, NewLoadsTheStartingTemplateAndPictureFillsAreFound)
{
    TButtonWizard wizard;
    ASSERT_TRUE(wizard.New1Click());
    EXPECT_EQ(QFileInfo(wizard.Templates.TemplateFileName).fileName(), QStringLiteral("new.3db"));
    EXPECT_FALSE(wizard.Design.Modified);
    // A relative fill name: beside the template first, then among the shipped files.
    wizard.Renderer.TemplateFolder = ProgramFolder() + QStringLiteral("templates/Tubes");
    EXPECT_EQ(wizard.Renderer.ResolvePictureFile(QStringLiteral(" SampleBackground.BMP ")),
              ProgramFolder() + QStringLiteral("samplebackground.bmp"));
    wizard.Design.ButtonTopShape.SetImageFilename(QStringLiteral("samplebackground.bmp"));
    wizard.Design.ButtonTopShape.SetCustomFill(true);
    wizard.Renderer.DrawButtonImage(0, false);
    EXPECT_EQ(wizard.Design.ButtonTopShape.SurfaceType(), TSurfaceType::stBrushImage);
    EXPECT_EQ(wizard.Design.ButtonTopShape.Image().Width(), 96); // twice the 48-pixel picture
    // A file that is no picture stops the rendering and keeps the preview.
    const TBitmap before = wizard.Renderer.Preview();
    wizard.Design.ButtonTopShape.SetImageFilename(ProgramFolder() + QStringLiteral("new.3db"));
    EXPECT_ANY_THROW(wizard.Renderer.DrawButtonImage(0, false));
    EXPECT_EQ(wizard.Renderer.Preview().Width(), before.Width());
    // A missing one keeps the gradient.
    wizard.Design.ButtonTopShape.SetImageFilename(QStringLiteral("no such picture.bmp"));
    wizard.Renderer.DrawButtonImage(0, false);
    EXPECT_EQ(wizard.Design.ButtonTopShape.SurfaceType(), TSurfaceType::stGradientFill);
}
