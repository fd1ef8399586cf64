#pragma once
// CContainerRunListFrames: the run lists' view of the file frames, over
// CContainer, the main frame's list of open frames (through the frame
// services) and the file chooser. The service tests' editors install it at
// start-up (InstallServiceTestEditors).
#include "servicetest/RunListFrames.h"

class CContainerRunListFrames : public CRunListFrames {
public:
    CContainer* FindOpenFrame(const CFileSpec& file) override;
    CFileSpec GetFrameFile(CContainer* pFrame) override;
    bool ShowsObject(CContainer* pFrame, const CSampleBase* pObject) override;
    // A frame that owns its object hands it over as a shared handle (the
    // one it was given, if any); a frame that does not own it shares
    // nothing.
    std::shared_ptr<CSampleBase> ShareFrameObject(CContainer* pFrame) override;
    void HandBack(CContainer* pFrame, std::shared_ptr<CSampleBase> pObject) override;
    CContainer* OpenEditor(CSampleBase& object) override;
    void BringToFront(CContainer* pFrame) override;
    // The frame's close flow runs at once; false when the frame stayed.
    bool CloseFrame(CContainer* pFrame) override;
    bool ChooseFiles(const SRunListChoice& choice, std::vector<CFileSpec>& chosen) override;
};

void InstallContainerRunListFrames();
