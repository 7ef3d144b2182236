// GIF files: any bytes must read without harm, as the first frame and as a later one, with and
// without pixels. A frame that reads must come back pixel for pixel when written and read again,
// and its mask and parameters must describe the bitmap that was filled.

#include "fuzz_check.h"

#include "image/px_bitmap.h"
#include "image/px_mask.h"
#include "imageio/gif_codec.h"
#include "imageio/io_codec.h"
#include "imageio/io_params.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

// Writing and reading again costs far more per pixel than reading.
constexpr int64_t MaxRoundTripPixels = int64_t(1) << 14;

struct TRead
{
    bool Aborting = false;
    int ImageCount = 0;
    TIOParamsVals Params;
    std::unique_ptr<TPxMask> Mask;
};

void Read(const QByteArray &bytes, int frame, bool paramsOnly, bool native, TPxBitmap &bitmap, TRead &read)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    read.Params.GIFImageIndex = frame;
    read.Params.NativePixelFormat = native;
    TIOProgressRecord progress;
    progress.Aborting = &read.Aborting;
    DecodeGifStream(buffer, &bitmap, read.ImageCount, false, read.Mask, paramsOnly, progress, read.Params);
    FUZZ_CHECK(read.ImageCount >= 0);
    if (!read.Aborting)
        FUZZ_CHECK(read.Params.GIFImageCount == read.ImageCount);
}

// The frame counter walks the blocks as the reader does, from a file.
int FramesCountedFromFile(const QByteArray &bytes)
{
    static QTemporaryDir folder(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                    ? QStringLiteral("/dev/shm/quillora-fuzz-XXXXXX")
                                    : QDir::tempPath() + QStringLiteral("/quillora-fuzz-XXXXXX"));
    FUZZ_CHECK(folder.isValid());
    const QString fileName = folder.filePath(QStringLiteral("fuzz.gif"));
    QFile file(fileName);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(bytes) == bytes.size());
    file.close();
    return GifFileFrameCount(fileName);
}

bool SamePixels(TPxBitmap &a, TPxBitmap &b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (!(a.GetRgbPixel(x, y) == b.GetRgbPixel(x, y)))
                return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    InitializeImageIO();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    TPxBitmap untouched;
    TRead header;
    Read(bytes, 0, true, false, untouched, header);
    FUZZ_CHECK(untouched.Width() == 0 && !header.Mask);
    if (!header.Aborting)
        FUZZ_CHECK(FramesCountedFromFile(bytes) == header.ImageCount);
    if (header.Aborting || header.ImageCount == 0)
        return 0;

    // The last frame too, when there is more than one; native reads give palette images.
    const int frames[] = {0, header.ImageCount - 1};
    for (const int frame : frames) {
        TRead size;
        Read(bytes, frame, true, false, untouched, size);
        // Frames of any declared size are decoded: one made room for beyond what its bytes could
        // fill fails the run (-rss_limit_mb=512).
        if (size.Aborting)
            continue;
        for (const bool native : {false, true}) {
            TPxBitmap bitmap;
            bitmap.SetLocation(TPxLocation::pxMemory);
            TRead read;
            Read(bytes, frame, false, native, bitmap, read);
            FUZZ_CHECK(read.ImageCount == header.ImageCount || read.Aborting);
            if (read.Aborting)
                continue;
            FUZZ_CHECK(bitmap.Width() == read.Params.Width && bitmap.Height() == read.Params.Height);
            FUZZ_CHECK(read.Mask && read.Mask->Width() == bitmap.Width() &&
                       read.Mask->Height() == bitmap.Height());
            FUZZ_CHECK(read.Params.BitsPerSample >= 1 && read.Params.BitsPerSample <= 8);
            FUZZ_CHECK(read.Params.ColorMapCount == 1 << read.Params.BitsPerSample);

            if (int64_t(bitmap.Width()) * bitmap.Height() > MaxRoundTripPixels)
                continue;
            // At most 256 colours: written with 8 bits they come back exactly.
            TIOParamsVals params;
            params.BitsPerSample = 8;
            params.GIFInterlaced = read.Params.GIFInterlaced;
            bool aborting = false;
            TIOProgressRecord progress;
            progress.Aborting = &aborting;
            QBuffer written;
            written.open(QIODevice::WriteOnly);
            EncodeGifStream(written, bitmap, params, progress);
            FUZZ_CHECK(!aborting);
            TPxBitmap again;
            again.SetLocation(TPxLocation::pxMemory);
            TRead back;
            Read(written.data(), 0, false, false, again, back);
            FUZZ_CHECK(!back.Aborting && back.ImageCount == 1);
            FUZZ_CHECK(SamePixels(bitmap, again));
        }
        if (header.ImageCount == 1)
            break;
    }
    return 0;
}
