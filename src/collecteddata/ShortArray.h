#pragma once
// ShortArray: a growable array of unsigned 16-bit values (count, capacity,
// owned storage). Resize keeps the storage and its values while the capacity
// suffices; growing beyond it, or resizing to 0, frees the storage, and new
// storage holds undefined values until the caller writes them.
#include "numerics/ArrayStorage.h"
#include "platform/Types.h"

struct ShortArray : public TArrayStorage<WORD> {
    ShortArray() = default;
    explicit ShortArray(DWORD n) : TArrayStorage(n) {}
    // Resize(0): frees the storage.
    void Clear() { Resize(0); }
    // Elements 0 to count - 1 become 0.
    void Zero() { Fill(0); }
};
