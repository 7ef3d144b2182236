#pragma once

#include "imageio/io_codec.h"

// The formats the program only loads (TIFF, icons, cursors, Targa, PBM/PGM/PPM, WBMP) are read by
// Qt's image readers; this is their reader in the shape of a codec.
bool QtReadsFormat(int fileType);
void QtImageRead(int fileType, QIODevice &Stream, TPxBitmap &Bitmap, TIOParamsVals &Params,
                 TIOProgressRecord &Progress, TIOReadContext &Context);
