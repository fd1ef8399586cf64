/*
 * Turns the unit's manual reports into the values and texts of the schematic, and the user's
 * actions into commands to the source. Reports arrive through the On... methods and are stored;
 * the text methods format what was stored. Commands go straight to the source and leave the stored
 * state alone, so the picture changes only when a report comes back. The layout functions are
 * separate from this: they parse a fixed text into rows and pick the controls out of them.
 */
#include "degas/unit/editors/DGXSchematicState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "analysiscond/AnalysisCondValues.h"
#include "core/Format.h"
#include "degas/unit/CalValuesDGX.h"

extern const char* const g_DGXLayoutText;

namespace {

constexpr int kLines = CDGXSchematicState::kLines;
constexpr int kColumns = CDGXSchematicState::kColumns;

// Rounds halves up and limits before the cast: 149.5 gives 150, -3 gives 0 and 70000 gives 65535.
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

// One breach of the form discards the whole layout, so a caller gets either all rows or none.
// Empty lines are passed over without counting as rows; a blank row must still be written as its
// number and colon.
std::vector<std::string> ParseDGXLayout(const char* pszText)
{
    std::vector<std::string> rows;
    if (pszText == nullptr)
        return rows;
    const std::string text(pszText);
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        // "NNN:" then, for a row that is not blank, one blank and the row.
        if (line.size() < 4 || line[3] != ':' || line.find_first_not_of("0123456789") != 3 ||
            std::stoi(line.substr(0, 3)) != static_cast<int>(rows.size()))
            return {};
        std::string row;
        if (line.size() > 4) {
            if (line[4] != ' ')
                return {};
            row = line.substr(5);
        }
        if (row.size() > static_cast<std::size_t>(kColumns))
            return {};
        // Padding lets a row be written without its trailing blanks and still have every column.
        row.resize(static_cast<std::size_t>(kColumns), ' ');
        rows.push_back(row);
    }
    if (rows.size() != static_cast<std::size_t>(kLines))
        return {};
    return rows;
}

// Parsed once, on the first call. A text that breaks the form leaves the list empty for the rest
// of the run, and DGXSchematicControls then finds nothing.
const std::vector<std::string>& DGXSchematicLayout()
{
    static const std::vector<std::string> s_lines = ParseDGXLayout(g_DGXLayoutText);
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
                // The cell after the letter is used up whether or not it held a digit.
                ++c;
            } else if (parameterised.find(ch) != std::string::npos) {
                // Without this skip, a direction letter that is also in the palette would be taken
                // for a control.
                ++c;   // the direction letter
            }
        }
    }
    return out;
}

// The source is kept for the commands even when bAttach is false. With a null source each command
// returns false.
CDGXSchematicState::CDGXSchematicState(CManualDGXSrc* pSource, bool bServiceMode, bool bAttach)
    : m_pSourceOwn(pSource), m_bServiceMode(bServiceMode)
{
    if (pSource != nullptr && bAttach)
        Attach(pSource);
}

CDGXSchematicState::~CDGXSchematicState() { Detach(); }

void CDGXSchematicState::ShowGauge(bool bShown)
{
    m_GaugeText = bShown ? WithUnits<DPressure4>(m_LastGauge) : CStr();
}

// The reading is stored first because ShowGauge formats the stored value. Both limits are
// exclusive: 760 with 1.5 is shown, 760 with 2.0 only in service mode.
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

// A null report keeps the last state. The rounded target kept here is also what ServoClose sends.
void CDGXSchematicState::OnServo(const SServoStateDGX* pServo)
{
    if (pServo == nullptr)
        return;
    m_Servo.shownTarget = std::floor(static_cast<double>(pServo->target) + 0.5);
    m_Servo.state = pServo->controlling != 0 ? 2 : 0;
}

// Reports count valves from 0, while IsValveOpen and the commands count from 1: report 0 is valve
// 1. Numbers outside the array are ignored.
void CDGXSchematicState::OnValve(int nValve, bool bOpen)
{
    if (nValve >= 0 && nValve < kValves)
        m_Valves[static_cast<std::size_t>(nValve)] = bOpen;
}

// Temperatures are rounded before the hot test sees them, so 899.6 is stored as 900 and shows as
// "---".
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

std::uint16_t CDGXSchematicState::WholeDegrees(double x) { return Whole(x); }

