#pragma once

#include <QByteArray>

class TIOParamsVals;
struct TPxExifData;

// After a JPEG load: the IPTC records of the Photoshop APP13 marker and the EXIF block of the
// "Exif" APP1 marker, out of Params.JPEGMarkerList into Params.
void ParseJpegMetadata(TIOParamsVals &params);
// Before a JPEG save: the IPTC records (when changed) and the EXIF block (when present) back into
// the markers that the writer writes.
void BuildJpegMetadata(TIOParamsVals &params);

// The EXIF block as a TIFF structure (the APP1 data after "Exif" and two zero bytes), and back.
// Parsing never reads outside the data; what cannot be read is left out. The thumbnail is read
// when it is a JPEG image Qt can decode.
bool ParseExifTiff(const QByteArray &tiff, TIOParamsVals &params);
QByteArray BuildExifTiff(const TPxExifData &exif);
