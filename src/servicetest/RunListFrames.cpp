#include "servicetest/RunListFrames.h"

#include "sample/SampleBase.h"

namespace {
CRunListFrames* s_pFrames = nullptr;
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
    static CRunListFrames s_Defaults;
    return s_pFrames ? *s_pFrames : s_Defaults;
}

void SetRunListFrames(CRunListFrames* pFrames) { s_pFrames = pFrames; }

CRunListFollower::~CRunListFollower() = default;
