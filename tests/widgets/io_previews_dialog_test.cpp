/*
 * Tests the format-options dialog TfIOPreviews. Each test builds it over the fixture's 8 x 4
 * 24-bit bitmap and a TIOParamsVals, with pages chosen by OR-ing TIOPreviewsPage flags. The third
 * constructor argument picks the simplified pages when true. Fields are found by name through
 * Field() and edited directly, then accept() decides what reaches the params. Dialogs and message
 * boxes run through TDialogRunner, whose runner the tests replace so nothing waits for a user.
 */
#include "widgets/io_previews_dialog.h"

#include "image/px_bitmap.h"
#include "imageio/format_registry.h"
#include "imageio/io_previews.h"
#include "imageio/pictor_io.h"
#include "widgets/dialog_runner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

namespace pg = TIOPreviewsPage;

class IOPreviewsDialogTest : public ::testing::Test
{
protected:
    IOPreviewsDialogTest() { Image.Allocate(8, 4, TPxPixelFormat::px24RGB); }
    // Both hooks are global, so they are cleared after every test; a later test would otherwise
    // run with this one's runner or installed dialog.
    ~IOPreviewsDialogTest() override
    {
        TDialogRunner::SetRunner(nullptr);
        SetIOParamsDialog(nullptr);
    }
    TPxBitmap Image;
    TIOParamsVals Params;
};

TEST_F(IOPreviewsDialogTest, ConfirmedPageWritesItsFieldsOnly)
{
    Params.PCXCompression = 0;
    // Every page gets edits below, but only one page will be confirmed.
    TfIOPreviews dialog(Params, pg::JPEG | pg::PNG | pg::PCX, false, Image);
    ASSERT_EQ(dialog.Pages()->count(), 3);
    qobject_cast<QSpinBox *>(dialog.Field("JPEGQuality"))->setValue(33);
    qobject_cast<QCheckBox *>(dialog.Field("JPEGProgressive"))->setChecked(true);
    qobject_cast<QCheckBox *>(dialog.Field("PCXCompression"))->setChecked(true);
    qobject_cast<QComboBox *>(dialog.Field("PNGColors"))->setCurrentIndex(0); // B/W
    // Only the current page's fields are written on accept. The final BitsPerSample check shows
    // that the PNG page's B/W choice did not reach Params.
    ASSERT_TRUE(dialog.SetCurrentPage(pg::JPEG));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Params.JPEGQuality, 33);
    EXPECT_TRUE(Params.JPEGProgressive);
    EXPECT_EQ(Params.FileType, TIOFileType::JPEG);
    // Other pages' edits are not written.
    EXPECT_EQ(Params.PCXCompression, 0);
    EXPECT_EQ(Params.BitsPerSample, 8);
}

TEST_F(IOPreviewsDialogTest, ColourChoicesToDepths)
{
    // Each row picks one colour entry and gives the BitsPerSample, SamplesPerPixel and FileType it
    // must write. For example, GIF entry 0 gives 1 bit and 1 sample, and entry 7 gives 8 bits.
    const struct
    {
        uint16_t page;
        const char *field;
        int index, bits, samples, fileType;
    } cases[] = {
        {pg::GIF, "GIFColors", 0, 1, 1, 2}, {pg::GIF, "GIFColors", 7, 8, 1, 2},
        {pg::BMP, "BMPColors", 1, 4, 1, 5}, {pg::BMP, "BMPColors", 3, 5, 3, 5},
        {pg::BMP, "BMPColors", 5, 8, 3, 5}, {pg::PCX, "PCXColors", 2, 8, 1, 4},
        {pg::PCX, "PCXColors", 3, 8, 3, 4}, {pg::PNG, "PNGColors", 1, 8, 1, 8},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field + std::to_string(c.index));
        // Fresh params for each case, so one case's writes cannot make the next one pass.
        TIOParamsVals params;
        // With a single page, that page is current and is the one accept writes.
        TfIOPreviews dialog(params, c.page, true, Image);
        qobject_cast<QComboBox *>(dialog.Field(c.field))->setCurrentIndex(c.index);
        dialog.accept();
        EXPECT_EQ(params.BitsPerSample, c.bits);
        EXPECT_EQ(params.SamplesPerPixel, c.samples);
        EXPECT_EQ(params.FileType, c.fileType);
        // The dialog opened on what it wrote shows the same choice (16M and 16M (32bit) are alike).
        if (c.index != 5) {
            // IOColorChoiceIndex maps the written params back to an entry, checking the round
            // trip.
            EXPECT_EQ(IOColorChoiceIndex(c.page, params), c.index);
        }
    }
}

