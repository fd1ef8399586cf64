// The settings that aim the TCP layer: their defaults and their values.
#include <gtest/gtest.h>

#include "comm/CommPhysicalTCP.h"
#include "core/FileSpec.h"
#include "core/SettingsFile.h"
#include "support/TestSupport.h"

namespace {

// Tests how the TCP layer's announcement and port settings are read from an ini file. Each test
// writes its text to a file in a fresh folder and reads it back through CSettingsFile, so parsing
// is covered along with the defaults.
CSettingsFile SettingsWith(const std::string& text)
{
    const auto path = halden::test::FreshFolder() / "halden.ini";
    halden::test::WriteFileText(path, text);
    CFileSpec spec;
    spec.SetPath(CStr::FromUtf8(path.string()));
    return CSettingsFile(spec);
}

} // namespace

TEST(LinkSettings, MissingKeysGiveTheDefaults)
{
    // Neither the announcement keys nor a [Unit 1] section exist here, so both kinds of absence
    // are covered.
    const CSettingsFile settings = SettingsWith("[private]\nCommTimeout=10\n");
    const SAnnounceSettings announce = CCommPhysicalTCP::ReadAnnounceSettings(settings);
    EXPECT_EQ(announce.address, "255.255.255.255");
    EXPECT_EQ(announce.port, 7);
    EXPECT_EQ(announce.localPort, 1234);
    EXPECT_EQ(CCommPhysicalTCP::ReadTcpPort(settings, CStr(u"Unit 1")), 1040);
}

TEST(LinkSettings, KeysAreReadAndBadPortsFallBack)
{
    const CSettingsFile settings = SettingsWith(
        "[private]\nAnnounceAddress=\nAnnouncePort=7007\nAnnounceLocalPort=70000\n"
        "[Unit 1]\nTCPPort=5040\n[Unit 2]\nTCPPort=-3\n");
    const SAnnounceSettings announce = CCommPhysicalTCP::ReadAnnounceSettings(settings);
    EXPECT_EQ(announce.address, "");   // no announcement at all
    EXPECT_EQ(announce.port, 7007);
    // 70000 is above 65535, the highest port number, so the default is used.
    EXPECT_EQ(announce.localPort, 1234);
    EXPECT_EQ(CCommPhysicalTCP::ReadTcpPort(settings, CStr(u"Unit 1")), 5040);
    // A negative port falls back too, without affecting Unit 1's own section.
    EXPECT_EQ(CCommPhysicalTCP::ReadTcpPort(settings, CStr(u"Unit 2")), 1040);
}
