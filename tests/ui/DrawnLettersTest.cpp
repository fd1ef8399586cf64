// The letters Alt takes controls with, as the program's windows draw them
// (labels, buttons, group boxes, check boxes and radio buttons; never an
// edit's or a list's text): in every form and dialog, in every page of a
// window together with the window's button bar (document windows, wizards),
// in every file chooser with its OK button's caption, and with the captions
// the program writes on controls, each letter is drawn on one control only.
// A letter drawn twice takes one control and leaves the other out of reach,
// or takes the one the user did not mean: a page's box that answers the
// letter of the bar's Close changes a setting instead of closing.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/Str.h"
#include "platform/ui/ResourceData.h"
#include "platform/ui/WinImpl.h"
#include "ui/FileSelectorPreset.h"
#include "ui/ZVFormDialog.h"

namespace {

// A control that draws a letter: its text, as the user reads it.
struct SDrawn {
    QChar letter;
    std::string control;
};

// Whether the window system draws the caption of a control of this class
// and style with its marked letter: labels (not pictures, not those that
// show "&" as it is) and buttons of every kind (push buttons, check boxes,
// radio buttons, group boxes). An edit's or a list's text is the user's.
bool DrawsLetter(const std::u16string& className, DWORD style)
{
    if (className == u"Button")
        return true;
    if (className != u"Static" || (style & SS_NOPREFIX) != 0)
        return false;
    const DWORD type = style & SS_TYPEMASK;
    return type != SS_ICON && type != SS_BITMAP;
}

void AddDrawn(std::vector<SDrawn>& drawn, const char16_t* text, const std::string& where)
{
    const QString caption = QString::fromUtf16(text);
    const QChar letter = platform::MnemonicOf(caption);
    if (!letter.isNull())
        drawn.push_back({letter, where + "\"" + caption.toStdString() + "\""});
}

// The controls of a template that draw a letter.
std::vector<SDrawn> DrawnOn(const platform::DialogTemplateData& form, const std::string& prefix = std::string())
{
    std::vector<SDrawn> drawn;
    for (unsigned i = 0; i < form.controlCount; ++i) {
        const platform::DialogControlData& control = form.controls[i];
        if (DrawsLetter(control.className, control.style))
            AddDrawn(drawn, control.text, prefix);
    }
    return drawn;
}

// The controls of a template that draw a letter, one control (by id)
// showing the caption the program gives it instead of the template's.
std::vector<SDrawn> DrawnOn(const platform::DialogTemplateData& form, int nControl, const CStr& caption)
{
    std::vector<SDrawn> drawn;
    for (unsigned i = 0; i < form.controlCount; ++i) {
        const platform::DialogControlData& control = form.controls[i];
        if (DrawsLetter(control.className, control.style))
            AddDrawn(drawn, control.id == nControl ? caption.ToU16String().c_str() : control.text, std::string());
    }
    return drawn;
}

// Each letter drawn more than once: "window: Alt+X on a, b".
std::vector<std::string> Twice(const std::string& window, const std::vector<SDrawn>& drawn)
{
    std::map<QChar, std::vector<std::string>> byLetter;
    for (const SDrawn& d : drawn)
        byLetter[d.letter].push_back(d.control);
    std::vector<std::string> faults;
    for (const auto& [letter, controls] : byLetter) {
        if (controls.size() < 2)
            continue;
        std::string fault = window + ": Alt+" + QString(letter).toStdString() + " is drawn on";
        for (std::size_t i = 0; i < controls.size(); ++i)
            fault += (i == 0 ? " " : ", ") + controls[i];
        faults.push_back(fault);
    }
    return faults;
}

std::string Name(const platform::DialogTemplateData& form)
{
    return std::string(form.source) + " " + std::to_string(form.id) + " \"" +
           QString::fromUtf16(form.caption).toStdString() + "\"";
}

TEST(DrawnLettersTest, EveryFormAndDialogDrawsEachLetterOnce)
{
    ASSERT_GT(platform::g_dialogTemplateCount, 100u);
    std::vector<std::string> faults;
    for (unsigned i = 0; i < platform::g_dialogTemplateCount; ++i) {
        const platform::DialogTemplateData& form = platform::g_dialogTemplates[i];
        for (const std::string& fault : Twice(Name(form), DrawnOn(form)))
            faults.push_back(fault);
    }
    for (const std::string& fault : faults)
        ADD_FAILURE() << fault;
}

// A window whose pages share a button bar of its own: the bar's captions
// (string ids) and the forms it shows as its pages, one at a time.
struct SWindowKind {
    const char* name;
    std::vector<UINT> bar;
    std::vector<UINT> pages;
};

// The bar of a document window: Save (Save As... in save-as mode), Close,
// and for a sample, method or service test outside the default file its
// Report; the audit button in the secured mode's full frames.
constexpr UINT kSave = 4047;
constexpr UINT kSaveAs = 4048;
constexpr UINT kClose = 4050;
constexpr UINT kReport = 4064;
constexpr UINT kAudit = 4825;

// The button row of a window of pages: its default captions and the others
// its windows set.
const std::vector<UINT> kWizardButtons = {4360, 4361, 4362, 4363};
constexpr UINT kStart = 4365;
constexpr UINT kWizardClose = 4367;
constexpr UINT kUndo = 4369;
constexpr UINT kBack = 4531;
constexpr UINT kCloseValves = 13189;

// The forms of the pages each document window kind shows, with every
// variant a model, capability or option key chooses.
const std::vector<UINT> kDegasPages = {7000, 7001, 7002};
const std::vector<UINT> kConditionsPages = {12166, 11071, 2402, 12159};
const std::vector<UINT> kReportOptionsPages = {11001};

std::vector<UINT> Join(std::initializer_list<std::vector<UINT>> parts)
{
    std::vector<UINT> all;
    for (const std::vector<UINT>& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

const std::vector<SWindowKind>& WindowKinds()
{
    static const std::vector<SWindowKind> kinds = {
        // Basic editor, full editor, the isotherm editor and the interactive
        // reports with each report kind's interactive editor.
        {"sample window", {kSave, kSaveAs, kClose, kReport, kAudit},
         Join({{12117, 11924}, kDegasPages, kConditionsPages, kReportOptionsPages,
               {12181, 12182, 12183, 12165, 12150, 12151, 12152, 12153, 12154, 12156, 12157, 12160, 12163, 12168,
                2542}})},
        {"method window", {kSave, kSaveAs, kClose, kReport, kAudit},
         Join({{12811, 12810}, kDegasPages, kConditionsPages, kReportOptionsPages})},
        {"default sample window", {kSave, kSaveAs, kClose, kAudit},
         Join({{11926, 11923}, kDegasPages, kConditionsPages, kReportOptionsPages})},
        {"service test window", {kSave, kSaveAs, kClose, kReport, kAudit}, {1050, 1051, 1052, 1054}},
        {"analysis conditions window", {kSave, kSaveAs, kClose}, kConditionsPages},
        {"report options window", {kSave, kSaveAs, kClose}, kReportOptionsPages},
        {"degas conditions window", {kSave, kSaveAs, kClose}, kDegasPages},
        {"adsorptive window", {kSave, kSaveAs, kClose}, {11069, 11067, 11068, 11929, 12000}},
        {"sample tube window", {kSave, kSaveAs, kClose}, {11123, 11790, 11792, 11793}},
        // The windows whose pages follow each other under a row of buttons
        // (< Back, Next >, Cancel, Finish, and the captions each window
        // gives them on its way).
        {"analysis window", Join({kWizardButtons, {kStart, kCloseValves}}), {14025, 14027, 14030, 14031}},
        {"calibration window", Join({kWizardButtons, {kStart, kWizardClose}}),
         {14012, 14013, 14014, 14015, 14016, 14017, 14022, 14023}},
        {"volume calibration window", Join({kWizardButtons, {kStart, kWizardClose}}), {14018, 14019, 14020, 14021}},
        {"degas window", Join({kWizardButtons, {kUndo}}), {7031, 7032}},
        {"evacuation and backfill windows", kWizardButtons, {7033, 7034}},
        {"service test run window", Join({kWizardButtons, {kStart, kBack}}), {1060, 2126, 2250}},
        {"configuration monitor window", Join({kWizardButtons, {kStart, kWizardClose}}), {1078, 1079}},
    };
    return kinds;
}

TEST(DrawnLettersTest, NoPageOfAWindowDrawsALetterOfItsButtonBar)
{
    std::vector<std::string> faults;
    for (const SWindowKind& kind : WindowKinds()) {
        std::vector<SDrawn> bar;
        for (UINT id : kind.bar)
            AddDrawn(bar, CStr(id).ToU16String().c_str(), "the bar's ");
        // Save and Save As... are one button.
        std::map<QChar, SDrawn> barLetters;
        for (const SDrawn& d : bar)
            barLetters.emplace(d.letter, d);
        ASSERT_FALSE(barLetters.empty()) << kind.name;
        for (UINT id : kind.pages) {
            const platform::DialogTemplateData* pForm = platform::FindDialogTemplate(id);
            if (pForm == nullptr) {
                ADD_FAILURE() << kind.name << ": no form " << id;
                continue;
            }
            // The page's own letters drawn twice are the first test's.
            std::vector<SDrawn> drawn;
            std::map<QChar, bool> taken;
            for (const SDrawn& d : DrawnOn(*pForm, "the page's "))
                if (barLetters.count(d.letter) != 0) {
                    drawn.push_back(d);
                    taken[d.letter] = true;
                }
            for (const auto& [letter, yes] : taken)
                drawn.push_back(barLetters.at(letter));
            for (const std::string& fault : Twice(std::string(kind.name) + ", page " + Name(*pForm), drawn))
                faults.push_back(fault);
        }
    }
    for (const std::string& fault : faults)
        ADD_FAILURE() << fault;
}

// The file chooser of each kind, with the caption each caller gives its OK
// button: the kind's own and those below.
TEST(DrawnLettersTest, EveryFileChooserDrawsEachLetterOnceWithItsOKButtonsCaption)
{
    struct SCaptions {
        LONG nKind;
        std::vector<UINT> captions;
    };
    // Choose, Select, Import, Save: the sample and tube choosers as the
    // editors and the service tests open them.
    const std::vector<SCaptions> kinds = {{3, {4820, 4822, 4812}}, {4, {4820, 4822, 4812}}, {5, {}}, {6, {}},
                                          {7, {}}, {8, {}}, {9, {}}, {10, {}}, {11, {}}, {12, {}},
                                          {14, {4812}}, {15, {4812}}};
    std::vector<std::string> faults;
    for (const SCaptions& kind : kinds) {
        const SFileSelectorPreset* pPreset = GetFileSelectorPreset(kind.nKind);
        ASSERT_NE(pPreset, nullptr) << kind.nKind;
        std::vector<CStr> captions{pPreset->m_strButtonText};
        for (UINT id : kind.captions)
            captions.emplace_back(id);
        for (LONG nTemplate : {pPreset->m_nTemplateId, pPreset->m_nSecuredTemplateId}) {
            const platform::DialogTemplateData* pForm =
                nTemplate != 0 ? platform::FindDialogTemplate(static_cast<unsigned>(nTemplate)) : nullptr;
            if (nTemplate != 0 && pForm == nullptr)
                ADD_FAILURE() << "chooser kind " << kind.nKind << ": no form " << nTemplate;
            if (pForm == nullptr)
                continue;
            for (const CStr& caption : captions)
                for (const std::string& fault :
                     Twice("chooser kind " + std::to_string(kind.nKind) + ", " + Name(*pForm) + " with OK \"" +
                               caption.ToUtf8() + "\"",
                           DrawnOn(*pForm, static_cast<int>(CZVFormDialog::kOKButtonId), caption)))
                    faults.push_back(fault);
        }
    }
    for (const std::string& fault : faults)
        ADD_FAILURE() << fault;
}

// The captions the program writes on controls of a form (a label that
// names the pore size of the unit in use, a button that reads Edit or View),
// each in turn with the form's other controls and, on a page, its window's
// button bar.
TEST(DrawnLettersTest, CaptionsTheProgramGivesControlsDrawLettersOnce)
{
    struct SCaptions {
        std::vector<UINT> forms;
        int nControl;
        std::vector<UINT> captions;
    };
    const std::vector<SCaptions> given = {
        // The pore size range of the BJH and Dollimore-Heal options.
        {{11005, 11110, 12151, 12160}, 11153, {6352, 6353, 6354, 9812, 9813, 9814}},
        {{11005, 11110, 12151, 12160}, 11156, {6355, 6356, 6357, 9815, 9816, 9817}},
        // Po measured once, of collected data.
        {{12600}, 12602, {24346}},
        // A script step edited or only viewed.
        {{1052}, 1503, {4504, 4505}},
    };
    std::vector<std::string> faults;
    for (const SCaptions& row : given)
        for (UINT id : row.forms) {
            const platform::DialogTemplateData* pForm = platform::FindDialogTemplate(id);
            ASSERT_NE(pForm, nullptr) << id;
            std::vector<SDrawn> bar;
            for (const SWindowKind& kind : WindowKinds())
                if (std::find(kind.pages.begin(), kind.pages.end(), id) != kind.pages.end())
                    for (UINT nCaption : kind.bar)
                        AddDrawn(bar, CStr(nCaption).ToU16String().c_str(), std::string(kind.name) + "'s ");
            for (UINT nCaption : row.captions) {
                std::vector<SDrawn> drawn = DrawnOn(*pForm, row.nControl, CStr(nCaption));
                // A bar's letter counts once however many windows show it.
                std::map<QChar, bool> seen;
                for (const SDrawn& d : bar)
                    if (!seen[d.letter]) {
                        seen[d.letter] = true;
                        drawn.push_back(d);
                    }
                for (const std::string& fault :
                     Twice(Name(*pForm) + " with \"" + CStr(nCaption).ToUtf8() + "\"", drawn))
                    faults.push_back(fault);
            }
        }
    for (const std::string& fault : faults)
        ADD_FAILURE() << fault;
}

} // namespace
