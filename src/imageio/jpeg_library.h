#pragma once

// The glue between libjpeg (API 62) and our streams and exceptions. libjpeg reports a fatal error by
// calling its error manager's error exit, which must not return. Throwing a C++ exception from there
// would unwind through C frames built without unwind tables, so the error exit records the message
// code and longjmps back to the library call that failed; that caller then destroys the library
// object and raises EPxJpegException (the writer) or sets Aborting (the reader).

#include <QString>

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <stdexcept>

#include <jpeglib.h>

class QIODevice;

// A failure of the JPEG library, with the text of its message code.
class EPxJpegException : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The library's error manager with its methods replaced, a warning counter and the caller's
// Aborting flag. The jump buffer is armed by JpegGuarded around each library call.
struct TJpegErrorManager
{
    jpeg_error_mgr Pub{};
    int WarningCount = 0;
    int LastWarningCode = 0;
    bool *Aborting = nullptr;
    std::jmp_buf Jump;
};

// Fills the manager: standard tables, then our error exit, message output, formatting and reset.
jpeg_error_mgr *InitJpegErrorManager(TJpegErrorManager &manager, bool *aborting);

// The text of the message code the library last set (a code the table does not know gives the
// library's own text).
QString JpegMessageText(j_common_ptr cinfo);

// Fails a decompression, through the error exit, once the file has shown more scans than that:
// every scan of a progressive file walks the whole image, so a small hostile file of many empty
// scans would otherwise keep the reader busy for minutes.
void LimitJpegScans(j_decompress_ptr cinfo, jpeg_progress_mgr &monitor);
constexpr int MaxJpegScans = 500;

// Runs one call into the library. Returns false when the library failed inside it: the error exit
// has then set Aborting and jumped back here. The call must not hold objects with destructors while
// it is in the library, as the jump skips them.
template <typename TCall> bool JpegGuarded(TJpegErrorManager &manager, TCall &&call)
{
    if (setjmp(manager.Jump) != 0)
        return false;
    call();
    return true;
}

// The data source: reads the stream 65,536 bytes at a time. When the stream runs out it hands the
// library an end-of-image marker, so a truncated file ends with warnings rather than an error; when
// the stream yields nothing at all it also sets Aborting.
struct TJpegStreamSource
{
    static constexpr size_t BufferSize = 65536;

    jpeg_source_mgr Pub{};
    QIODevice *Stream = nullptr;
    bool StartOfFile = true;
    bool SuppliedEnd = false; // the stream ran out and an end-of-image marker stands in
    bool *Aborting = nullptr;
    JOCTET Buffer[BufferSize];
};

// The data destination: writes the stream 65,536 bytes at a time; a short write sets Aborting.
struct TJpegStreamDestination
{
    static constexpr size_t BufferSize = 65536;

    jpeg_destination_mgr Pub{};
    QIODevice *Stream = nullptr;
    bool *Aborting = nullptr;
    JOCTET Buffer[BufferSize];
};

void AttachJpegSource(j_decompress_ptr cinfo, TJpegStreamSource &source, QIODevice &stream, bool *aborting);
void AttachJpegDestination(j_compress_ptr cinfo, TJpegStreamDestination &destination, QIODevice &stream,
                           bool *aborting);
