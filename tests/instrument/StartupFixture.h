/*
 * Lets start-up code run without a dialog or a user. The set-up object logs the messages, progress
 * texts and results it is handed, and the start-up object answers the firmware question from a
 * flag and counts how often it was asked. The firmware builder makes images whose version record
 * is found through a field near their start.
 */
#pragma once
// What the start-up tests share: a recording set-up object, a unit
// configuration with a serial, a handshake whose firmware question answers
// as told, and firmware files with their version record in place.
#include <algorithm>
#include <cstring>
#include <vector>

#include "instrument/InstInitStartup.h"
#include "instrument/WireBytes.h"

namespace startuptest {

class COwner : public CCommInstInitBase {
public:
    std::vector<UINT> posted;
    std::vector<UINT> progress;
    std::vector<int> done;   // 1 started, 0 failed
    CStr identity, firmware;
    CStr GetUnitName() const override { return CStr(u"Unit 1"); }
    void OnStartupDone(bool b) override { done.push_back(b ? 1 : 0); }
    void PostUnitMessage(UINT n) override { posted.push_back(n); }
    UINT GetFirmwareQuestionId(const CStr&, const CStr&) override { return CInstInitStartup::IDS_FIRMWARE_QUESTION; }
    bool OnLinkTimeout(unsigned) override { return false; }
    void ShowIdentityText(const CStr& t) override { identity = t; }
    void ShowFirmwareText(const CStr& t) override { firmware = t; }
    void ShowProgressText(UINT n) override { progress.push_back(n); }
    void* GetDialogWindow() override { return nullptr; }
    void CloseStartupDialog() override {}
};

class CConfig : public CInstConfigBase {
public:
    CConfig() : CInstConfigBase(1, CStr(), CStr(u"Unit %d")) {}
    void Serial(const CStr& s) { SetSerial(s); }
};

class CStartup : public CInstInitStartup {
public:
    using CInstInitStartup::CInstInitStartup;
    // Set before the start-up runs; false plays a user who declines.
    bool bAnswer = true;
    int nAsked = 0;

protected:
    bool AskFirmwareQuestion(const CStr&, void*) override
    {
        ++nAsked;
        return bAnswer;
    }
};

// The field at offset 8 holds the record's offset plus kVersionBase. A record that doesn't fit is
// left out while the field still points to it. The size must be at least 12 and the version at
// most 32 characters.
inline std::vector<BYTE> FirmwareBytes(std::size_t nSize, DWORD nVersionField, const char* version)
{
    std::vector<BYTE> bytes(nSize);
    for (std::size_t i = 0; i < nSize; ++i)
        bytes[i] = static_cast<BYTE>(i * 31 + 7);
    NWire::PutU32(bytes.data() + 8, nVersionField);
    const std::size_t at = nVersionField - CInstInitStartup::kVersionBase;
    if (at + 32 <= nSize) {
        // Cleared first, so a shorter version text is followed by zeros and not by the filler
        // pattern.
        std::fill(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at) + 32, 0);
        std::copy(version, version + std::strlen(version), bytes.begin() + static_cast<long>(at));
    }
    return bytes;
}

} // namespace startuptest
