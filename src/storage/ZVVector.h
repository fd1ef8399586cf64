#pragma once
// Vector<T>: a growable array addressed by 16-bit indexes, with a growth
// step, a capacity and a count. Touching index i at or beyond the capacity
// grows the block: the first block holds i + 1 entries, later blocks i + step
// entries (contents kept, new entries value-initialised). Lowering the count
// keeps the block.
//
// ZVVector<T>: the persistent form, stored as u16 capacity, u16 count and
// `capacity` entry records (the unused ones as they stand in memory). T
// supplies kRecordSize and the operations WriteRecord (ostream) and
// ReadRecord (istream), each writing or reading its fields one by one.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <vector>

#include "core/BinaryIO.h"
#include "core/DataContainer.h"
#include "platform/Types.h"

template <class T>
class Vector {
public:
    static constexpr std::size_t kMaxCapacity = 0xFFFF;

    explicit Vector(WORD growBy) : m_wGrowBy(growBy) {}
    virtual ~Vector() = default;

    // Makes index i addressable (grows the block); the count is untouched.
    // False when i cannot be addressed with a 16-bit capacity.
    bool Grow(std::size_t i)
    {
        if (i < m_wCapacity)
            return true;
        if (i >= kMaxCapacity)
            return false;
        std::size_t capacity = m_Block.empty() ? i + 1 : i + m_wGrowBy;
        capacity = std::min(std::max(capacity, i + 1), kMaxCapacity);
        m_Block.resize(capacity);
        m_wCapacity = static_cast<WORD>(capacity);
        return true;
    }
    // Index i for writing: grows the block and raises the count to i + 1 when
    // it was lower. Null when i cannot be addressed.
    T* Touch(std::size_t i)
    {
        if (!Grow(i))
            return nullptr;
        if (i >= m_wCount)
            m_wCount = static_cast<WORD>(i + 1);
        return &m_Block[i];
    }
    // Makes room for `extra` entries beyond the count.
    bool Reserve(std::size_t extra)
    {
        const std::size_t needed = std::size_t(m_wCount) + extra;
        return needed == 0 || Grow(needed - 1);
    }

    WORD GetCount() const { return m_wCount; }
    WORD GetCapacity() const { return m_wCapacity; }
    WORD GetGrowBy() const { return m_wGrowBy; }
    // Entries below the count.
    T& operator[](WORD i) { return m_Block[i]; }
    const T& operator[](WORD i) const { return m_Block[i]; }

    // Inserts before `index` (at most the count); false when the block
    // cannot grow.
    bool InsertAt(WORD index, const T& value)
    {
        if (index > m_wCount || !Touch(m_wCount))
            return false;
        std::move_backward(m_Block.begin() + index, m_Block.begin() + m_wCount - 1,
                           m_Block.begin() + m_wCount);
        m_Block[index] = value;
        return true;
    }
    // Removes the entry at `index`; the freed slot at the end is zeroed.
    void RemoveAt(WORD index)
    {
        if (index >= m_wCount)
            return;
        std::move(m_Block.begin() + index + 1, m_Block.begin() + m_wCount, m_Block.begin() + index);
        --m_wCount;
        m_Block[m_wCount] = T();
    }
    // Sets the count (at most the capacity); the block stays.
    void SetCount(WORD count) { m_wCount = std::min(count, m_wCapacity); }

protected:
    WORD m_wGrowBy;
    WORD m_wCapacity = 0;
    WORD m_wCount = 0;
    std::vector<T> m_Block;   // m_wCapacity entries
};

template <class T>
class ZVVector : public Vector<T>, public CBaseDataContainer {
public:
    explicit ZVVector(WORD growBy) : Vector<T>(growBy) {}

    // Keeps the block; the count becomes 0.
    void SetDefaults() override { this->m_wCount = 0; }

    DWORD GetSize() const override
    {
        return static_cast<DWORD>(4 + T::kRecordSize * std::size_t(this->m_wCapacity));
    }

    WORD WriteData(std::ostream& os) override
    {
        if (!NBinaryIO::WriteU16(os, this->m_wCapacity) || !NBinaryIO::WriteU16(os, this->m_wCount))
            return 0;
        for (const T& entry : this->m_Block) {
            if (!entry.WriteRecord(os))
                return 0;
        }
        return os.good() ? 1 : 0;
    }

    // Reads capacity c and count n, makes room for c entries, sets the count
    // to n and reads c entries. A count above the capacity, or a capacity the
    // stream cannot hold, is refused before anything is allocated.
    WORD ReadData(std::istream& is) override
    {
        std::uint16_t capacity = 0;
        std::uint16_t count = 0;
        if (!NBinaryIO::ReadU16(is, capacity) || !NBinaryIO::ReadU16(is, count))
            return 0;
        if (count > capacity) {
            is.setstate(std::ios::failbit);
            return 0;
        }
        const std::int64_t left = NBinaryIO::RemainingBytes(is);
        if (left >= 0 && std::uint64_t(left) < std::uint64_t(T::kRecordSize) * capacity) {
            is.setstate(std::ios::failbit);
            return 0;
        }
        if (capacity > 0 && !this->Grow(capacity - 1u))
            return 0;
        this->m_wCount = count;
        for (std::size_t i = 0; i < capacity; ++i) {
            if (!this->m_Block[i].ReadRecord(is))
                return 0;
        }
        return is.fail() ? 0 : 1;
    }
};
