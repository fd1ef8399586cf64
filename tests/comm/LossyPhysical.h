#pragma once
// A lossy in-process medium for the data link tests: two ends, neither
// reliable, compression on, so the link's CRC, acknowledgement, resend and
// compression paths run. From a seed it drops, duplicates, delays and
// corrupts frames. Time is the virtual clock's: a frame takes 1 ms to
// send; it arrives 1 ms later, or up to 8 ms later when delayed (never so
// late that 31 newer frames could overtake it, which no serial line does).
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "VirtualClock.h"
#include "comm/CommPhysical.h"

struct SLossOptions {
    double drop = 0;
    double corrupt = 0;
    double duplicate = 0;
    double delay = 0;
    std::uint32_t seed = 1;
};

class CLossyMedium;

class CLossyPhysical : public CCommPhysical {
public:
    CLossyPhysical(CLossyMedium& medium, int nEnd) : m_Medium(medium), m_nEnd(nEnd) {}

    void SendFrame(const BYTE* pLink, std::size_t nLink, const BYTE* pUpper, std::size_t nUpper, const BYTE* pData,
                   std::size_t nData) override;
    void AbortSend() override;
    // A reliable end: no CRC, no acknowledgements, no compression (as TCP
    // and the in-process pair answer).
    bool IsReliable() const override { return bReliable; }
    bool IsCompressionOff() const override { return bReliable; }

    bool bReliable = false;
    // Every frame this end sent, as sent (kept only while bKeepSent holds:
    // a test that never reads them spares the copies).
    std::vector<std::vector<BYTE>> sent;
    bool bKeepSent = true;
    int nAborts = 0;

private:
    friend class CLossyMedium;
    CLossyMedium& m_Medium;
    int m_nEnd;
};

class CLossyMedium {
public:
    explicit CLossyMedium(SLossOptions options = {})
        : m_Options(options)
        , m_Random(options.seed)
        , m_End{CLossyPhysical(*this, 0), CLossyPhysical(*this, 1)}
    {
    }

    CLossyPhysical& End(int n) { return m_End[n]; }
    void SetReliable(bool bReliable)
    {
        m_End[0].bReliable = bReliable;
        m_End[1].bReliable = bReliable;
    }
    // Drops the next frame that end sends.
    void DropNext(int nEnd) { m_bDropNext[nEnd] = true; }
    void SetOptions(const SLossOptions& options) { m_Options = options; }

    // Sends the frame made of the three pieces from that end.
    void Send(int nEnd, const BYTE* pLink, std::size_t nLink, const BYTE* pUpper, std::size_t nUpper,
              const BYTE* pData, std::size_t nData)
    {
        const int nFrame = NewFrame();
        std::vector<BYTE>& frame = m_Frames[static_cast<std::size_t>(nFrame)];
        frame.resize(nLink + nUpper + nData);
        if (nLink != 0)
            std::memcpy(frame.data(), pLink, nLink);
        if (nUpper != 0)
            std::memcpy(frame.data() + nLink, pUpper, nUpper);
        if (nData != 0)
            std::memcpy(frame.data() + nLink + nUpper, pData, nData);
        if (m_End[nEnd].bKeepSent)
            m_End[nEnd].sent.push_back(frame);
        const std::uint64_t now = CVirtualClock::Now();
        m_Events.push_back({now + 1, nEnd, true, -1, ++m_nSendId});
        m_Pending[nEnd] = m_nSendId;
        if (m_bDropNext[nEnd]) {
            m_bDropNext[nEnd] = false;
            m_FreeFrames.push_back(nFrame);
            return;
        }
        if (Chance(m_Options.drop)) {
            m_FreeFrames.push_back(nFrame);
            return;
        }
        if (Chance(m_Options.corrupt)) {
            std::uniform_int_distribution<std::size_t> at(0, frame.size() - 1);
            std::uniform_int_distribution<int> flip(1, 255);
            frame[at(m_Random)] ^= static_cast<BYTE>(flip(m_Random));
        }
        std::uint64_t due = now + 2;
        if (Chance(m_Options.delay)) {
            std::uniform_int_distribution<int> extra(1, 7);
            due += static_cast<std::uint64_t>(extra(m_Random));
        }
        m_Events.push_back({due, 1 - nEnd, false, nFrame, 0});
        if (Chance(m_Options.duplicate)) {
            const int nCopy = NewFrame();
            // (NewFrame may have moved the table: no reference taken before.)
            m_Frames[static_cast<std::size_t>(nCopy)] = m_Frames[static_cast<std::size_t>(nFrame)];
            m_Events.push_back({due + 1, 1 - nEnd, false, nCopy, 0});
        }
    }

