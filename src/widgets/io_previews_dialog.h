#pragma once

#include "imageio/io_params.h"

#include <QDialog>

#include <cstdint>
#include <map>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QTabWidget;
class TPxBitmap;

// The export parameters dialog: one page per format asked for (JPEG, GIF, BMP, PCX, PNG) and the
// picture it is about. The pages edit a copy; OK writes the shown page's fields into the
// parameters it was given, Cancel writes nothing. With simplified pages JPEG offers only the
// quality and GIF only the number of colours.
class TfIOPreviews : public QDialog
{
    Q_OBJECT
public:
    TfIOPreviews(TIOParamsVals &params, uint16_t pages, bool simplified, const TPxBitmap &image,
                 QWidget *parent = nullptr);

    QTabWidget *Pages() const { return FPages; }
    // The page shown (a TIOPreviewsPage value).
    uint16_t CurrentPage() const;
    // Shows the page; false when the dialog does not have it.
    bool SetCurrentPage(uint16_t page);
    // The editor of a field by its parameter name ("JPEGQuality", "GIFColors", "BMPColors", ...).
    QWidget *Field(const QString &name) const;

    void accept() override;

private:
    void AddJpegPage(bool simplified);
    void AddGifPage(bool simplified);
    // The BMP and PCX pages: colours and run-length compression.
    void AddCompressionPage(uint16_t format, const char *title, bool compressed);
    void AddPngPage();
    QComboBox *ColorsField(uint16_t page, const QString &name);
    // Reads the page's editors into the working copy; false (with a message) when one holds no value.
    bool ReadPage(uint16_t page);

    TIOParamsVals &FParams;
    TIOParamsVals FEdited;
    QTabWidget *FPages = nullptr;
    std::map<int, uint16_t> FPageOfTab;
};

// Installs the dialog as the one TPictorIO::DoPreviews shows, run through TDialogRunner.
void InstallIOPreviewsDialog(QWidget *parent);
