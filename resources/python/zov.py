# zov: the script API of user-defined reports.
#
# Version 0 : Prototyping.
# Version 1 : Initial implementation.
#
# A user-defined report script imports this module to read the report's
# data (isotherm, overlay, imported_pore_data, adsorptive_data,
# sample_information, report and the chemisorption functions) and to make
# graphical, tabular and summary reports (graph, table, summary). The
# program loads the module afresh for every script run and hands it the
# input and its output lists through _Initialize.
"""Data access and report output for user-defined report scripts."""

import sys
import io
import re
import pprint  # noqa: F401  (offered to scripts as zov.pprint)
import numpy as np

_MAX_GRAPH_LEN = 8000
_MAX_PLOTS = 8 + 1
_MAX_OVERLAYS = 8
_MAX_TABLE_COL = 8
_MAX_TABLE_COL_LEN = 8000
_MAX_SUMMARY_LEN = 8000
_MAX_GRAPHS = 10
_MAX_TABLES = 10
_MAX_SUMMARIES = 10

_ZOV_ERROR_GRAPH_BAD_DATATYPE = "Graphical report title and labels must be convertible to strings; x- and y-data must be convertible to lists of floats; flags must be convertible to bools."
_ZOV_ERROR_GRAPH_BAD_ARGTYPE = "Graph (x, y) arguments must be convertible to lists of floats."
_ZOV_ERROR_GRAPH_BAD_ARGLEN = "Graph (x, y) data must contain 1 or more values and must be of the same length."
_ZOV_ERROR_GRAPH_BAD_VAL_LEN = "Graph (x, y) data are limited to %s values." % _MAX_GRAPH_LEN
_ZOV_ERROR_GRAPH_BAD_OVERLAY_MAX = "Graphical reports are limited to %s data sets." % _MAX_PLOTS
_ZOV_ERROR_GRAPH_TOO_MANY = "Maximum number of graphical reports is %s." % _MAX_GRAPHS
_ZOV_ERROR_GRAPH_BAD_ADD = "Could not access a graphical report when graph.add() or graph.addyy() was called; create a graphical report before adding graph data."
_ZOV_ERROR_GRAPH_CREATE = "Error creating graph."
_ZOV_ERROR_GRAPH_BAD_COLOR = "Graph color must be specified as an HTML hex code string (e.g., '#4169e1') or a three-element list or tuple (e.g., [65,105,225])."
_ZOV_ERROR_GRAPH_BAD_LINESTYLE = "Graph line style must be one of the specified style strings (e.g., '-', '--', '.', '-.', '-..')."
_ZOV_ERROR_GRAPH_BAD_MARKER = "Graph marker style must be one of the specified style strings (e.g., '+', 'o', 'x', '^', 'v', 's', 'd', '8', '~')."
_ZOV_ERROR_GRAPH_BAD_GRAPHTYPE = "Graph type must be one of the specified type strings (e.g., 'curve', 'points', 'both', 'hist')."
_ZOV_ERROR_TABLE_BAD_DATATYPE = "Tabular report title, table names, and column headers must be convertible to strings; column data must be convertible to a list of strings."
_ZOV_ERROR_TABLE_BAD_ARGTYPE = "Table column arguments must be convertible to a list of strings."
_ZOV_ERROR_TABLE_BAD_ARGLEN = "Table columns must contain 1 or more values and must be of the same length."
_ZOV_ERROR_TABLE_BAD_COL_MAX = "Tables are limited to %s columns." % _MAX_TABLE_COL
_ZOV_ERROR_TABLE_BAD_COL_LEN = "Table columns are limited to %s values." % _MAX_TABLE_COL_LEN
_ZOV_ERROR_TABLE_TOO_MANY = "Maximum number of tabular reports is %s." % _MAX_TABLES
_ZOV_ERROR_TABLE_BAD_ADD = "Could not access a tabular report when table.add() was called; create a tabular report before adding tables."
_ZOV_ERROR_TABLE_BAD_ADDCOLUMN = "Could not access a table when table.addcolumn() was called; create a table before adding table columns."
_ZOV_ERROR_TABLE_CREATE = "Error creating table."
_ZOV_ERROR_SUMMARY_BAD_DATATYPE = "Summary report title and summary section names must be convertible to strings; label and value arguments must be convertible to lists of strings."
_ZOV_ERROR_SUMMARY_BAD_ARGTYPE = "Summary label and value arguments must be convertible to lists of strings."
_ZOV_ERROR_SUMMARY_BAD_ARGLEN = "Summary labels and values must contain 1 or more values and must be of the same length."
_ZOV_ERROR_SUMMARY_BAD_COL_LEN = "Summaries are limited to %s values." % _MAX_SUMMARY_LEN
_ZOV_ERROR_SUMMARY_BAD_ADD = "Could not access a summary report when summary.add() was called; create a summary report before adding summary sections."
_ZOV_ERROR_SUMMARY_TOO_MANY = "Maximum number of summary reports is %s." % _MAX_SUMMARIES
_ZOV_ERROR_SUMMARY_CREATE = "Error creating summary."
_ZOV_ERROR_ISOTHERM_BAD_ARG = "Isotherm (press_type='%s') was not expected in zov.isotherm; press_type is 'rel' or 'abs'."
_ZOV_ERROR_OVERLAY_NAMED_ARG = "Overlay (overlay_number=%%s, press_type='%%s') was not expected in zov.overlay; overlay_number should be between 1 and %s, press_type should be 'rel' or 'abs'." % _MAX_OVERLAYS
_ZOV_ERROR_IMPORT_NAMED_ARG = "Imported data (import_number=%%s) was not expected in zov.imported_pore_data; import_number should be between 1 and %s. " % _MAX_OVERLAYS
_ZOV_ERROR_ADSORPTIVES_NAMED_ARG = "Adsorptive data (overlay_number=%%s) was not expected in zov.adsorptive_data; overlay_number should be between 0 and %s. " % _MAX_OVERLAYS
_ZOV_ERROR_SAMPLEINFO_NAMED_ARG = "Overlay (overlay_number=%%s) was not expected in zov.sample_information; overlay_number should be between 0 and %s," % _MAX_OVERLAYS
_ZOV_ERROR_SAMPLEINFO_BAD_ARG = ("Identifier (item='%s') was not expected in zov.sample_information;\n"
                                 "item is 'warm freespace', 'cold freespace', 'sample mass', 'description', 'analysis temperature', or 'sample density'.")