    void Abort(int nEnd) { m_Pending[nEnd] = 0; }

    // Runs every event that is due, in order of due time; true when one ran.
    bool RunDue()
    {
        bool bAny = false;
        for (;;) {
            std::size_t best = m_Events.size();
            for (std::size_t i = 0; i < m_Events.size(); ++i)
                if (m_Events[i].due <= CVirtualClock::Now() &&
                    (best == m_Events.size() || m_Events[i].due < m_Events[best].due))
                    best = i;
            if (best == m_Events.size())
                return bAny;
            const SEvent event = m_Events[best];
            m_Events.erase(m_Events.begin() + static_cast<std::ptrdiff_t>(best));
            bAny = true;
            CLossyPhysical& end = m_End[event.nEnd];
            if (event.bSentNote) {
                if (m_Pending[event.nEnd] == event.nSendId) {
                    m_Pending[event.nEnd] = 0;
                    end.NotifyFrameSent();
                }
                continue;
            }
            m_FreeFrames.push_back(event.nFrame);
            BYTE* pSlot = end.GetWriteSlot();
            if (pSlot == nullptr) {
                ++nRingFull;
                continue;
            }
            // Copied out before the link hears of it: what it sends in
            // answer may take the same frame buffer.
            const std::vector<BYTE>& frame = m_Frames[static_cast<std::size_t>(event.nFrame)];
            const std::size_t nLength = frame.size();
            if (nLength != 0)
                std::memcpy(pSlot, frame.data(), nLength);
            end.CommitWriteSlot(nLength);
        }
    }

    // Runs events and timers until done() holds, nothing is left to do
    // within nIdleLimit ms of virtual time, or nMaxTime ms have passed;
    // true when done() held.
    template <class Done>
    bool Run(Done done, std::uint64_t nIdleLimit = 60000, std::uint64_t nMaxTime = 3600000)
    {
        const std::uint64_t end = CVirtualClock::Now() + nMaxTime;
        for (;;) {
            if (CVirtualClock::Now() > end)
                return done();
            if (done())
                return true;
            if (RunDue())
                continue;
            std::uint64_t next = UINT64_MAX;
            for (const SEvent& e : m_Events)
                next = std::min(next, e.due);
            const CTimeOneShot* pTimer = GetFirstPendingTimer();
            if (pTimer != nullptr)
                next = std::min(next, pTimer->GetDueTick());
            if (next == UINT64_MAX || next > CVirtualClock::Now() + nIdleLimit)
                return done();
            if (next > CVirtualClock::Now())
                CVirtualClock::Advance(next - CVirtualClock::Now());
            else
                TimeOneShotTick();
        }
    }

    int nRingFull = 0;

private:
    // Plain values, so that taking one out of the middle is a plain move;
    // the bytes of a frame on its way lie in m_Frames[nFrame].
    struct SEvent {
        std::uint64_t due;
        int nEnd;
        bool bSentNote;
        int nFrame;
        std::uint64_t nSendId;
    };
    // A frame buffer not in use (its storage kept from the frame before: a
    // long run sends hundreds of thousands of frames).
    int NewFrame()
    {
        if (m_FreeFrames.empty()) {
            m_Frames.emplace_back();
            return static_cast<int>(m_Frames.size() - 1);
        }
        const int nFrame = m_FreeFrames.back();
        m_FreeFrames.pop_back();
        return nFrame;
    }
    bool Chance(double p)
    {
        if (p <= 0)
            return false;
        return std::uniform_real_distribution<double>(0, 1)(m_Random) < p;
    }

    SLossOptions m_Options;
    std::mt19937 m_Random;
    CLossyPhysical m_End[2];
    std::vector<SEvent> m_Events;
    std::vector<std::vector<BYTE>> m_Frames;
    std::vector<int> m_FreeFrames;
    std::uint64_t m_Pending[2] = {0, 0};
    std::uint64_t m_nSendId = 0;
    bool m_bDropNext[2] = {false, false};
};

inline void CLossyPhysical::SendFrame(const BYTE* pLink, std::size_t nLink, const BYTE* pUpper, std::size_t nUpper,
                                      const BYTE* pData, std::size_t nData)
{
    m_Medium.Send(m_nEnd, pLink, nLink, pUpper, nUpper, pData, nData);
}

inline void CLossyPhysical::AbortSend()
{
    ++nAborts;
    m_Medium.Abort(m_nEnd);
}
