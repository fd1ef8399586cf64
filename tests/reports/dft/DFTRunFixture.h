#pragma once
// A prepared DFT run for the tests: a model library holding the N2 test
// model, data sets of that model's isotherm on samples named after their
// index, and report types configured for the model.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "DFTTestUtil.h"
#include "reports/dft/DFTModelList.h"
#include "reports/dft/DFTReportType.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportKinds.h"
#include "support/SurfaceAreaTestSupport.h"
#include "support/TestSupport.h"

namespace dfttest {

template <class T>
inline std::unique_ptr<T> NewType(WORD code)
{
    return std::make_unique<T>(nullptr, CFileSpec(), 3, *FindReportKind(code));
}

// A prepared run: data sets of isotherms of the N2 test model, sample files
// named after their index.
class DFTRunFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_program = halden::test::HomeFolder() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(m_program / "models");
        m_model = dfttest::LinearModel(80, 100, u"N2", 77.35, u"N2 slit");
        std::ofstream(m_program / "models" / "n2.df3", std::ios::binary) << dfttest::ModelBytes(m_model);
        DeleteDFTModelList(nullptr);
        CreateDFTModelList(CStr::FromUtf8(m_program.string()), nullptr);
    }
    void TearDown() override { DeleteDFTModelList(nullptr); }

    // A data set of the model's isotherm on the sample; a wrong adsorptive
    // makes its calculation fail.
    void AddSet(halden::test::CPointSample& sample, const char16_t* adsorptive = u"N2")
    {
        std::vector<double> p;
        std::vector<double> q;
        for (const SDFTPoint& point : dfttest::IsothermOf(m_model, dfttest::Areas(100))) {
            p.push_back(point.p * 760.0);
            q.push_back(point.q);
        }
        GAD* pSet = halden::test::NewAbsolutePointSet(p, q, 77.35, &sample);
        pSet->SetAdsorptive(CStr(adsorptive));
        m_sets.Append(pSet);
    }
    template <class T>
    std::unique_ptr<T> Configured(WORD code)
    {
        auto type = NewType<T>(code);
        type->m_model = m_model.id;
        type->m_regularization.SetIndex(4);
        return type;
    }

    std::filesystem::path m_program;
    dfttest::ModelFields m_model;
    halden::test::CPointSample m_first{u"/data/first.smp", u"First carbon"};
    halden::test::CPointSample m_second{u"/data/second.smp", u"Second carbon"};
    halden::test::CPointSample m_third{u"/data/third.smp", u"Third carbon"};
    GADList m_sets;
};

} // namespace dfttest