_ZOV_ERROR_REPORT_BAD_SAMPLENUM = "Identifier (sample_number=%%s) was not expected in zov.report; sample_number should be between 0 and %s. " % _MAX_OVERLAYS
_ZOV_ERROR_REPORT_BAD_REPORTNAME = ("Identifier (report_name='%s') was not expected in zov.report;\n"
                                    "report_name is bet, tplot, bjhads, bjhdes, dhads, dhdes, dft, nldft, hk ")
_ZOV_ERROR_REPORT_BAD_RESULTNAME = ("Identifier (result='%s') was not expected in zov.report; \n"
                                    "*  bet result is 'surface area', 'bet constant', 'monolayer capacity'.\n"
                                    "*  tplot result is 'external surface area', 'micropore volume'  \n"
                                    "*  distribution result is 'incremental distribution'. ")
_ZOV_ERROR_CHEM_ISOTHERM_BAD_ARG = "Isotherm (branch='%s') was not expected in zov.chem_isotherm; branch is 'primary', 'repeat' or 'difference'."
_ZOV_ERROR_CHEM_OVERLAYS_BAD_ARG = "Overlays (branch='%s') was not expected in zov.chem_overlays; branch is 'primary', 'repeat' or 'difference'."
_ZOV_ERROR_CHEM_METALS_BAD_ARG = "Metals (='%s') was not expected in zov.chem_overlays; branch is 'primary', 'repeat' or 'difference'."

_LINESTYLES = {"-": 0, "--": 1, ".": 2, "-.": 3, "-..": 4}
_MARKERS = {"+": 0, "o": 1, "0": 1, "x": 2, "^": 3, "v": 4, "s": 5, "d": 6, "8": 7, "~": 8, "": 9, "a": 10}
_GRAPHTYPES = {"h": 0, "hist": 0, "c": 1, "curve": 1, "p": 2, "points": 2, "b": 3, "both": 3}
_DISTRIBUTION_REPORTS = ("bjhads", "bjhdes", "dhads", "dhdes", "dft", "nldft", "hk")
_AREA_RESULTS = {
    "bet": ("surface area", "bet constant", "monolayer capacity"),
    "tplot": ("external surface area", "micropore volume"),
}

