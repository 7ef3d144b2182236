/*
 * Checks the open-picture dialog's filter text, its preview and the path it returns. A 400 x 200
 * red PCX is made with ImageMagick's convert. The runner then plays the user: it checks the
 * dialog's name, case-insensitive matching and the PreviewLabel, selects the file, emits
 * currentChanged to build the preview, and accepts.
 */
#include "widgets/open_pictor_dialog.h"

#include "widgets/dialog_runner.h"

#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(OpenPictorDialogTest, OffersThePictureKindsInAnyCaseWithAPreview)
{
    const QString filter = OpenPictorDialogFilter();
    EXPECT_TRUE(filter.startsWith("All graphics (*.jpg *.jpeg *.gif *.tif *.tiff *.pcx *.png *.bmp *.wmf *.emf "
                                  "*.ico *.cur *.avi);;JPEG Bitmap (JPG;JPEG) (*.jpg *.jpeg);;"))
        << filter.toStdString();
    EXPECT_TRUE(filter.endsWith(";;Video for Windows (AVI) (*.avi)"));

    QTemporaryDir dir;
    // An upper-case name matches the lower-case *.pcx pattern only because matching ignores case.
    const QString pcx = dir.filePath("SHOT.PCX");
    ASSERT_EQ(QProcess::execute("/usr/bin/convert", {"-size", "400x200", "xc:#FF0000", "-type", "TrueColor", pcx}),
              0);
    bool ran = false;
    TDialogRunner::SetRunner([&](QDialog &dialog) {
        auto &files = static_cast<QFileDialog &>(dialog);
        ran = true;
        EXPECT_EQ(files.objectName(), "OpenPictorDialog1");
        EXPECT_FALSE(files.filter() & QDir::CaseSensitive);
        auto *preview = files.findChild<QLabel *>("PreviewLabel");
        EXPECT_TRUE(preview);
        files.setDirectory(dir.path());
        files.selectFile(pcx);
        emit files.currentChanged(pcx);
        if (preview) {
            // 400 x 200 scaled to fit 160 keeps its 2:1 shape, giving 160 x 80.
            EXPECT_EQ(preview->pixmap().size(), QSize(160, 80));
        }
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(ExecuteOpenPictorDialog(nullptr), pcx);
    // Cleared before the lambda's captured locals go out of scope.
    TDialogRunner::SetRunner(nullptr);
    EXPECT_TRUE(ran);
    // No preview for a file that is no picture.
    EXPECT_TRUE(OpenPictorPreview(dir.filePath("none.png"), 160).isNull());
}
