#pragma once
// The reader of the TCP frame stream: each frame is preceded by its length
//
//   offset  width              field
//   0       uint16 LE          total length in bytes, these two included
//   2       total - 2 bytes    the frame content
//
// and goes whole into a slot of the physical layer's receive ring. A length
// word below 2 or above 1038 (more than a slot holds) is no frame: the
// stream cannot be trusted any more. While the ring is full the reader takes
// nothing more from the stream, so the bytes wait where they are.
#include <cstddef>
#include <functional>

#include "comm/CommPhysical.h"
#include "platform/Types.h"

class CTcpFrameReader {
public:
    static constexpr WORD kMinLength = 2;
    static constexpr WORD kMaxLength = CCommPhysical::kMaxFrame + 2;

    enum EResult {
        READ_DRAINED,     // every available byte was taken
        READ_RING_FULL,   // stopped: no free slot for the next frame
        READ_BAD_LENGTH,  // a length word out of range
    };

    // The stream: how many bytes wait, and a read of at most n of them.
    using Available = std::function<std::size_t()>;
    using Read = std::function<std::size_t(BYTE*, std::size_t)>;

    // Takes bytes while some are available, committing each complete frame
    // to the ring (which tells the ring's handler at once). bStop is asked
    // before each step: true ends the reading.
    EResult Pump(CCommPhysical& ring, const Available& available, const Read& read,
                 const std::function<bool()>& bStop = {});
    // Forgets a frame half read (a new connection starts afresh).
    void Reset(CCommPhysical& ring);

    WORD GetExpected() const { return m_uiExpected; }
    WORD GetReceived() const { return m_uiReceived; }

private:
    BYTE m_Length[2] = {0, 0};
    WORD m_uiExpected = 0;    // the frame's length word, once read
    WORD m_uiReceived = 0;    // bytes of the frame read, length word included
    BYTE* m_pSlot = nullptr;
};