_param = {}
_graph = []
_table = []
_summary = []
_lastError = ""
_stdout = io.StringIO()
_stderr = io.StringIO()
_colorPattern = re.compile(r"#[0-9a-fA-F]{6}")


class _ZovException(Exception):
    """An error of a zov call; its text names the script line that led to it."""

    def __init__(self, value):
        global _lastError
        import traceback
        import os.path  # noqa: F401
        stack = traceback.format_list(traceback.extract_stack())
        if stack:
            self.value = stack[0] + value
            _lastError = self.value
        else:
            self.value = value
            _lastError = "Unknown error"
        Exception.__init__(self, self.value)

    def __str__(self):
        return repr(self.value)


def _raise(message):
    raise _ZovException(message)


def _Initialize(graphdata, tabledata, summarydata, params):
    """Binds the host's output lists and input; redirects the output."""
    global _graph, _table, _summary
    _graph = graphdata
    _table = tabledata
    _summary = summarydata
    for key, value in params.items():
        _param[key] = value
    sys.stdout = _stdout
    sys.stderr = _stderr


def _number(value, low, high):
    """int(value) when it lies in low..high, else None."""
    try:
        number = int(value)
    except Exception:
        return None
    return number if low <= number <= high else None


def _lower(text):
    try:
        return text.lower()
    except Exception:
        return None


def _color(color):
    """The packed colour, or None when the value is no colour."""
    try:
        if color is None:
            return -1
        if isinstance(color, str) and color.startswith("#") and _colorPattern.fullmatch(color):
            red, green, blue = int(color[1:3], 16), int(color[3:5], 16), int(color[5:7], 16)
        elif len(color) == 3:
            red, green, blue = [abs(int(part)) % 256 for part in color]
        else:
            return None
        packed = red + 256 * green + 65536 * blue
    except Exception:
        return None
    return packed if -1 <= packed <= 16777215 else None


class _ZovGraph:
    """graph(title, xlabel, ylabel, yylabel, xlinear, ylinear, yylinear) makes a
    graphical report; graph.add(name, x, y, ...) and graph.addyy(name, xx, yy)
    add curves to the last one."""

    def __call__(self, title="User Graph", xlabel="X axis", ylabel="Y axis", yylabel="YY axis",
                 xlinear=True, ylinear=True, yylinear=True):
        try:
            entry = {"title": str(title), "xlabel": str(xlabel), "ylabel": str(ylabel),
                     "yylabel": str(yylabel), "xlinear": bool(xlinear), "ylinear": bool(ylinear),
                     "yylinear": bool(yylinear)}
        except Exception:
            entry = None
        if entry is None:
            _raise(_ZOV_ERROR_GRAPH_BAD_DATATYPE)
        if len(_graph) >= _MAX_GRAPHS:
            _raise(_ZOV_ERROR_GRAPH_TOO_MANY)
        try:
            entry["graph"] = []
            _graph.append(entry)
            created = True
        except Exception:
            created = False
        if not created:
            _raise(_ZOV_ERROR_GRAPH_CREATE)
        return self

    def add(self, name, x, y, yyaxis=False, color=None, linestyle="-", marker="a", graphtype="both"):
        try:
            report = _graph[-1]
            curves = report["graph"]
        except Exception:
            curves = None
        if curves is None:
            _raise(_ZOV_ERROR_GRAPH_BAD_ADD)
        try:
            xs = np.ravel(x)
            ys = np.ravel(y)
        except Exception:
            xs = None
        if xs is None:
            _raise(_ZOV_ERROR_GRAPH_BAD_ARGTYPE)
        try:
            if not name:
                name = "Data Set %d" % (len(curves) + 1)
            name = str(name)
            second = bool(yyaxis)
            xs = xs.astype(float)
            ys = ys.astype(float)
            converted = True
        except Exception:
            converted = False
        if not converted:
            _raise(_ZOV_ERROR_GRAPH_BAD_DATATYPE)
        if xs.size == 0 or xs.size != ys.size:
            _raise(_ZOV_ERROR_GRAPH_BAD_ARGLEN)
        if xs.size > _MAX_GRAPH_LEN:
            _raise(_ZOV_ERROR_GRAPH_BAD_VAL_LEN)
        if len(curves) >= _MAX_PLOTS:
            _raise(_ZOV_ERROR_GRAPH_BAD_OVERLAY_MAX)
        try:
            xl = list(xs)
            yl = list(ys)
        except Exception:
            xl = None
        if xl is None:
            _raise(_ZOV_ERROR_GRAPH_BAD_ARGTYPE)
        packed = _color(color)
        if packed is None:
            _raise(_ZOV_ERROR_GRAPH_BAD_COLOR)
        try:
            style = _LINESTYLES.get(linestyle)
        except Exception:
            style = None
        if style is None:
            _raise(_ZOV_ERROR_GRAPH_BAD_LINESTYLE)
        mark = 9 if marker is None else _MARKERS.get(_lower(marker))
        if mark is None:
            _raise(_ZOV_ERROR_GRAPH_BAD_MARKER)
        kind = _GRAPHTYPES.get(_lower(graphtype))
        if kind is None:
            _raise(_ZOV_ERROR_GRAPH_BAD_GRAPHTYPE)
        try:
            curves.append({"name": name, "x": xl, "y": yl, "yaxis": not second, "color": packed,
                           "linestyle": style, "marker": mark, "graphtype": kind})
            added = True
        except Exception:
            added = False
        if not added:
            _raise(_ZOV_ERROR_GRAPH_BAD_ADD)
        return self

    def addyy(self, name, xx, yy):
        return self.add(name, xx, yy, yyaxis=True)


