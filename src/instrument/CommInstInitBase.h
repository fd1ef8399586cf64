#pragma once
// What the start-up handshake needs of the unit's set-up object: texts for
// the progress dialog, messages posted with the unit's name, the firmware
// question's string and the outcome.
#include "core/Str.h"
#include "platform/Types.h"

class CCommInstInitBase {
public:
    virtual ~CCommInstInitBase() = default;

    virtual CStr GetUnitName() const = 0;
    // The unit has started (true) or failed (false).
    virtual void OnStartupDone(bool bStarted) = 0;
    // Posts the message string with the unit's name.
    virtual void PostUnitMessage(UINT nStringId) = 0;
    // The string of the firmware question for the reported firmware text and
    // the file's version record.
    virtual UINT GetFirmwareQuestionId(const CStr& reported, const CStr& fileVersion) = 0;
    // The link's time-outs piled up; true stops the link.
    virtual bool OnLinkTimeout(unsigned nRetryCount) = 0;
    virtual void ShowIdentityText(const CStr& text) = 0;
    virtual void ShowFirmwareText(const CStr& text) = 0;
    virtual void ShowProgressText(UINT nStringId) = 0;
    // The progress dialog's window, or null.
    virtual void* GetDialogWindow() = 0;
    virtual void CloseStartupDialog() = 0;
};
