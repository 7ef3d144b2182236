#pragma once

#include <QByteArray>
#include <QIODevice>

#include <cstdint>

// Writes count bytes; sets aborting when the stream took fewer.
void SafeStreamWrite(QIODevice &stream, bool &aborting, const void *buffer, int64_t count);
// Reads exactly count bytes; false (and the bytes read so far in buffer) when the stream ends first.
bool ReadExactly(QIODevice &stream, void *buffer, int64_t count);
// The bytes left from the current position (0 for a stream of unknown size).
int64_t BytesLeft(const QIODevice &stream);
// Little-endian integers in and out of byte buffers.
inline uint16_t GetLE16(const uint8_t *p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t GetLE32(const uint8_t *p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline void PutLE16(uint8_t *p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void PutLE32(uint8_t *p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}
