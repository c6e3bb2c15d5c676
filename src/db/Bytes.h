#pragma once
// Internal to the db library: unaligned reads and writes in message buffers and rows.

#include <cstring>

namespace db {

template <class T>
T load(const unsigned char* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class T>
void store(unsigned char* p, T v)
{
    std::memcpy(p, &v, sizeof v);
}

} // namespace db
