/*
 * Supplies inert answers to the list's window requests and holds the slot for the real
 * implementation. GetRunListFrames reads the slot at each call, so a change made by
 * SetRunListFrames is seen from the next call on, but not through a reference obtained earlier.
 */
#include "servicetest/RunListFrames.h"

#include "core/Seams.h"
#include "sample/SampleBase.h"

namespace {
CSeamSlot<CRunListFrames*> g_Frames("Run list frames", "servicetest");
} // namespace

CRunListFrames::~CRunListFrames() = default;

CContainer* CRunListFrames::FindOpenFrame(const CFileSpec&) { return nullptr; }

CFileSpec CRunListFrames::GetFrameFile(CContainer*) { return CFileSpec(); }

bool CRunListFrames::ShowsObject(CContainer*, const CSampleBase*) { return false; }

std::shared_ptr<CSampleBase> CRunListFrames::ShareFrameObject(CContainer*) { return nullptr; }

void CRunListFrames::HandBack(CContainer*, std::shared_ptr<CSampleBase>) {}

CContainer* CRunListFrames::OpenEditor(CSampleBase&) { return nullptr; }

void CRunListFrames::BringToFront(CContainer*) {}

bool CRunListFrames::CloseFrame(CContainer*) { return true; }

bool CRunListFrames::ChooseFiles(const SRunListChoice&, std::vector<CFileSpec>&) { return false; }

CRunListFrames& GetRunListFrames()
{
    // Built on first use, so callers get a valid object even before anything is installed.
    static CRunListFrames s_Defaults;
    CRunListFrames* pFrames = g_Frames.Get();
    return pFrames != nullptr ? *pFrames : s_Defaults;
}

void SetRunListFrames(CRunListFrames* pFrames) { g_Frames.Set(pFrames); }

CRunListFollower::~CRunListFollower() = default;
