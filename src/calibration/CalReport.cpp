// The calibration text report: every calibration the block records, when
// it was done and how far it lies from nominal.
#include <cstdio>

#include "calibration/CalInfo.h"
#include "calibration/CalValues.h"
#include "collecteddata/SampleTubeData.h"
#include "core/DateTime.h"

namespace {

constexpr UINT IDS_TRANSDUCER_LABEL = 13125;   // + transducer 0 to 5
constexpr std::uint32_t kNominalTemperatureOffset = 10800000;
constexpr float kTemperatureFactor = 2.39851e-5f;
constexpr std::uint32_t kNominalZero = 268435456;
constexpr std::uint32_t kNominalZero10 = 1422000;
constexpr float kNominalServoLow = 50.0f;
constexpr float kNominalServoHigh = 760.0f;

// Calibration items (their dates are words 21 to 38).
constexpr int kItemServo = 0;
constexpr int kItemPortVolumes = 2;
constexpr int kItemVolumes = 3;
// Scale items 4 to 9 and zero items 10 to 15 adjoin without a gap: the zero date of transducer 5
// is item 15, word 21 + 15 = 36.
constexpr int kItemScale = 4;      // + transducer
constexpr int kItemZero = 10;      // + transducer
constexpr int kItemTemperature = 16;

// Writes the report section by section into the caller's string. It holds only references, so the
// record and the string must outlive it; WriteCalibrationReport uses it as a temporary. Each
// section method writes its heading and closing blank line even when there is nothing to report.
class CReport {
public:
    CReport(const CCalData& record, std::u16string& out) : m_Record(record), m_Block(record.GetBlock()), m_Out(out) {}

    void Write()
    {
        WriteTemperature();
        WriteZeroOffsets();
        WriteScales();
        WriteServo();
        WriteVolumes();
        WritePortVolumes();
    }

private:
    void Put(const char16_t* psz) { m_Out += psz; }
    void Put(const CStr& text) { m_Out += text.ToU16String(); }

    // Does not treat a date of 0 specially; callers test for it first and print "None" instead.
    CStr Date(int nItem) const
    {
        CDateTime time(static_cast<__time64_t>(m_Block.GetDate(nItem)));
        return time.FormatDate();
    }

    // The quantity type the caller wraps the number in decides how it is formatted and which unit
    // follows it.
    static CStr ValueText(const TFormattedNumeric<double>& value)
    {
        CStr text;
        value.FormatWithUnits(text, 0);
        return text;
    }

    // The 10 mmHg transducer has the last index, 5, so a count of 5 leaves out just that one.
    int TransducerCount() const { return m_Block.GetWord(SCalBlock::W_HAS_10MMHG) != 0 ? 6 : 5; }

    // "\tNone" or "\tDate: <date>" under the heading; false when not done.
    bool Dated(int nItem)
    {
        // On false the caller skips its values but still ends the section with a blank line.
        if (m_Block.GetDate(nItem) == 0) {
            Put(u"\tNone\r\n");
            return false;
        }
        Put(u"\tDate: ");
        Put(Date(nItem));
        Put(u"\r\n");
        return true;
    }

    void WriteTemperature()
    {
        Put(u"Manifold Temperature Offset:\r\n");
        if (Dated(kItemTemperature)) {
            // A difference in kelvin, printed without unit conversion.
            const double difference = ApplyCalibration(m_Block.GetWord(SCalBlock::W_TEMP_OFFSET), kTemperatureFactor,
                                                       kNominalTemperatureOffset);
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%.2lf", difference);
            CStr strUnits;
            // The default-constructed quantity serves only for its unit text; the number itself
            // was formatted above.
            DManifoldTemperature().GetUnitsText(strUnits);
            Put(u"\tDiff. from Nominal = ");
            Put(CStr::FromUtf8(buffer));
            Put(u" ");
            Put(strUnits);
            Put(u"\r\n");
        }
        Put(u"\r\n");
    }

    void WriteZeroOffsets()
    {
        Put(u"Pressure Offset:\r\n");
        for (int t = 0; t < TransducerCount(); ++t) {
            Put(CStr(IDS_TRANSDUCER_LABEL + static_cast<UINT>(t)));
            // Dated is not used here because "None" has to follow the transducer label on the same
            // line, without a tab.
            if (m_Block.GetDate(kItemZero + t) == 0) {
                Put(u"None\r\n");
                continue;
            }
            // The stored word is a raw reading. Transducers 0 to 4 share one nominal scale and
            // zero, while transducer 5 has its own pair and its own pressure type; mixing them
            // would give a wrong difference.
            const std::uint32_t raw = m_Block.GetWord(SCalBlock::W_ZERO + t);
            const CStr strValue =
                t < 5 ? ValueText(DCalPressure1000Scale(ApplyCalibration(raw, CCalData::kNominalScale, kNominalZero)))
                      : ValueText(DCalPressure10Scale(ApplyCalibration(raw, CCalData::kNominalScale10, kNominalZero10)));
            Put(u"Date = ");
            Put(Date(kItemZero + t));
            Put(u", Diff. from Nominal = ");
            Put(strValue);
            Put(u"\r\n");
        }
        Put(u"\r\n");
    }

