#pragma once

// The glue between libpng 1.6 and our streams. libpng reports errors through a callback that must
// not return; an exception thrown from it would unwind through the library's C frames, so the
// callbacks longjmp back to the call that failed (PngGuarded) and the codec, after destroying the
// library structures, sets Aborting (reader) or raises EInvalidGraphic (writer).

#include <csetjmp>
#include <cstddef>

#include <png.h>

class QIODevice;

// What the stream callbacks reach through the library's I/O pointer.
struct TPngStreamContext
{
    QIODevice *Stream = nullptr;
    bool *Aborting = nullptr;
};

// The read structure and its info structure, destroyed together on every path. Created with the
// error callback that sets Aborting and the warning callback that ignores warnings; Png is null when
// the library could not create them.
struct TPngReader
{
    TPngReader(TPngStreamContext &context);
    ~TPngReader();
    TPngReader(const TPngReader &) = delete;
    TPngReader &operator=(const TPngReader &) = delete;

    png_structp Png = nullptr;
    png_infop Info = nullptr;
};

// The write structure and its info structure; the error callback only jumps back, as the writer
// turns every library error into the same exception.
struct TPngWriter
{
    TPngWriter(TPngStreamContext &context);
    ~TPngWriter();
    TPngWriter(const TPngWriter &) = delete;
    TPngWriter &operator=(const TPngWriter &) = delete;

    png_structp Png = nullptr;
    png_infop Info = nullptr;
};

// Runs calls into the library. Returns false when the library failed inside them and jumped back
// here. The call must not hold objects with destructors while it is in the library, as the jump
// skips them.
template <typename TCall> bool PngGuarded(png_structp png, TCall &&call)
{
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    call();
    return true;
}