class _ZovTable:
    """table(title) makes a tabular report; table.addtable(name) adds a table to
    it and table.addcolumn(header, values) a column to that table."""

    def __call__(self, title="User Table"):
        try:
            if not title:
                title = "User Table"
            title = str(title)
        except Exception:
            title = None
        if title is None:
            _raise(_ZOV_ERROR_TABLE_BAD_DATATYPE)
        if len(_table) >= _MAX_TABLES:
            _raise(_ZOV_ERROR_TABLE_TOO_MANY)
        try:
            _table.append({"title": title, "tables": []})
            created = True
        except Exception:
            created = False
        if not created:
            _raise(_ZOV_ERROR_TABLE_CREATE)
        return self

    def addtable(self, name=""):
        try:
            tables = _table[-1]["tables"]
        except Exception:
            tables = None
        if tables is None:
            _raise(_ZOV_ERROR_TABLE_BAD_ADD)
        try:
            if not name:
                name = "Table %d" % (len(tables) + 1)
            name = str(name)
        except Exception:
            name = None
        if name is None:
            _raise(_ZOV_ERROR_TABLE_BAD_DATATYPE)
        try:
            tables.append({"name": name, "columns": []})
            added = True
        except Exception:
            added = False
        if not added:
            _raise(_ZOV_ERROR_TABLE_BAD_ADD)
        return self

    def addcolumn(self, header, values):
        try:
            columns = _table[-1]["tables"][-1]["columns"]
        except Exception:
            columns = None
        if columns is None:
            _raise(_ZOV_ERROR_TABLE_BAD_ADDCOLUMN)
        if len(columns) >= _MAX_TABLE_COL:
            _raise(_ZOV_ERROR_TABLE_BAD_COL_MAX)
        try:
            cells = np.ravel(values)
        except Exception:
            cells = None
        if cells is None:
            _raise(_ZOV_ERROR_TABLE_BAD_ARGTYPE)
        try:
            if not header:
                header = "Column %d" % (len(columns) + 1)
            header = str(header)
            column = np.append(np.array([header]), cells.astype(str))
        except Exception:
            column = None
        if column is None:
            _raise(_ZOV_ERROR_TABLE_BAD_DATATYPE)
        if cells.size == 0 or (columns and len(column) != len(columns[-1])):
            _raise(_ZOV_ERROR_TABLE_BAD_ARGLEN)
        if cells.size > _MAX_TABLE_COL_LEN:
            _raise(_ZOV_ERROR_TABLE_BAD_COL_LEN)
        try:
            column = list(column)
        except Exception:
            column = None
        if column is None:
            _raise(_ZOV_ERROR_TABLE_BAD_ARGTYPE)
        try:
            columns.append(column)
            added = True
        except Exception:
            added = False
        if not added:
            _raise(_ZOV_ERROR_TABLE_BAD_ADDCOLUMN)
        return self


