/*
 * Connects the run lists to the editor frames: it finds frames, opens and closes them, runs the
 * file chooser and moves the ownership of a sample between a frame and a list. TakeOwnership on
 * the frame carries that exchange: ShareFrameObject takes the object from the frame, HandBack
 * returns it, and OpenEditor leaves it with the caller from the start.
 */
#include "servicetest/editors/ContainerRunListFrames.h"

#include "core/DataLocation.h"
#include "platform/ui/WinConst.h"
#include "sample/SampleBase.h"
#include "storage/CoordSubset.h"
#include "storage/FileSubsystem.h"
#include "ui/Container.h"
#include "ui/ContainerFrames.h"
#include "ui/FileSelector.h"
#include "ui/FileSelectorPreset.h"
#include "ui/FrameServices.h"

CContainer* CContainerRunListFrames::FindOpenFrame(const CFileSpec& file)
{
    return file.IsEmpty() ? nullptr : GetFrameServices().FindOpenFrame(file);
}

CFileSpec CContainerRunListFrames::GetFrameFile(CContainer* pFrame)
{
    const CCoordSubset* pObject = pFrame ? pFrame->GetObject() : nullptr;
    return pObject ? pObject->GetFileSpec() : CFileSpec();
}

bool CContainerRunListFrames::ShowsObject(CContainer* pFrame, const CSampleBase* pObject)
{
    return pFrame && pObject && pFrame->GetObject() == pObject;
}

std::shared_ptr<CSampleBase> CContainerRunListFrames::ShareFrameObject(CContainer* pFrame)
{
    // The type is tested before anything changes hands: were the cast at the end to fail, the
    // handle would delete an object the frame still shows.
    if (!pFrame || !pFrame->OwnsObject() || !dynamic_cast<CSampleBase*>(pFrame->GetObject()))
        return nullptr;
    // A handle the frame already has must be reused; a second shared_ptr built on the raw pointer
    // would delete the object twice. Only a frame without one gets a new handle.
    std::shared_ptr<CCoordSubset> pHandle = pFrame->GetOwningHandle();
    if (!pHandle)
        pHandle.reset(pFrame->GetObject());
    // From here the handle owns the object, so the frame must give up its claim or both would
    // delete it.
    pFrame->TakeOwnership(false, nullptr);
    return std::dynamic_pointer_cast<CSampleBase>(pHandle);
}

void CContainerRunListFrames::HandBack(CContainer* pFrame, std::shared_ptr<CSampleBase> pObject)
{
    if (pFrame && pObject && pFrame->GetObject() == pObject.get())
        pFrame->TakeOwnership(true, std::static_pointer_cast<CCoordSubset>(std::move(pObject)));
}

CContainer* CContainerRunListFrames::OpenEditor(CSampleBase& object)
{
    CContainer* pFrame = OpenEditorFrame(object);
    // The object came by reference and stays the caller's, so the frame must not delete it when it
    // closes.
    if (pFrame)
        pFrame->TakeOwnership(false, nullptr);
    return pFrame;
}

void CContainerRunListFrames::BringToFront(CContainer* pFrame)
{
    if (pFrame && ::IsWindow(pFrame->GetSafeHwnd()))
        pFrame->BringWindowToTop();
}

bool CContainerRunListFrames::CloseFrame(CContainer* pFrame)
{
    if (!pFrame)
        return true;
    // The window handle is read first because closing may destroy the frame; after the message
    // only the handle is used, not pFrame.
    const HWND hWnd = pFrame->GetSafeHwnd();
    if (!::IsWindow(hWnd))
        return true;
    pFrame->SendMessage(WM_CLOSE, 0, 0);
    return !::IsWindow(hWnd);
}

bool CContainerRunListFrames::ChooseFiles(const SRunListChoice& choice, std::vector<CFileSpec>& chosen)
{
    const SFileSelectorPreset* pPreset = GetFileSelectorPreset(static_cast<LONG>(choice.nPreset));
    if (!pPreset)
        return false;
    // The title, mask and flag are set on a copy, so the shared preset stays unchanged for its
    // next user.
    SFileSelectorPreset preset = *pPreset;
    preset.m_strTitle = CStr(choice.nCaptionId);
    preset.m_strFileMask = choice.strMask;
    preset.SetFlag(kMultipleFiles, choice.bSeveral);
    CFileSubsystem* pFiles = GetFileSubsystem();
    CDataLocation* pLocation = pFiles ? pFiles->GetSamplesLocation() : nullptr;
    CFileSelector selector(&preset, choice.start, pLocation, static_cast<LONG>(choice.nAcceptedStatus),
                           choice.strExtraText);
    if (selector.DoModal() != 1)
        return false;
    for (const CStr& path : selector.GetSelectedFiles())
        chosen.emplace_back(path);
    return !chosen.empty();
}

void InstallContainerRunListFrames()
{
    // The registered pointer must outlive this call, hence the static instance.
    static CContainerRunListFrames s_Frames;
    SetRunListFrames(&s_Frames);
}
