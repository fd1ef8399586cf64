/*
 * Records what a start-up reports: callbacks with something to keep store it in public members
 * that a test reads afterwards, and the remaining overrides do nothing or return a fixed answer.
 */
#pragma once
// The unit set-up's side of the start-up handshake, recording what it is
// told, and a plain unit configuration.
#include <vector>

#include "instrument/InstInitStartup.h"

class CStartupOwner : public CCommInstInitBase {
public:
    std::vector<UINT> posted;
    std::vector<int> done;   // 1 started, 0 failed
    // Each call overwrites these texts, so only the last one remains, while the two vectors keep
    // their calls in order.
    CStr identity, firmware;
    CStr GetUnitName() const override { return CStr(u"Demo 1"); }
    void OnStartupDone(bool b) override { done.push_back(b ? 1 : 0); }
    void PostUnitMessage(UINT n) override { posted.push_back(n); }
    UINT GetFirmwareQuestionId(const CStr&, const CStr&) override { return CInstInitStartup::IDS_FIRMWARE_QUESTION; }
    bool OnLinkTimeout(unsigned) override { return false; }
    void ShowIdentityText(const CStr& t) override { identity = t; }
    void ShowFirmwareText(const CStr& t) override { firmware = t; }
    void ShowProgressText(UINT) override {}
    void* GetDialogWindow() override { return nullptr; }
    void CloseStartupDialog() override {}
};

class CStartupConfig : public CInstConfigBase {
public:
    CStartupConfig() : CInstConfigBase(1, CStr(), CStr(u"Unit %d")) {}
};
