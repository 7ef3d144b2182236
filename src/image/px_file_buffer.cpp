/*
 * Stores a large image's pixels in a temporary file. Map hands out a private, zero-initialised
 * copy of a byte range, loading it from the file only when read access is requested, and keeps the
 * copy in FViews. Release and ReleaseAll take copies out of that list and write back only those
 * mapped with write access. Close discards all copies unwritten before deleting the file.
 */
#include "image/px_file_buffer.h"

#include <QDir>
#include <QTemporaryFile>

#include <algorithm>
#include <stdexcept>

TPxFileBuffer::TPxFileBuffer() = default;

TPxFileBuffer::~TPxFileBuffer()
{
    Close();
}

bool TPxFileBuffer::AllocateFile(int64_t size)
{
    // Reallocating first drops the previous file and every copy mapped from it.
    Close();
    if (size <= 0)
        return false;
    auto file =
        std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/quillora_px_XXXXXX.tmp"));
    if (!file->open())
        return false;
    // resize() leaves the new bytes reading as zeros, so fresh pixels start black.
    if (!file->resize(size))
        return false;
    FFile = std::move(file);
    FSize = size;
    return true;
}

bool TPxFileBuffer::IsOpen() const
{
    return FFile != nullptr;
}

uint8_t *TPxFileBuffer::Map(int64_t offset, int64_t size, uint8_t access)
{
    if (!FFile || offset < 0 || size < 0 || offset + size > FSize)
        throw std::runtime_error("Image row outside its temporary file");
    auto view = std::make_unique<TView>();
    view->Offset = offset;
    view->Access = access;
    // At least one byte is kept, so even an empty mapping has its own pointer, which Release uses
    // to find it.
    view->Data.assign(size_t(std::max<int64_t>(size, 1)), 0);
    // Write-only copies skip the read and start as zeros.
    if ((access & paRead) && size > 0) {
        if (!FFile->seek(offset) || FFile->read(reinterpret_cast<char *>(view->Data.data()), size) != size)
            throw std::runtime_error("Cannot read the image's temporary file");
    }
    uint8_t *result = view->Data.data();
    FViews.push_back(std::move(view));
    return result;
}

void TPxFileBuffer::WriteBack(const TView &view)
{
    if (!(view.Access & paWrite) || !FFile)
        return;
    // The write is limited to the bytes that still lie inside the file.
    const int64_t size = std::min<int64_t>(int64_t(view.Data.size()), FSize - view.Offset);
    if (size <= 0)
        return;
    if (!FFile->seek(view.Offset) ||
        FFile->write(reinterpret_cast<const char *>(view.Data.data()), size) != size)
        throw std::runtime_error("Cannot write the image's temporary file");
    ++FWriteBacks;
}

void TPxFileBuffer::Release(uint8_t *view)
{
    auto it =
        std::find_if(FViews.begin(), FViews.end(), [view](const auto &v) { return v->Data.data() == view; });
    // An unknown pointer is ignored.
    if (it == FViews.end())
        return;
    // The view is taken out of the list before writing, so it is already gone if the write throws.
    std::unique_ptr<TView> held = std::move(*it);
    FViews.erase(it);
    WriteBack(*held);
}

void TPxFileBuffer::ReleaseAll()
{
    std::vector<std::unique_ptr<TView>> views;
    // The list is emptied first; if one write throws, the views not yet written are dropped with
    // the local vector.
    views.swap(FViews);
    for (const auto &v : views)
        WriteBack(*v);
}

void TPxFileBuffer::CopyFrom(TPxFileBuffer &source, int64_t count)
{
    if (!FFile || !source.FFile)
        return;
    // Limited to the smaller file as well, so neither file's size is exceeded.
    count = std::min({count, FSize, source.FSize});
    std::vector<char> chunk(1 << 20);
    int64_t done = 0;
    if (!source.FFile->seek(0) || !FFile->seek(0))
        throw std::runtime_error("Cannot copy the image's temporary file");
    while (done < count) {
        const int64_t n = std::min<int64_t>(int64_t(chunk.size()), count - done);
        if (source.FFile->read(chunk.data(), n) != n || FFile->write(chunk.data(), n) != n)
            throw std::runtime_error("Cannot copy the image's temporary file");
        done += n;
    }
}

void TPxFileBuffer::Close()
{
    // The file is deleted, so mapped copies are dropped rather than written back.
    FViews.clear();
    FFile.reset(); // QTemporaryFile removes the file
    FSize = 0;
}
