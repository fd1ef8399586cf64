#pragma once
// An analyzer unit's configuration for a test: the unit's section of the
// settings holds only the serial number, and its unit and calibration
// folders exist without the unit's calibration, configuration and status
// files.
#include <filesystem>
#include <memory>
#include <string>

#include "core/SettingsFile.h"
#include "instrument/InstConfigHalden.h"
#include "platform/PrivateProfile.h"

inline std::shared_ptr<CInstConfigHalden> MakeHaldenUnit(int nUnit, const std::u16string& serial)
{
    const std::u16string settings = MakePublicSettingsFileSpec().GetPath().ToU16String();
    const std::u16string section = u"Unit " + CStr::FromUtf8(std::to_string(nUnit)).ToU16String();
    platform::DeleteProfileSection(settings, section);
    platform::WriteProfileString(settings, section, u"Serial", serial);
    auto config = CreateHaldenConfig(nUnit);
    std::filesystem::create_directories(config->GetUnitFolder().GetPath().ToUtf8());
    std::filesystem::create_directories(config->GetCalibrationFolder().GetPath().ToUtf8());
    for (const CFileSpec& file : {config->GetCalibrationFileSpec(), config->GetCalibrationCopySpec(),
                                  config->GetConfigFileSpec(), config->GetStatusFileSpec()})
        std::filesystem::remove(file.GetPath().ToUtf8());
    return config;
}