TEST_F(IOPreviewsDialogTest, SimplifiedPagesHideTheRest)
{
    TfIOPreviews simple(Params, pg::JPEG | pg::GIF, true, Image);
    simple.show();
    EXPECT_TRUE(simple.Field("JPEGQuality")->isVisibleTo(&simple));
    EXPECT_FALSE(simple.Field("JPEGSmooth")->isVisibleTo(&simple));
    EXPECT_FALSE(simple.Field("GIFInterlaced")->isVisibleTo(&simple));
    TfIOPreviews full(Params, pg::JPEG | pg::GIF, false, Image);
    EXPECT_TRUE(full.Field("JPEGSmooth")->isVisibleTo(&full));
}

TEST_F(IOPreviewsDialogTest, BadColourKeepsTheDialogOpen)
{
    // Answers the error message box with Ok, so accept returns at once instead of waiting.
    TDialogRunner::SetRunner([](QDialog &) { return int(QMessageBox::Ok); });
    TfIOPreviews dialog(Params, pg::PNG, false, Image);
    // A background text that names no colour makes accept refuse.
    qobject_cast<QLineEdit *>(dialog.Field("PNGBackground"))->setText("notacolour");
    qobject_cast<QCheckBox *>(dialog.Field("PNGInterlaced"))->setChecked(true);
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // On a refusal no field is written, not even the valid interlace box.
    EXPECT_FALSE(Params.PNGInterlaced);
}

TEST_F(IOPreviewsDialogTest, DoPreviewsThroughTheInstalledDialog)
{
    TPictorIO io;
    io.PxBitmap()->Allocate(4, 4, TPxPixelFormat::px24RGB);
    // Without a dialog nothing is shown.
    EXPECT_FALSE(io.DoPreviews(pg::GIF));
    // From here on, DoPreviews opens a TfIOPreviews through the runner.
    InstallIOPreviewsDialog(nullptr);
    int shown = 0;
    TDialogRunner::SetRunner([&](QDialog &dialog) {
        ++shown;
        auto *previews = qobject_cast<TfIOPreviews *>(&dialog);
        EXPECT_TRUE(previews);
        EXPECT_EQ(previews->Pages()->count(), 1);
        return int(QDialog::Rejected);
    });
    // FileType alone with a format that has no page: no dialog, false.
    io.Params().FileType = 0;
    // With pg::FileType the page comes from Params().FileType; type 0 has no page.
    EXPECT_FALSE(io.DoPreviews(pg::FileType));
    EXPECT_EQ(shown, 0);
    io.Params().FileType = TIOFileType::PNG;
    // The dialog is shown with the one PNG page, and the runner's Rejected makes DoPreviews return
    // false.
    EXPECT_FALSE(io.DoPreviews(pg::FileType));
    EXPECT_EQ(shown, 1);
    // A handler that takes over counts as confirmed.
    io.OnDoPreviews = [](TPictorIO *, bool &handled) { handled = true; };
    // A handler that sets handled = true answers true, and no dialog is shown.
    EXPECT_TRUE(io.DoPreviews(pg::GIF));
    EXPECT_EQ(shown, 1);
}

} // namespace
