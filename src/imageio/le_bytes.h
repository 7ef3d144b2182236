#pragma once

#include <cstdint>

// Little-endian numbers in file headers, read and written byte by byte so neither the host's byte
// order nor the alignment of the field matters.

inline uint16_t ReadU16(const uint8_t *p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

inline uint32_t ReadU32(const uint8_t *p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

inline int32_t ReadS32(const uint8_t *p)
{
    return int32_t(ReadU32(p));
}

inline void WriteU16(uint8_t *p, uint16_t value)
{
    p[0] = uint8_t(value);
    p[1] = uint8_t(value >> 8);
}

inline void WriteU32(uint8_t *p, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(value >> (8 * i));
}