class _ZovSummary:
    """summary(title) makes a summary report; summary.add(name, labels, values)
    adds a section of label and value pairs to it."""

    def __call__(self, title="User Summary"):
        try:
            if not title:
                title = "Summary"
            title = str(title)
        except Exception:
            title = None
        if title is None:
            _raise(_ZOV_ERROR_SUMMARY_BAD_DATATYPE)
        if len(_summary) >= _MAX_SUMMARIES:
            _raise(_ZOV_ERROR_SUMMARY_TOO_MANY)
        try:
            _summary.append({"title": title, "summaries": []})
            created = True
        except Exception:
            created = False
        if not created:
            _raise(_ZOV_ERROR_SUMMARY_CREATE)
        return self

    def add(self, name, labels, values):
        try:
            sections = _summary[-1]["summaries"]
        except Exception:
            sections = None
        if sections is None:
            _raise(_ZOV_ERROR_SUMMARY_BAD_ADD)
        try:
            la = np.ravel(labels)
            va = np.ravel(values)
        except Exception:
            la = None
        if la is None:
            _raise(_ZOV_ERROR_SUMMARY_BAD_ARGTYPE)
        try:
            if not name:
                name = "Section %d" % (len(sections) + 1)
            name = str(name)
            la = la.astype(str)
            va = va.astype(str)
            converted = True
        except Exception:
            converted = False
        if not converted:
            _raise(_ZOV_ERROR_SUMMARY_BAD_DATATYPE)
        if la.size == 0 or la.size != va.size:
            _raise(_ZOV_ERROR_SUMMARY_BAD_ARGLEN)
        if la.size > _MAX_SUMMARY_LEN:
            _raise(_ZOV_ERROR_SUMMARY_BAD_COL_LEN)
        try:
            ll = list(la)
            vl = list(va)
        except Exception:
            ll = None
        if ll is None:
            _raise(_ZOV_ERROR_SUMMARY_BAD_ARGTYPE)
        try:
            sections.append({"name": name, "labels": ll, "values": vl})
            added = True
        except Exception:
            added = False
        if not added:
            _raise(_ZOV_ERROR_SUMMARY_CREATE)
        return self


graph = _ZovGraph()
table = _ZovTable()
summary = _ZovSummary()


def _empty_points():
    return (np.array([]), np.array([]), 0, 0.0, 0.0, 0.0, "")


def _points(entry, basis):
    try:
        if not isinstance(entry, (list, tuple)) or len(entry) != 8:
            return _empty_points()
        p = np.array(entry[1] if basis == "abs" else entry[0], dtype=float)
        q = np.array(entry[2], dtype=float)
        return (p, q, entry[3], entry[4], entry[5], entry[6], entry[7])
    except Exception:
        return _empty_points()


def _lookup(key, number):
    """The entry under number in the input's key dict, or None."""
    try:
        return _param[key][number]
    except Exception:
        return None


def isotherm(press_type="rel"):
    """(p, qads, num_ads, warm_fs, cold_fs, mass, desc) of the report's sample;
    press_type 'rel' or 'abs'."""
    basis = _lower(press_type)
    if basis not in ("rel", "abs"):
        _raise(_ZOV_ERROR_ISOTHERM_BAD_ARG % "?")
    return _points(_param.get("Isotherm"), basis)


def overlay(overlay_number=1, press_type="rel"):
    """The isotherm values of overlay 1 to 8."""
    number = _number(overlay_number, 1, _MAX_OVERLAYS)
    basis = _lower(press_type)
    if number is None or basis not in ("rel", "abs"):
        _raise(_ZOV_ERROR_OVERLAY_NAMED_ARG % ("?" if number is None else overlay_number,
                                               "?" if basis not in ("rel", "abs") else press_type))
    return _points(_lookup("Overlay", number), basis)


def imported_pore_data(import_number=1):
    """(porew, incvol, desc) of imported pore data set 1 to 8."""
    number = _number(import_number, 1, _MAX_OVERLAYS)
    if number is None:
        _raise(_ZOV_ERROR_IMPORT_NAMED_ARG % "?")
    entry = _lookup("Import", number)
    try:
        if isinstance(entry, (list, tuple)) and len(entry) == 3:
            return (np.array(entry[0], dtype=float), np.array(entry[1], dtype=float), entry[2])
    except Exception:
        pass
    return (np.array([]), np.array([]), "")


def adsorptive_data(sample_number=0):
    """(csa, hsd, dcf, mol_weight, analysis_gas) of sample 0 to 8."""
    number = _number(sample_number, 0, _MAX_OVERLAYS)
    if number is None:
        _raise(_ZOV_ERROR_ADSORPTIVES_NAMED_ARG % "?")
    info = _lookup("SampleInfo", number)
    try:
        return (info["molecular csa"], info["hard sphere diameter"], info["density conversion factor"],
                info["molecular weight"], info["analysis gas"])
    except Exception:
        return (0.0, 0.0, 0.0, 0.0, "")


