/*
 * Builds the raw bytes that a status source takes and turns the notifications it sends back into
 * text that tests can compare. Encode gives the per-port part alone, for the source's start and
 * its updates; Reply puts the same part inside a whole zeroed reply. The recording sink's handlers
 * all end in Add, which appends the text and the item number together and then calls an optional
 * hook, so a test can detach or attach sinks in the middle of a notification.
 */
#pragma once
// What the status tests share: per-port parts built field by field, and a
// sink that writes down every notification as a short text.
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "status/PortStatus.h"
#include "status/StatusSrc.h"

namespace statustest {

using Bytes = std::vector<BYTE>;

inline Bytes Encode(const SPortStatusBlock& block)
{
    Bytes bytes(SPortStatusBlock::kSize, 0);
    block.Encode(bytes.data());
    return bytes;
}

// A whole status reply: zeros for the instrument block, then the part.
inline Bytes Reply(const SPortStatusBlock& block)
{
    Bytes bytes(SPortStatusBlock::kReplySize, 0);
    block.Encode(bytes.data() + SPortStatusBlock::kReplyOffset);
    return bytes;
}

// The %g format keeps six significant digits and drops trailing zeros, so 50.0 becomes 50. NaN is
// handled first because the library may print it with a sign or in another form.
inline std::string Num(double v)
{
    if (std::isnan(v))
        return "nan";
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

class CRecordingSink : public CStatusSnk {
public:
    using CStatusSnk::CStatusSnk;
    std::vector<std::string> items;
    std::vector<int> numbers;   // the item number of every notification (-1 for others)
    // May stay empty. It gets -1 for raw replies as well, so a hook should test for the item it
    // wants.
    std::function<void(int)> onItem;

    void OnPortSample(int p, WORD n, const CStr& f, const CStr& d, BYTE b) override
    {
        Add(p, "sample " + std::to_string(p) + " " + std::to_string(n) + " " + f.ToUtf8() + " " + d.ToUtf8() + " " +
                   std::to_string(b));
    }
    void OnPortState(int p, BYTE c, bool h, DWORD v) override
    {
        // The item number is the first number of the group plus the port, so port 2 gives 3 + 2 =
        // 5. The per-port handlers below follow the same pattern with their own bases.
        Add(3 + p, "state " + std::to_string(p) + " " + std::to_string(c) + " " + std::to_string(h) + " " +
                       std::to_string(v));
    }
    void OnActiveFlags(BYTE a, BYTE b, BYTE c) override { Add(6, "active " + Three(a, b, c)); }
    void OnPortProgress(int p, BYTE i, WORD c, WORD t) override
    {
        Add(7 + p, "progress " + std::to_string(p) + " " + std::to_string(i) + " " + std::to_string(c) + " " +
                       std::to_string(t));
    }
    void OnPortPressures(int p, BYTE v, float a, float b) override
    {
        Add(10 + p, "pressures " + std::to_string(p) + " " + std::to_string(v) + " " + Num(a) + " " + Num(b));
    }
    void OnPortQuantity(int p, BYTE v, float q) override
    {
        Add(13 + p, "quantity " + std::to_string(p) + " " + std::to_string(v) + " " + Num(q));
    }
    void OnPortSatPressure(int p, BYTE v, float q) override
    {
        Add(16 + p, "po " + std::to_string(p) + " " + std::to_string(v) + " " + Num(q));
    }
    void OnPortTime(int p, BYTE i, int m, int s) override
    {
        Add(19 + p, "time " + std::to_string(p) + " " + std::to_string(i) + " " + std::to_string(m) + ":" +
                        std::to_string(s));
    }
    void OnPortMessage(int p, BYTE i, CStr t) override
    {
        Add(22 + p, "message " + std::to_string(p) + " " + std::to_string(i) + " " + t.ToUtf8());
    }
    void OnQuorlenRequest(BYTE a, BYTE b, BYTE c) override { Add(25, "quorlen " + Three(a, b, c)); }
    void OnHeldFlags(BYTE a, BYTE b, BYTE c) override { Add(26, "held " + Three(a, b, c)); }
    void OnProgressFlags(BYTE a, BYTE b, BYTE c) override { Add(27, "inprogress " + Three(a, b, c)); }
    void OnFreeSpaceAvailable(int p, WORD a, WORD b) override
    {
        Add(28 + p, "fs " + std::to_string(p) + " " + std::to_string(a) + " " + std::to_string(b));
    }
    void OnSatPressureAvailable(int p, BYTE a, BYTE b, WORD c) override
    {
        Add(31 + p, "poavail " + std::to_string(p) + " " + std::to_string(a) + " " + std::to_string(b) + " " +
                        std::to_string(c));
    }
    void OnPointsAvailable(int p, WORD a, WORD b) override
    {
        Add(34 + p, "points " + std::to_string(p) + " " + std::to_string(a) + " " + std::to_string(b));
    }
    void OnUnitValue(float v) override { Add(37, "unit " + Num(v)); }
    void OnStatusBlock(const BYTE*, DWORD n) override { Add(-1, "block " + std::to_string(n)); }
    void OnFreeSpaceReply(const BYTE* p, DWORD n) override { Add(-1, "103 " + Head(p, n)); }
    void OnSatPressureReply(const BYTE* p, DWORD n) override { Add(-1, "104 " + Head(p, n)); }
    void OnSatPressureTableReply(const BYTE* p, DWORD n) override { Add(-1, "105 " + Head(p, n)); }
    void OnSatPressureEntryReply(const BYTE* p, DWORD n) override { Add(-1, "106 " + Head(p, n)); }
    void OnPointsReply(const BYTE* p, DWORD n) override { Add(-1, "107 " + Head(p, n)); }
    void OnPointReply(const BYTE* p, DWORD n) override { Add(-1, "108 " + Head(p, n)); }

    // Leaves the hook and the attachment as they are.
    void Clear()
    {
        items.clear();
        numbers.clear();
    }

private:
    // Digits are joined without a separator, so a flag on port 2 alone reads 001.
    static std::string Three(BYTE a, BYTE b, BYTE c)
    {
        return std::to_string(a) + std::to_string(b) + std::to_string(c);
    }
    // Reads the first byte unconditionally, so a reply must have at least one byte.
    static std::string Head(const BYTE* p, DWORD n) { return std::to_string(p[0]) + " " + std::to_string(n); }
    // Both lists grow before the hook runs, so they stay the same length, and a sink that leaves
    // at an item has still recorded that item.
    void Add(int nItem, const std::string& text)
    {
        items.push_back(text);
        numbers.push_back(nItem);
        if (onItem)
            onItem(nItem);
    }
};

} // namespace statustest