CStr CDGXSchematicState::FormatHeaterCurrent(std::uint16_t current)
{
    return current >= kHotLimit ? CStr(u"---") : Plain<DDGXHeaterTemp>(current);
}

CStr CDGXSchematicState::FormatHeaterTarget(bool bOn, std::uint16_t target)
{
    return bOn ? Plain<DDGXHeaterTemp>(target) : CStr();
}

CStr CDGXSchematicState::FormatHeaterRamp(bool bOn, double ramp)
{
    if (!bOn)
        return CStr();
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", ramp);
    return CStr::FromUtf8(text);
}

// The low-ramp test follows the clamp and so judges the limited value; the 10.0 it puts in is not
// clamped again.
std::pair<double, double> CDGXSchematicState::HeaterDialogStart(std::uint16_t target, double ramp)
{
    DQxTempTarget targetValue;
    const double t = std::clamp(static_cast<double>(target), targetValue.GetLowerLimit(), targetValue.GetUpperLimit());
    DHeaterRate rate;
    double r = std::clamp(ramp, rate.GetLowerLimit(), rate.GetUpperLimit());
    if (r < 0.15)
        r = 10.0;
    return {t, r};
}

// The valve list is built first so that an empty one can be replaced by its own text; with valves
// 1 and 4 open it reads "1, 4".
CStr CDGXSchematicState::Description() const
{
    std::u16string valves;
    for (int n = 1; n <= kValves; ++n)
        if (IsValveOpen(n))
            valves += (valves.empty() ? u"" : u", ") + CStr(MakeFormat(CStr(u"%1%")) % n).ToU16String();
    std::u16string text =
        CStr(MakeFormatFromId(IDS_OPEN_VALVES) % (valves.empty() ? CStr(IDS_NO_VALVE) : CStr(valves))).ToU16String();
    text += u"\n" + CStr(MakeFormatFromId(IDS_GAUGE_LINE) % m_GaugeText).ToU16String();
    text += u"\n" + CStr(MakeFormatFromId(IDS_TRANSDUCER_LINE) % m_TransducerText).ToU16String();
    CStr units;
    DDGXHeaterTemp().GetUnitsText(units);
    for (int n = 1; n <= kHeaters; ++n) {
        const CStr line =
            Heater(n).on
                ? CStr(MakeFormatFromId(IDS_HEATER_ON_LINE) % n % HeaterCurrentText(n) % units % HeaterTargetText(n) %
                       HeaterRampText(n))
                : CStr(MakeFormatFromId(IDS_HEATER_OFF_LINE) % n % HeaterCurrentText(n) % units);
        text += u"\n" + line.ToU16String();
    }
    return CStr(text);
}

// n must be 1 to 6 here and in the next three methods, because Heater does not check it.
CStr CDGXSchematicState::HeaterCurrentText(int n) const { return FormatHeaterCurrent(Heater(n).current); }

CStr CDGXSchematicState::HeaterTargetText(int n) const
{
    const SHeater& h = Heater(n);
    return FormatHeaterTarget(h.on, h.target);
}

CStr CDGXSchematicState::HeaterRampText(int n) const
{
    const SHeater& h = Heater(n);
    return FormatHeaterRamp(h.on, h.ramp);
}

std::pair<double, double> CDGXSchematicState::HeaterDialogValues(int n) const
{
    const SHeater& h = Heater(n);
    return HeaterDialogStart(h.target, h.ramp);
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

// Goes out as a switch-on with target -10.0; there is no separate pulse call as there is for
// valves.
bool CDGXSchematicState::ServoPulse() { return m_pSourceOwn != nullptr && m_pSourceOwn->SetServo(true, -10.0); }

// Takes the ramp before the target, while SetHeater wants the target first. Both are doubles, so
// the compiler would not catch a mix-up.
bool CDGXSchematicState::HeaterOn(int n, double ramp, double target)
{
    return m_pSourceOwn != nullptr && n >= 1 && n <= kHeaters && m_pSourceOwn->SetHeater(n - 1, true, target, ramp);
}

// The range check has to precede Heater(n), which indexes unchecked. The last reported target and
// ramp go along with the switch-off.
bool CDGXSchematicState::HeaterOff(int n)
{
    if (m_pSourceOwn == nullptr || n < 1 || n > kHeaters)
        return false;
    const SHeater& h = Heater(n);
    return m_pSourceOwn->SetHeater(n - 1, false, h.target, h.ramp);
}
