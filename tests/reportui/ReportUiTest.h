#pragma once
// Shared set-up of the report window tests: the window system runs
// headless, the default fonts and curve defaults start from their built-in
// values with no files, and pictures of dialogs are kept.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Logger.h"
#include "platform/ProgramFolder.h"
#include "platform/TextConv.h"
#include "platform/ui/App.h"
#include "platform/ui/Message.h"
#include "platform/ui/TestHooks.h"
#include "reports/model/CurveDefaults.h"
#include "reports/model/ReportFont.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"

class ReportUiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::EnsureWindowSystem();
        Clean();
        m_nMark = GetLogger()->GetQueue().size();
    }
    void TearDown() override
    {
        platform::PumpMessages();
        Clean();
    }
    static void Clean()
    {
        std::error_code ec;
        std::filesystem::remove_all(ProgramFile("font.dta"), ec);
        std::filesystem::remove_all(ProgramFile("curve.dta"), ec);
        ResetFontDefaults();
        ResetCurveDefaults();
    }
    static std::filesystem::path ProgramFile(const char* name)
    {
        return std::filesystem::path(platform::Utf16ToUtf8(platform::GetProgramFolder())) / name;
    }
    // The texts posted to the error log since the test began.
    std::vector<std::string> Posted() const
    {
        std::vector<std::string> texts;
        const auto& queue = GetLogger()->GetQueue();
        for (std::size_t i = m_nMark; i < queue.size(); ++i)
            texts.push_back(queue[i].ToUtf8());
        return texts;
    }
    // Saves a picture of the window (support/Screenshot.h), which must
    // hold more than a flat background; answers its path.
    static std::filesystem::path Screenshot(CWnd* wnd, const char* name)
    {
        const std::filesystem::path picture = halden::test::SaveShot(wnd, name);
        EXPECT_GT(halden::test::ShotFileSize(picture), 1000u) << name;
        return picture;
    }

private:
    std::size_t m_nMark = 0;
};
