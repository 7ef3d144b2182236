#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class QTemporaryFile;

// Access to the rows of a file-backed image: read loads a mapped row from the file, write stores
// it back when it is released. Copies map source rows read-only and destination rows write-only
// so that no needless file traffic happens.
enum : uint8_t { paRead = 1, paWrite = 2, paReadWrite = 3 };

// The temporary-file store of a large image. A "mapping" is a private copy of a byte range of the
// file; it goes back to the file on release when it was mapped with write access.
class TPxFileBuffer
{
public:
    TPxFileBuffer();
    ~TPxFileBuffer();
    TPxFileBuffer(const TPxFileBuffer &) = delete;
    TPxFileBuffer &operator=(const TPxFileBuffer &) = delete;

    // Creates a zero-filled temporary file of Size bytes; false (no exception) when that fails.
    bool AllocateFile(int64_t size);
    bool IsOpen() const;
    int64_t Size() const { return FSize; }

    // Throws std::runtime_error when the file cannot be read or the range lies outside it.
    uint8_t *Map(int64_t offset, int64_t size, uint8_t access);
    // Writes the copy back when it was mapped with write access; throws on a failed write.
    void Release(uint8_t *view);
    void ReleaseAll();
    // Mapped copies stored back into the file so far; reading rows should never add to it.
    int64_t WriteBacks() const { return FWriteBacks; }
    // Copies Count bytes from the start of Source's file to the start of this one.
    void CopyFrom(TPxFileBuffer &source, int64_t count);
    // Drops every mapping and deletes the file.
    void Close();

private:
    struct TView
    {
        int64_t Offset;
        uint8_t Access;
        std::vector<uint8_t> Data;
    };
    void WriteBack(const TView &view);

    std::unique_ptr<QTemporaryFile> FFile;
    int64_t FSize = 0;
    int64_t FWriteBacks = 0;
    std::vector<std::unique_ptr<TView>> FViews;
};
