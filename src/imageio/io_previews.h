#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class TIOParamsVals;
class TPxBitmap;

// The parameters dialog that TPictorIO::DoPreviews shows is a window, so it lives above this
// library; the program installs it here. It receives the parameters (to change only when the user
// confirms), the pages to show (TIOPreviewsPage values, All and FileType already resolved), whether
// the pages are the reduced ones, and a copy of the picture. It returns true when confirmed.
using TIOParamsDialog =
    std::function<bool(TIOParamsVals &params, uint16_t pages, bool simplified, const TPxBitmap &image)>;
void SetIOParamsDialog(TIOParamsDialog dialog);
const TIOParamsDialog &IOParamsDialog();

// What the dialog's pages edit, without the window: the colour choices of a page with the colour
// depth each stands for, and the fields a confirmed page writes.
struct TIOColorChoice
{
    QString Caption;
    int BitsPerSample;
    int SamplesPerPixel;
};
// The colour choices of the GIF ("2" to "256" colours), BMP, PCX and PNG pages; none for others.
const std::vector<TIOColorChoice> &IOColorChoices(uint16_t page);
// The choice the parameters stand at: the first with their depth; -1 when none has it.
int IOColorChoiceIndex(uint16_t page, const TIOParamsVals &params);
// The pages that Pages asks for: All gives every page the dialog has, FileType adds the page of
// params' format.
uint16_t ResolveIOPreviewsPages(uint16_t pages, const TIOParamsVals &params);
// The pages the dialog has: JPEG, GIF, BMP, PCX and PNG.
uint16_t IOPreviewsPagesBuilt();
// Copies into params what the confirmed page edited in edited: that page's fields, the colour depth
// and the format number.
void ApplyIOParamsPage(uint16_t page, const TIOParamsVals &edited, TIOParamsVals &params);