    void WriteScales()
    {
        Put(u"Pressure Scale:\r\n");
        for (int t = 0; t < TransducerCount(); ++t) {
            Put(CStr(IDS_TRANSDUCER_LABEL + static_cast<UINT>(t)));
            if (m_Block.GetDate(kItemScale + t) == 0) {
                Put(u"None\r\n");
                continue;
            }
            Put(u"Date = ");
            Put(Date(kItemScale + t));
            Put(u", % of Nominal = ");
            // The percentage comes from the record, as in GetConfigTexts, so report and dialog
            // show the same number.
            Put(CStr::FromUtf8(std::to_string(m_Record.GetScalePercent(t))));
            Put(u"\r\n");
        }
        Put(u"\r\n");
    }

    // Nominal and actual pressure go through the same quantity type, so the two can be compared
    // directly. nWord is the block word of the actual value, stored as a float.
    void WriteServoPoint(const char16_t* pszLabel, float nominal, int nWord)
    {
        Put(u"\t");
        Put(pszLabel);
        Put(u"\tNominal: ");
        Put(ValueText(DCalPressure1000Scale(nominal)));
        Put(u"\tActual: ");
        Put(ValueText(DCalPressure1000Scale(m_Block.GetFloat(nWord))));
        Put(u"'\r\n");
    }

    void WriteServo()
    {
        Put(u"Servo Valve:\r\n");
        if (Dated(kItemServo)) {
            WriteServoPoint(u"Low Point:", kNominalServoLow, SCalBlock::W_SERVO_LOW);
            WriteServoPoint(u"High Point:", kNominalServoHigh, SCalBlock::W_SERVO_HIGH);
        }
        Put(u"\r\n");
    }

    void WriteVolumes()
    {
        Put(u"Volume Calibration:\r\n");
        // One date covers all the volumes in this section; the port volumes have a date of their
        // own.
        if (Dated(kItemVolumes)) {
            Put(u"\tSystem = ");
            Put(ValueText(DSysVolume(m_Block.GetFloat(SCalBlock::W_SYSTEM_VOLUME))));
            Put(u"\r\n");
            // The block's own flag decides here, whereas GetConfigTexts asks the configuration.
            if (m_Block.GetWord(SCalBlock::W_HAS_10MMHG) != 0) {
                Put(u"\t10 mmHg = ");
                Put(ValueText(DKrVolume(m_Block.GetFloat(SCalBlock::W_KR_VOLUME))));
                Put(u"\r\n");
            }
            // A reference volume of zero or less is left out, and so is NaN, which fails the
            // comparison.
            if (const float reference = m_Block.GetFloat(SCalBlock::W_REFERENCE_VOLUME); reference > 0.0f) {
                Put(u"\tReference = ");
                Put(ValueText(DRefVolume(reference)));
                Put(u"\r\n");
            }
        }
        Put(u"\r\n");
    }

    void WritePortVolumes()
    {
        Put(u"Sample Port Volumes:\r\n");
        if (Dated(kItemPortVolumes)) {
            // Ports are numbered from 1 in the text but stored from 0: Port 3 reads word
            // W_PORT_VOLUME + 2.
            for (int n = 1; n <= 3; ++n) {
                Put(u"\tPort ");
                Put(CStr::FromUtf8(std::to_string(n)));
                Put(u": ");
                Put(ValueText(DPortVolume(m_Block.GetFloat(SCalBlock::W_PORT_VOLUME + n - 1))));
                Put(u"\r\n");
            }
        }
        Put(u"\r\n");
    }

    const CCalData& m_Record;
    const SCalBlock& m_Block;
    std::u16string& m_Out;
};

} // namespace

void WriteCalibrationReport(const CCalData& record, std::u16string& out)
{
    // The report is appended; whatever the string already holds stays in front of it.
    CReport(record, out).Write();
}

void CCalInfo::WriteReport(std::u16string& out) const
{
    WriteCalibrationReport(*m_pRecord, out);
}
