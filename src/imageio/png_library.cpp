#include "imageio/png_library.h"

#include "imageio/io_stream.h"

#include <QIODevice>

namespace {

TPngStreamContext &ContextOf(png_structp png)
{
    return *static_cast<TPngStreamContext *>(png_get_io_ptr(png));
}

void ReadData(png_structp png, png_bytep data, size_t length)
{
    const qint64 got = ContextOf(png).Stream->read(reinterpret_cast<char *>(data), qint64(length));
    // The library would go on with whatever its buffer held; a file that ends early is damaged.
    if (got != qint64(length))
        png_error(png, "Read Error");
}

void WriteData(png_structp png, png_bytep data, size_t length)
{
    TPngStreamContext &context = ContextOf(png);
    SafeStreamWrite(*context.Stream, *context.Aborting, data, int64_t(length));
}

void Flush(png_structp) {}

void IgnoreWarning(png_structp, png_const_charp) {}

[[noreturn]] void ReadError(png_structp png, png_const_charp)
{
    auto *aborting = static_cast<bool *>(png_get_error_ptr(png));
    if (aborting)
        *aborting = true;
    png_longjmp(png, 1);
}

[[noreturn]] void WriteError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

} // namespace

TPngReader::TPngReader(TPngStreamContext &context)
{
    Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, context.Aborting, ReadError, IgnoreWarning);
    if (Png)
        Info = png_create_info_struct(Png);
    if (Png && Info) {
        png_set_read_fn(Png, &context, ReadData);
        // The library's own limits: no side larger than a picture the program takes could have,
        // no profile blown up beyond 8 MiB, no endless run of ancillary chunks.
        png_set_user_limits(Png, 1u << 28, 1u << 28);
        png_set_chunk_malloc_max(Png, 8u << 20);
        png_set_chunk_cache_max(Png, 1000);
        // The library reads a chunk past that size limit with only a warning, and these it takes
        // into a buffer of the length the chunk declares, before reading a byte of it: a text chunk
        // of 1.4 GB at the end of a 200-byte file made room for all of it. Nothing here uses
        // them, so they are passed over in small pieces instead.
        static const png_byte unused[] = "tEXt\0zTXt\0iTXt\0sPLT\0pCAL\0sCAL\0eXIf";
        png_set_keep_unknown_chunks(Png, PNG_HANDLE_CHUNK_NEVER, unused, int(sizeof unused / 5));
    }
}

TPngReader::~TPngReader()
{
    if (Png)
        png_destroy_read_struct(&Png, Info ? &Info : nullptr, nullptr);
}

TPngWriter::TPngWriter(TPngStreamContext &context)
{
    Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, WriteError, IgnoreWarning);
    if (Png)
        Info = png_create_info_struct(Png);
    if (Png && Info)
        png_set_write_fn(Png, &context, WriteData, Flush);
}

TPngWriter::~TPngWriter()
{
    if (Png)
        png_destroy_write_struct(&Png, Info ? &Info : nullptr);
}
