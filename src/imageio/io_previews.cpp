/*
 * Holds the one installed parameters dialog and the window-free logic of its pages: the colour
 * depths each page offers, which choice given parameters match, what a page request resolves to,
 * and what a confirmed page writes back. TPictorIO::DoPreviews ties these together: it resolves
 * the pages against the current parameters, hands them with a copy of the picture to the installed
 * dialog, and returns whether the user confirmed. Nothing is shown until SetIOParamsDialog has
 * installed a dialog.
 */
#include "imageio/io_previews.h"

#include "image/px_bitmap.h"
#include "imageio/format_registry.h"
#include "imageio/io_params.h"
#include "imageio/pictor_io.h"

namespace {

// A function-local static, so the dialog exists from its first use whatever the order of static
// initialisation; the setter and the getter share it.
TIOParamsDialog &Dialog()
{
    static TIOParamsDialog dialog;
    return dialog;
}

} // namespace

void SetIOParamsDialog(TIOParamsDialog dialog)
{
    Dialog() = std::move(dialog);
}

const TIOParamsDialog &IOParamsDialog()
{
    return Dialog();
}

const std::vector<TIOColorChoice> &IOColorChoices(uint16_t page)
{
    namespace pg = TIOPreviewsPage;
    static const std::vector<TIOColorChoice> none;
    // Built once: bits 1 to 8 give the captions "2" to "256" (1 << bits), each with one sample per
    // pixel.
    static const std::vector<TIOColorChoice> gif = [] {
        std::vector<TIOColorChoice> c;
        for (int bits = 1; bits <= 8; ++bits)
            c.push_back({QString::number(1 << bits), bits, 1});
        return c;
    }();
    static const std::vector<TIOColorChoice> bmp = {{"B/W", 1, 1},   {"16", 4, 1},  {"256", 8, 1},
                                                    {"65536", 5, 3}, {"16M", 8, 3}, {"16M (32bit)", 8, 3}};
    static const std::vector<TIOColorChoice> pcx = {
        {"B/W", 1, 1}, {"16", 4, 1}, {"256", 8, 1}, {"16M", 8, 3}};
    static const std::vector<TIOColorChoice> png = {{"B/W", 1, 1}, {"256", 8, 1}, {"16M", 8, 3}};
    switch (page) {
    case pg::GIF:
        return gif;
    case pg::BMP:
        return bmp;
    case pg::PCX:
        return pcx;
    case pg::PNG:
        return png;
    default:
        return none;
    }
}

int IOColorChoiceIndex(uint16_t page, const TIOParamsVals &params)
{
    const std::vector<TIOColorChoice> &choices = IOColorChoices(page);
    // The first match wins. In the BMP table, 8 bits with 3 samples gives index 4 ("16M"), never
    // 5. GIF compares bits only, because every GIF choice has one sample.
    for (size_t i = 0; i < choices.size(); ++i)
        if (choices[i].BitsPerSample == params.BitsPerSample &&
            (page == TIOPreviewsPage::GIF || choices[i].SamplesPerPixel == params.SamplesPerPixel))
            return int(i);
    return -1;
}

uint16_t IOPreviewsPagesBuilt()
{
    namespace pg = TIOPreviewsPage;
    return pg::JPEG | pg::GIF | pg::BMP | pg::PCX | pg::PNG;
}

uint16_t ResolveIOPreviewsPages(uint16_t pages, const TIOParamsVals &params)
{
    namespace pg = TIOPreviewsPage;
    // All and FileType are requests, not pages, so they are cleared before they are expanded. The
    // final mask drops any page the dialog lacks, including a format's page outside the built set.
    uint16_t resolved = pages & ~(pg::All | pg::FileType);
    if (pages & pg::All)
        resolved |= IOPreviewsPagesBuilt();
    if (pages & pg::FileType)
        if (const TIOFileFormatInfo *format = FindFormatByType(params.FileType))
            resolved |= format->DialogPage;
    return resolved & IOPreviewsPagesBuilt();
}

void ApplyIOParamsPage(uint16_t page, const TIOParamsVals &e, TIOParamsVals &p)
{
    namespace pg = TIOPreviewsPage;
    namespace ft = TIOFileType;
    const int choice = IOColorChoiceIndex(page, e);
    // With no matching choice (-1) the colour depth in params stays as it was. Otherwise it comes
    // from the table, so a GIF choice always sets one sample per pixel.
    if (choice >= 0) {
        p.BitsPerSample = IOColorChoices(page)[choice].BitsPerSample;
        p.SamplesPerPixel = IOColorChoices(page)[choice].SamplesPerPixel;
    }
    switch (page) {
    case pg::JPEG:
        p.JPEGQuality = e.JPEGQuality;
        p.JPEGColorSpace = e.JPEGColorSpace;
        p.JPEGDCTMethod = e.JPEGDCTMethod;
        p.JPEGOptimalHuffman = e.JPEGOptimalHuffman;
        p.JPEGSmooth = e.JPEGSmooth;
        p.JPEGProgressive = e.JPEGProgressive;
        p.FileType = ft::JPEG;
        break;
    case pg::GIF:
        p.GIFImageIndex = e.GIFImageIndex;
        p.GIFXPos = e.GIFXPos;
        p.GIFYPos = e.GIFYPos;
        p.GIFDelayTime = e.GIFDelayTime;
        p.GIFTransparent = e.GIFTransparent;
        p.GIFTranspColor = e.GIFTranspColor;
        p.GIFInterlaced = e.GIFInterlaced;
        p.GIFBackground = e.GIFBackground;
        p.FileType = ft::GIF;
        break;
    case pg::BMP:
        p.BMPCompression = e.BMPCompression;
        p.FileType = ft::BMP;
        break;
    case pg::PCX:
        p.PCXCompression = e.PCXCompression;
        p.FileType = ft::PCX;
        break;
    case pg::PNG:
        p.PNGBackground = e.PNGBackground;
        p.PNGInterlaced = e.PNGInterlaced;
        p.PNGFilter = e.PNGFilter;
        p.PNGCompression = e.PNGCompression;
        p.FileType = ft::PNG;
        break;
    default:
        break;
    }
}

bool TPictorIO::DoPreviews(uint16_t pages)
{
    // A handler that sets handled replaces the dialog entirely, and the call counts as confirmed.
    if (OnDoPreviews) {
        bool handled = false;
        OnDoPreviews(this, handled);
        if (handled)
            return true;
    }
    if (!CheckBuffer())
        return false;
    // Any layout other than 24-bit RGB or 1-bit grey is converted in the buffer itself, before the
    // page check, so the conversion stays even when no dialog is shown.
    if (FPxBitmap->PixelFormat() != TPxPixelFormat::px24RGB &&
        FPxBitmap->PixelFormat() != TPxPixelFormat::px1g)
        FPxBitmap->SetPixelFormat(TPxPixelFormat::px24RGB);
    const uint16_t shown = ResolveIOPreviewsPages(pages, *FParams);
    if (shown == 0 || !IOParamsDialog())
        return false;
    // The dialog previews a copy, not the buffer itself.
    TPxBitmap copy;
    copy.Assign(*FPxBitmap);
    const bool confirmed = IOParamsDialog()(*FParams, shown, FSimplifiedParamsDialogs, copy);
    // Runs whether or not the user confirmed.
    UpdateAttachments();
    return confirmed;
}
