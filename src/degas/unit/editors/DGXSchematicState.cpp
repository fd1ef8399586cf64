#include "degas/unit/editors/DGXSchematicState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "analysiscond/AnalysisCondValues.h"
#include "degas/unit/CalValuesDGX.h"

namespace {

struct SLayoutLine {
    int line;
    int column;
    const char* text;
};

// Lines 0-6 and 31-38 are blank.
const SLayoutLine kLayout[] = {
    {7, 10, "O1                                        O2"},
    {8, 24, "~~td~~~~~kl           kr~~~~~~~~~"},
    {9, 26, "|-     |-           |-"},
    {10, 26, "|-     |-           |-"},
    {11, 26, "|-    J1--          !"},
    {12, 26, "|-    -  -          !"},
    {13, 26, "|-    -  -          !"},
    {14, 8, "B2------------    |-    ----          !"},
    {15, 8, "-            -kl  |-     |-           |-"},
    {16, 8, "--------------|-  |-     |-           |-"},
    {17, 22, "|- M7--   M8--         M9--"},
    {18, 8, "B1------------|- -  -   -  -         -  -"},
    {19, 8, "-            -tl ----   ----         ----"},
    {20, 8, "--------------|-  |-     |-           |-"},
    {21, 22, "|-  |-     |-           |-"},
    {22, 22, "tr~~tu~~td~tu~~~td~~~~~~c ~~~~~~td~~~~~~kl"},
    {23, 21, "M1--    M2--    M3--    M4--    M5--    M6--"},
    {24, 21, "-  -    -  -    -  -    -  -    -  -    -  -"},
    {25, 21, "----    ----    ----    ----    ----    ----"},
    {26, 22, "|-      |-      |-      |-      |-      |-"},
    {27, 22, "|-      |-      |-      |-      |-      |-"},
    {28, 22, "|-      |-      |-      |-      |-      |-"},
    {29, 22, "|-      |-      |-      |-      |-      |-"},
    {30, 20, "F1-     F2-     F3-     F4-     F5-     F6-"},
};

constexpr int kLines = 39;
constexpr int kColumns = 78;

std::uint16_t Whole(double x)
{
    const double r = std::floor(x + 0.5);
    return static_cast<std::uint16_t>(std::clamp(r, 0.0, 65535.0));
}

template <class TValue>
CStr WithUnits(double x)
{
    TValue value(x);
    CStr out;
    value.FormatWithUnits(out, 0);
    return out;
}

template <class TValue>
CStr Plain(double x)
{
    TValue value(x);
    CStr out;
    value.FormatForDisplay(out);
    return out;
}

} // namespace

const std::vector<std::string>& DGXSchematicLayout()
{
    static const std::vector<std::string> s_lines = [] {
        std::vector<std::string> lines(kLines, std::string(kColumns, ' '));
        for (const SLayoutLine& l : kLayout) {
            const std::string text(l.text);
            lines[static_cast<std::size_t>(l.line)].replace(static_cast<std::size_t>(l.column), text.size(), text);
        }
        return lines;
    }();
    return s_lines;
}

std::vector<SDGXLayoutControl> DGXSchematicControls()
{
    std::vector<SDGXLayoutControl> out;
    const std::string palette = "MBFOJ";
    const std::string parameterised = "tk";
    const auto& lines = DGXSchematicLayout();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        for (std::size_t c = 0; c < l.size(); ++c) {
            const char ch = l[c];
            if (palette.find(ch) != std::string::npos) {
                const int number = c + 1 < l.size() && l[c + 1] >= '0' && l[c + 1] <= '9' ? l[c + 1] - '0' : 0;
                out.push_back({ch, number, static_cast<int>(i), static_cast<int>(c)});
                ++c;
            } else if (parameterised.find(ch) != std::string::npos) {
                ++c;   // the direction letter
            }
        }
    }
    return out;
}

CDGXSchematicState::CDGXSchematicState(CManualDGXSrc* pSource, bool bServiceMode)
    : m_pSourceOwn(pSource), m_bServiceMode(bServiceMode)
{
    if (pSource != nullptr)
        Attach(pSource);
}

CDGXSchematicState::~CDGXSchematicState() { Detach(); }

void CDGXSchematicState::ShowGauge(bool bShown)
{
    m_GaugeText = bShown ? WithUnits<DPressure4>(m_LastGauge) : CStr();
}

