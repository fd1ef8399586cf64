/*
 * Turns the Python lists filled by one report script into C++ result structs. The worker calls
 * Run, which builds the API module from the stored source, hands its _Initialize three empty lists
 * and a parameter dict, runs the script text and then reads the same lists back. A run with
 * trouble adds one output entry to the shared results instead of graphs, tables or summaries. When
 * Run has returned, Done or Failed releases a semaphore, and a thread blocked in Wait can go on to
 * read the results. The job's lock covers the parameter and read-back phases but not the script
 * itself.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "python/UDRScript.h"
#include "core/Seams.h"

#include <algorithm>
#include <mutex>

#include "python/PyObjects.h"

using namespace NPython;

namespace {

// Guards g_apiSource, which the setter may replace on one thread while Run copies it on the
// worker.
std::mutex g_sourceMutex;
std::string g_apiSource;

// A list, or the items of a tuple as a list; empty for anything else.
CPyList AsList(const CPyObject& object)
{
    return CPyList(object);
}

bool IsStr(const CPyObject& o)
{
    // The null test has to come first, because PyUnicode_Check reads the object's type.
    return o.Get() != nullptr && PyUnicode_Check(o.Get());
}
bool IsBool(const CPyObject& o)
{
    // Python's bool has no subclasses, so this accepts True and False alone; an int 1 is refused.
    return o.Get() != nullptr && PyBool_Check(o.Get());
}
bool IsInt(const CPyObject& o)
{
    // bool is a subclass of int in Python, so True and False pass here as well.
    return o.Get() != nullptr && PyLong_Check(o.Get());
}
bool IsList(const CPyObject& o)
{
    return o.Get() != nullptr && (PyList_Check(o.Get()) || PyTuple_Check(o.Get()));
}

// What a script wrote, read as written (titles, names, labels, cells).
CStr Text(const CPyObject& o)
{
    // Anything but a str gives an empty text, not an error: a cell holding the number 3.5 comes
    // out blank.
    return IsStr(o) ? CPyString(o).ToCStrRaw() : CStr();
}

CPyObject Item(const CPyDict& dict, const char* key)
{
    return dict.GetItem(CPyString(key));
}

// A small int of a script, or fallback when it does not fit.
std::int32_t IntOr(const CPyObject& o, std::int32_t fallback)
{
    int overflow = 0;
    const long long value = PyLong_AsLongLongAndOverflow(o.Get(), &overflow);
    // An overflow sets the flag but no exception, while -1 is both a legal value and the error
    // mark, so the error indicator has to decide. It is cleared so that later Python calls do not
    // start with an error pending.
    if (overflow != 0 || (value == -1 && PyErr_Occurred() != nullptr)) {
        PyErr_Clear();
        return fallback;
    }
    return static_cast<std::int32_t>(value);
}

// The colour as given; a value beyond 64 bits reads as automatic.
std::int32_t ColorOf(const CPyObject& o)
{
    // A script's -1 becomes 64 one bits, which equals the error mark, hence the extra look at the
    // error indicator. Cut to 32 bits and read as signed, it is -1 again; 255 stays 255.
    const unsigned long long bits = PyLong_AsUnsignedLongLongMask(o.Get());
    if (bits == static_cast<unsigned long long>(-1) && PyErr_Occurred() != nullptr) {
        PyErr_Clear();
        return -1;
    }
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
}

} // namespace

void SetScriptApiSource(const std::string& source)
{
    std::lock_guard<std::mutex> lock(g_sourceMutex);
    g_apiSource = source;
}

std::string GetScriptApiSource()
{
    std::lock_guard<std::mutex> lock(g_sourceMutex);
    // The copy is made while the lock is held, so a later SetScriptApiSource does not affect a run
    // that already has its text.
    return g_apiSource;
}

// The callback tests the source at the time it is called. Both globals it relies on are defined
// above and so are initialised before this object.
const CSeam kScriptApiSourceSeam("User-defined report script module", "python", [] { return !GetScriptApiSource().empty(); });

CUDRScript::CUDRScript(std::shared_ptr<UDRResults> results, CStr caption, CStr text)
    : m_pResults(std::move(results)), m_caption(std::move(caption)), m_text(std::move(text))
{
    // Run adds to the vector without a null test, so there must be one. It only appends: a vector
    // shared by several jobs gathers the results of them all.
    if (!m_pResults)
        m_pResults = std::make_shared<UDRResults>();
}

// The default adds nothing and lets the run go on. Run calls it with the job's lock held.
bool CUDRScript::FillParameters(CPyDict&)
{
    return true;
}

void CUDRScript::Done()
{
    // The worker calls this after Run has returned, so a woken waiter finds the results complete.
    m_completion.Release();
}

void CUDRScript::Failed()
{
    // The same release as in Done, so Wait alone does not tell success from failure.
    m_completion.Release();
}

// One release serves one wait. It must not be called on the worker, which is the thread that
// releases; a cancelled job gets no release.
std::uint32_t CUDRScript::Wait()
{
    return m_completion.Wait();
}

// The worker holds the interpreter lock during this call. The early returns of false leave the
// results untouched.
bool CUDRScript::Run()
{
    CPyList graphs;
    CPyList tables;
    CPyList summaries;
    CPyDict parameters;
    // IsEmpty asks here whether the object could be created, not whether it has items; none of the
    // four has any yet.
    if (graphs.IsEmpty() || tables.IsEmpty() || summaries.IsEmpty() || parameters.IsEmpty())
        return false;
    {
        // The lock covers what the derived class supplies and is dropped before the script starts,
        // so other threads can take it during a long run.
        NThread::MutexLock lock(GetLock());
        parameters.SetItem(CPyString("DataType"), CPyString(GetDataType()));
        if (!FillParameters(parameters))
            return false;
    }

    const std::string source = GetScriptApiSource();
    const CPyModule module("zov", source.c_str());
    if (module.IsEmpty())
        return false;
    const CPyAttribute initialize(module, CStr(u"_Initialize"));
    if (initialize.IsEmpty())
        return false;
    const CPyObject answer = initialize.Call({graphs, tables, summaries, parameters});
    // An answer that comes with an error still pending counts as a failure too.
    if (answer.IsEmpty() || ErrorOccurred())
        return false;

    // The result is kept rather than acted on at once, since a failed script's output still has to
    // be collected.
    const bool bRan = RunText(m_text);

    NThread::MutexLock lock(GetLock());
    CStr captured[2];
    const char16_t* buffers[2] = {u"_stdout", u"_stderr"};
    for (int i = 0; i < 2; ++i) {
        const CPyAttribute buffer(module, CStr(buffers[i]));
        const CPyAttribute getvalue(buffer, CStr(u"getvalue"));
        const CPyObject value = getvalue.Call();
        if (IsStr(value))
            captured[i] = CPyString(value).ToCStr();
    }
    CStr lastError;
    // RunText leaves the error indicator clear, so an error pending now arose while the buffers
    // were fetched. It is noted before the _lastError lookup, which could change it.
    const bool bPending = ErrorOccurred();
    if (bPending) {
        const CPyAttribute last(module, CStr(u"_lastError"));
        if (IsStr(last))
            lastError = CPyString(last).ToCStr();
    }
    // Any text on stderr discards the results: a script that made two graphs and wrote one warning
    // yields a single output entry. Text on stdout alone does not count, and is then dropped.
    if (bPending || !bRan || !captured[1].IsEmpty()) {
        auto output = std::make_shared<SUDROutput>();
        output->caption = m_caption;
        output->caption += CStr(5660);
        output->stdoutText = captured[0];
        output->stderrText = captured[1];
        output->text = captured[0];
        output->text += captured[1];
        output->text += lastError;
        auto report = std::make_shared<CUDRSubReport>();
        report->output = output;
        m_pResults->push_back(report);
        return false;
    }
    // Without this, lock would stay held to the end of Run while readBack asks for the same mutex.
    lock.Unlock();

    NThread::MutexLock readBack(GetLock());
    // Graphs, then tables, then summaries, each in script order.
    for (std::int64_t i = 0; i < graphs.Size(); ++i) {
        const CPyDict entry(graphs.GetItem(i));
        if (entry.IsEmpty())
            continue;
        const CPyObject title = Item(entry, "title");
        const CPyObject xlabel = Item(entry, "xlabel");
        const CPyObject ylabel = Item(entry, "ylabel");
        const CPyObject xlinear = Item(entry, "xlinear");
        const CPyObject ylinear = Item(entry, "ylinear");
        const CPyObject curves = Item(entry, "graph");
        // A malformed entry is skipped without failing the run. yylabel is not required: Text
        // leaves it empty when it is no str.
        if (!IsStr(title) || !IsStr(xlabel) || !IsStr(ylabel) || !IsBool(xlinear) || !IsBool(ylinear) ||
            !IsList(curves))
            continue;
        auto graph = std::make_shared<SUDRGraph>();
        // No separator is added: caption "A " and title "Fit" give "A Fit".
        graph->title = m_caption;
        graph->title += Text(title);
        graph->xlabel = Text(xlabel);
        graph->ylabel = Text(ylabel);
        graph->yylabel = Text(Item(entry, "yylabel"));
        graph->xlinear = CPyBool(xlinear).AsBool();
        graph->ylinear = CPyBool(ylinear).AsBool();
        graph->yylinear = CPyBool(Item(entry, "yylinear")).AsBool();
        bool bAnyPoint = false;
        const CPyList curveList = AsList(curves);
        for (std::int64_t c = 0; c < curveList.Size(); ++c) {
            const CPyDict curve(curveList.GetItem(c));
            if (curve.IsEmpty())
                continue;
            const CPyObject name = Item(curve, "name");
            const CPyObject xs = Item(curve, "x");
            const CPyObject ys = Item(curve, "y");
            const CPyObject yaxis = Item(curve, "yaxis");
            const CPyObject color = Item(curve, "color");
            const CPyObject linestyle = Item(curve, "linestyle");
            const CPyObject marker = Item(curve, "marker");
            const CPyObject graphtype = Item(curve, "graphtype");
            if (!IsStr(name) || !IsList(xs) || !IsList(ys) || !IsBool(yaxis) || !IsInt(color) || !IsInt(linestyle) ||
                !IsInt(marker) || !IsInt(graphtype))
                continue;
            SUDRCurve out;
            out.name = Text(name);
            out.yaxis = CPyBool(yaxis).AsBool();
            out.color = ColorOf(color);
            // The fallback -1 lies outside the accepted range, so the struct's default stays. A
            // linestyle of 7 leaves 0, a marker of 12 leaves 10 and a graphtype of 9 leaves 3.
            const std::int32_t style = IntOr(linestyle, -1);
            if (style >= 0 && style <= 4)
                out.linestyle = style;
            const std::int32_t mark = IntOr(marker, -1);
            if (mark >= 0 && mark <= 10)
                out.marker = mark;
            const std::int32_t type = IntOr(graphtype, -1);
            if (type >= 0 && type <= 3)
                out.graphtype = type;
            const CPyList xl = AsList(xs);
            const CPyList yl = AsList(ys);
            // The shorter list decides: 5 x values and 3 y values give 3 points.
            const std::int64_t n = std::min(xl.Size(), yl.Size());
            for (std::int64_t k = 0; k < n; ++k) {
                out.points.emplace_back(CPyFloat(xl.GetItem(k)).AsDouble(), CPyFloat(yl.GetItem(k)).AsDouble());
                bAnyPoint = true;
            }
            // A curve without points is kept as well; it reaches the results if another curve of
            // the graph has a point.
            graph->curves.push_back(std::move(out));
        }
        if (bAnyPoint) {
            auto report = std::make_shared<CUDRSubReport>();
            report->graph = graph;
            m_pResults->push_back(report);
        }
    }
    for (std::int64_t i = 0; i < tables.Size(); ++i) {
        const CPyDict entry(tables.GetItem(i));
        if (entry.IsEmpty())
            continue;
        const CPyObject title = Item(entry, "title");
        const CPyObject list = Item(entry, "tables");
        if (!IsStr(title) || !IsList(list))
            continue;
        auto table = std::make_shared<SUDRTable>();
        table->title = m_caption;
        table->title += Text(title);
        bool bAnyCell = false;
        const CPyList subTables = AsList(list);
        for (std::int64_t t = 0; t < subTables.Size(); ++t) {
            const CPyDict sub(subTables.GetItem(t));
            if (sub.IsEmpty())
                continue;
            const CPyObject name = Item(sub, "name");
            const CPyObject columns = Item(sub, "columns");
            if (!IsStr(name) || !IsList(columns))
                continue;
            SUDRSubTable out;
            out.name = Text(name);
            const CPyList columnList = AsList(columns);
            for (std::int64_t c = 0; c < columnList.Size(); ++c) {
                const CPyObject column = columnList.GetItem(c);
                // A column that is no list is left out and the later ones move up, so three
                // columns with a bad second give two.
                if (!IsList(column))
                    continue;
                const CPyList cells = AsList(column);
                std::vector<CStr> cellTexts;
                for (std::int64_t r = 0; r < cells.Size(); ++r) {
                    cellTexts.push_back(Text(cells.GetItem(r)));
                    // A blank from a non-str cell counts too. It keeps its row, so the cells below
                    // it stay in place.
                    bAnyCell = true;
                }
                out.columns.push_back(std::move(cellTexts));
            }
            table->tables.push_back(std::move(out));
        }
        // A table whose columns are all empty, or were all skipped, adds no result.
        if (bAnyCell) {
            auto report = std::make_shared<CUDRSubReport>();
            report->table = table;
            m_pResults->push_back(report);
        }
    }
    for (std::int64_t i = 0; i < summaries.Size(); ++i) {
        const CPyDict entry(summaries.GetItem(i));
        if (entry.IsEmpty())
            continue;
        const CPyObject title = Item(entry, "title");
        const CPyObject list = Item(entry, "summaries");
        if (!IsStr(title) || !IsList(list))
            continue;
        auto summary = std::make_shared<SUDRSummary>();
        summary->title = m_caption;
        summary->title += Text(title);
        bool bAnyRow = false;
        const CPyList sections = AsList(list);
        for (std::int64_t s = 0; s < sections.Size(); ++s) {
            const CPyDict section(sections.GetItem(s));
            if (section.IsEmpty())
                continue;
            const CPyObject name = Item(section, "name");
            const CPyObject labels = Item(section, "labels");
            const CPyObject values = Item(section, "values");
            if (!IsStr(name) || !IsList(labels) || !IsList(values))
                continue;
            SUDRSection out;
            out.name = Text(name);
            const CPyList ll = AsList(labels);
            const CPyList vl = AsList(values);
            // Labels and values are paired by position, and the surplus of the longer list is
            // ignored.
            const std::int64_t n = std::min(ll.Size(), vl.Size());
            for (std::int64_t r = 0; r < n; ++r) {
                out.rows.emplace_back(Text(ll.GetItem(r)), Text(vl.GetItem(r)));
                bAnyRow = true;
            }
            summary->sections.push_back(std::move(out));
        }
        // One row in one section is enough to keep the summary, including its sections without
        // rows.
        if (bAnyRow) {
            auto report = std::make_shared<CUDRSubReport>();
            report->summary = summary;
            m_pResults->push_back(report);
        }
    }
    // Success does not promise a result: a script that made nothing usable also ends here, with
    // nothing added.
    return true;
}
