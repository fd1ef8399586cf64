#pragma once
// The sample's report services as a test sets them: each answer that the
// test gives a function for comes from it; every other one from the
// services given as next (those installed when the test began), or the
// defaults without them. The test installs it (SetSampleReportServices) and
// removes it again.
#include <functional>
#include <optional>

#include "sample/SampleReportServices.h"

namespace halden::test {

class CTestSampleReportServices : public CSampleReportServices {
public:
    using Output = std::function<void(void* pParent, CReportModel& model, const CReportDest& dest,
                                      const CFileSpec& sampleFile)>;

    Output output;
    std::function<bool(CWnd* pParent, const CFileSpec& target)> thicknessCurve;
    std::function<CCoordSubset*()> activeObject;
    std::function<bool(CWnd* pParent, CGasAdsSample& sample)> interactiveForm;
    std::optional<WORD> reportableMask;
    CSampleReportServices* pNext = nullptr;

    bool OutputReportModel(void* pParent, CReportModel& model, const CReportDest& dest,
                           const CFileSpec& sampleFile) override
    {
        if (!output)
            return Next().OutputReportModel(pParent, model, dest, sampleFile);
        output(pParent, model, dest, sampleFile);
        return true;
    }
    bool ExportThicknessCurve(CWnd* pParent, const CFileSpec& target) override
    {
        return thicknessCurve ? thicknessCurve(pParent, target) : Next().ExportThicknessCurve(pParent, target);
    }
    CCoordSubset* GetActiveObject() override { return activeObject ? activeObject() : Next().GetActiveObject(); }
    bool OpenInteractiveForm(CWnd* pParent, CGasAdsSample& sample) override
    {
        return interactiveForm ? interactiveForm(pParent, sample) : Next().OpenInteractiveForm(pParent, sample);
    }
    CZVIEditor* OpenInteractiveEntry(CContainer* pFrame, CGasAdsSample& sample, int nEntry) override
    {
        return Next().OpenInteractiveEntry(pFrame, sample, nEntry);
    }
    WORD GetReportableStatusMask() const override
    {
        return reportableMask ? *reportableMask : Next().GetReportableStatusMask();
    }

private:
    CSampleReportServices& Next() const { return pNext != nullptr ? *pNext : m_defaults; }
    mutable CSampleReportServices m_defaults;
};

} // namespace halden::test