void CDGXSchematicState::OnVacuumGauge(float gauge, float transducer)
{
    m_LastGauge = gauge;
    ShowGauge((gauge < kGaugeLimit && transducer < kTransducerLimit) || m_bServiceMode);
}

void CDGXSchematicState::SetServiceMode(bool bOn)
{
    m_bServiceMode = bOn;
    ShowGauge(m_LastGauge < kGaugeLimit || m_bServiceMode);
    ++m_nRedraws;
}

void CDGXSchematicState::OnTransducer(float transducer) { m_TransducerText = WithUnits<DMC1000Torr>(transducer); }

void CDGXSchematicState::OnServo(const SServoStateDGX* pServo)
{
    if (pServo == nullptr)
        return;
    m_Servo.shownTarget = std::floor(static_cast<double>(pServo->target) + 0.5);
    m_Servo.state = pServo->controlling != 0 ? 2 : 0;
}

void CDGXSchematicState::OnValve(int nValve, bool bOpen)
{
    if (nValve >= 0 && nValve < kValves)
        m_Valves[static_cast<std::size_t>(nValve)] = bOpen;
}

void CDGXSchematicState::OnHeater(int nPort, bool bOn, double target, double ramp, double current)
{
    if (nPort < 0 || nPort >= kHeaters)
        return;
    SHeater& h = m_Heaters[static_cast<std::size_t>(nPort)];
    h.on = bOn;
    h.ramp = ramp;
    h.target = Whole(target);
    h.current = Whole(current);
}

void CDGXSchematicState::OnAnyChange() { ++m_nRedraws; }

CStr CDGXSchematicState::HeaterCurrentText(int n) const
{
    const SHeater& h = Heater(n);
    return h.current >= kHotLimit ? CStr(u"---") : Plain<DDGXHeaterTemp>(h.current);
}

CStr CDGXSchematicState::HeaterTargetText(int n) const
{
    const SHeater& h = Heater(n);
    return h.on ? Plain<DDGXHeaterTemp>(h.target) : CStr();
}

CStr CDGXSchematicState::HeaterRampText(int n) const
{
    const SHeater& h = Heater(n);
    if (!h.on)
        return CStr();
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", h.ramp);
    return CStr::FromUtf8(text);
}

std::pair<double, double> CDGXSchematicState::HeaterDialogValues(int n) const
{
    const SHeater& h = Heater(n);
    DQxTempTarget target;
    const double t = std::clamp(static_cast<double>(h.target), target.GetLowerLimit(), target.GetUpperLimit());
    DHeaterRate rate;
    double r = std::clamp(h.ramp, rate.GetLowerLimit(), rate.GetUpperLimit());
    if (r < 0.15)
        r = 10.0;
    return {t, r};
}

bool CDGXSchematicState::OpenValve(int n) { return m_pSourceOwn != nullptr && m_pSourceOwn->OpenValve(n - 1); }
bool CDGXSchematicState::CloseValve(int n) { return m_pSourceOwn != nullptr && m_pSourceOwn->CloseValve(n - 1); }
bool CDGXSchematicState::PulseValve(int n) { return m_pSourceOwn != nullptr && m_pSourceOwn->PulseValve(n - 1); }

bool CDGXSchematicState::ServoOpen(double target)
{
    return m_pSourceOwn != nullptr && m_pSourceOwn->SetServo(true, target);
}

bool CDGXSchematicState::ServoClose()
{
    return m_pSourceOwn != nullptr && m_pSourceOwn->SetServo(false, m_Servo.shownTarget);
}

bool CDGXSchematicState::ServoPulse() { return m_pSourceOwn != nullptr && m_pSourceOwn->SetServo(true, -10.0); }

bool CDGXSchematicState::HeaterOn(int n, double ramp, double target)
{
    return m_pSourceOwn != nullptr && n >= 1 && n <= kHeaters && m_pSourceOwn->SetHeater(n - 1, true, target, ramp);
}

bool CDGXSchematicState::HeaterOff(int n)
{
    if (m_pSourceOwn == nullptr || n < 1 || n > kHeaters)
        return false;
    const SHeater& h = Heater(n);
    return m_pSourceOwn->SetHeater(n - 1, false, h.target, h.ramp);
}
