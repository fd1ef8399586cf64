// The calibration system object of a unit: the not-calibrated notice when
// it is made.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "calibration/CalInfo.h"
#include "calibration/editors/CalSystem.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "instrument/HaldenUnit.h"
#include "instrument/InstConfigHalden.h"
#include "storage/FileManager.h"

namespace {

// The texts posted to the error log since it was made.
class CPostWatch {
public:
    // The queue length at construction is the mark, so the watch has to be made after the unit and
    // just before the object whose posts it counts.
    CPostWatch() : m_nMark(GetLogger()->GetQueue().size()) {}
    std::size_t CountContaining(const std::string& part) const
    {
        std::size_t n = 0;
        const auto& queue = GetLogger()->GetQueue();
        // Counting starts at the mark, so a text queued earlier, such as one from the previous
        // pass of the loop, is left out. An entry that holds the text twice still counts once.
        for (std::size_t i = m_nMark; i < queue.size(); ++i)
            n += queue[i].ToUtf8().find(part) != std::string::npos ? 1 : 0;
        return n;
    }

private:
    std::size_t m_nMark;
};

} // namespace

TEST(CalSystemTest, TheNotCalibratedNoticeSparesDemonstrationUnits)
{
    CFileManager manager{CStr(u"HALDEN-1"), false};
    for (const auto& [serial, bNotice] : {std::pair{u"DEMO1", false}, std::pair{u"7007", true}}) {
        SCOPED_TRACE(CStr(serial).ToUtf8());
        auto config = MakeHaldenUnit(7, serial);
        CPostWatch watch;
        // The system makes its notice while it is constructed, so the count below needs no further
        // call. The serial DEMO1 must give 0 notices and 7007 exactly 1.
        CCalSystem system(config, nullptr, nullptr, nullptr, &manager);
        EXPECT_EQ(config->GetCalInfo(), system.GetCalInfo());
        EXPECT_EQ(system.GetCalInfo()->IsCalibrated(), !bNotice);
        const std::string notice = CStr(MakeFormatFromId(CInstConfigBase::IDS_CONFIG_NOTICE) % config->GetDisplayName()).ToUtf8();
        EXPECT_EQ(watch.CountContaining(notice), bNotice ? 1u : 0u);
    }
}