def sample_information(item, sample_number=0):
    """The value of item (such as 'sample mass') of sample 0 to 8."""
    number = _number(sample_number, 0, _MAX_OVERLAYS)
    if number is None:
        _raise(_ZOV_ERROR_SAMPLEINFO_NAMED_ARG % "?")
    info = _lookup("SampleInfo", number)
    try:
        return info[item]
    except Exception:
        pass
    _raise(_ZOV_ERROR_SAMPLEINFO_BAD_ARG % "?")


def report(report_name, result, sample_number=0):
    """A result of a built-in report: report('bet', 'surface area'),
    report('tplot', 'micropore volume'), report('bjhads', 'incremental
    distribution') and so on."""
    number = _number(sample_number, 0, _MAX_OVERLAYS)
    if number is None:
        _raise(_ZOV_ERROR_REPORT_BAD_SAMPLENUM % "?")
    try:
        distribution = report_name in _DISTRIBUTION_REPORTS
        area = report_name in _AREA_RESULTS
    except Exception:
        distribution = area = False
    if not distribution and not area:
        _raise(_ZOV_ERROR_REPORT_BAD_REPORTNAME % "?")
    name = _lower(result)
    if distribution:
        fits = name == "incremental distribution"
    else:
        fits = name in _AREA_RESULTS[report_name]
    if not fits:
        _raise(_ZOV_ERROR_REPORT_BAD_RESULTNAME % "?")
    entry = None
    data = _lookup("ReportData", number)
    try:
        entry = data[report_name]
    except Exception:
        return 0.0
    try:
        if distribution:
            if isinstance(entry, (list, tuple)) and len(entry) == 3:
                return (np.array(entry[0], dtype=float), np.array(entry[1], dtype=float), entry[2])
            return (np.array([]), np.array([]), "")
        if isinstance(entry, (list, tuple)) and len(entry) == 2:
            return entry[0][_AREA_RESULTS[report_name].index(name)]
    except Exception:
        pass
    return 0.0


_BRANCHES = ("primary", "repeat", "difference")


def _chem_points(entry, branch):
    if branch == "primary":
        return (np.array(entry[0]), np.array(entry[1]))
    if branch == "repeat":
        return (np.array(entry[2]), np.array(entry[3]))
    return (np.array(entry[0]), np.array(entry[4]))


def chem_isotherm(branch="primary"):
    """(p, q) of the chemisorption isotherm's primary, repeat or difference branch."""
    which = _lower(branch)
    if which not in _BRANCHES:
        _raise(_ZOV_ERROR_CHEM_ISOTHERM_BAD_ARG % branch)
    entry = _param.get("Isotherm")
    try:
        if isinstance(entry, (list, tuple)) and len(entry) == 5:
            return _chem_points(entry, which)
    except Exception:
        pass
    return (np.array([]), np.array([]))


def chem_overlay(overlay_number=1, branch="primary"):
    """(p, q) of a chemisorption overlay 1 to 8."""
    which = _lower(branch)
    if which not in _BRANCHES:
        _raise(_ZOV_ERROR_CHEM_ISOTHERM_BAD_ARG % branch)
    number = _number(overlay_number, 1, _MAX_OVERLAYS)
    if number is None:
        _raise(_ZOV_ERROR_CHEM_OVERLAYS_BAD_ARG % branch)
    entry = _lookup("Overlay", number)
    points = None
    try:
        if isinstance(entry, (list, tuple)) and len(entry) == 5:
            points = _chem_points(entry, which)
    except Exception:
        points = None
    if points is None:
        _raise(_ZOV_ERROR_CHEM_ISOTHERM_BAD_ARG % branch)
    return points


def metal_composition(metal="", metal_property="", sample_number=0):
    """The metal names of a sample, a metal's properties or one property."""
    number = _number(sample_number, 0, _MAX_OVERLAYS)
    if number is None:
        _raise(_ZOV_ERROR_CHEM_METALS_BAD_ARG % "?")
    metals = _param["Metals"][number]
    if metal == "":
        return list(metals.keys())
    if metal in metals:
        if metal_property == "":
            return metals[metal]
        return metals[metal][metal_property]
    return []
