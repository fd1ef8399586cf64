#!/usr/bin/python3
"""The new-method wizard's report settings: a method made with File > New
Method for each sample class the wizard lists, with every report it offers
left ticked, and its saved file read back as the program wrote it.

Usage: method_wizard_journeys.py <journey> <halden executable> <halden_install_data> <source folder>

Each journey installs the program into a fresh program folder, starts it on
its own desktop and drives it only with a user's keys and clicks (see
halden_desktop.py); it checks the outcome on the screen and on disk.
"""

import os
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import journeys  # noqa: E402
from halden_desktop import check, checked, name_of, note, role_of, run_journey, walk  # noqa: E402

# The sample classes in the wizard's list, in list order.
CLASSES = ["Non-porous or macroporous material", "Mesoporous material", "Microporous and mesoporous material",
           "Zeolite or molecular sieve", "Pharmaceutical powder", "Activated carbon", "Low surface area material"]
# The report choices in the wizard's check list, and the report types each
# one selects.
CHOICES = {"Micropore distribution (Horvath-Kawazoe and DFT)": (108, 118), "BET surface area": (103,),
           "t-Plot": (105,), "Total pore volume": (), "BJH adsorption": (106,), "BJH desorption": (107,)}
SUMMARY, ISOTHERM, BET, TPLOT, HK, DFT = 100, 102, 103, 105, 108, 118
# The record codes in a sample or method file: the report options, the
# summary, the t-Plot, the Horvath-Kawazoe and the DFT pore size types.
OPTIONS_RECORD, SUMMARY_RECORD, TPLOT_RECORD, HK_RECORD, DFT_RECORD = 304, 306, 314, 317, 328
LABEL_SIZE = 18

# The summary's item words in the order the record stores them, the words of
# the section before the pass/fail records and the one after.
SUMMARY_WORDS_1 = ["single-point area"]
SUMMARY_WORDS_2 = ["BET area", "Langmuir area", "t-Plot micropore area", "t-Plot external area", "BJH ads. area",
                   "BJH des. area", "ads. total volume"]
SUMMARY_WORDS_3 = ["t-Plot micropore volume", "BJH ads. volume", "BJH des. volume", "4V/A width", "BJH ads. width",
                   "BJH des. width", "Freundlich", "Temkin", "alpha-s", "DFT pore size", "DFT surface energy",
                   "nanoparticle size", "HK pore volume", "HK pore width", "DR area", "DR volume", "DA area",
                   "DA volume", "MP area", "MP volume", "MP hydraulic radius"]
SUMMARY_TAIL = ["DH ads. area", "DH des. area", "DH ads. volume", "DH des. volume", "DH ads. width", "DH des. width",
                "DFT dual model"]
# The summary items each chosen report type brings, the rest stay off.
SUMMARY_ITEMS = {BET: {"single-point area", "BET area"},
                 TPLOT: {"t-Plot micropore area", "t-Plot external area", "t-Plot micropore volume"},
                 106: {"BJH ads. area", "BJH ads. volume", "BJH ads. width"},
                 107: {"BJH des. area", "BJH des. volume", "BJH des. width"},
                 HK: {"HK pore volume", "HK pore width"}, DFT: {"DFT pore size"}}
HK_GEOMETRIES = {0: "slit", 1: "cylinder", 2: "sphere"}
HK_ADSORBENTS = ["Aluminophosphate", "Aluminosilicate", "Carbon-Graphite (Ross/Olivier)", "Carbon-Graphite (HK)",
                 "Zeolite", "Other"]
# DFT models laid beside the installed ones: the wizard takes a "Tarazona"
# model, and for activated carbons a "Carbon Slit" one if it comes first.
ADDED_MODELS = {"n2_tarazona.df3": ("N2 - Tarazona NLDFT, cylinder pores", 1),
                "n2_carbon_slit.df3": ("N2 - Carbon Slit Pores by NLDFT", 0)}


# ---------------------------------------------------------------------------
# The method file as the program wrote it


def records(data):
    """The records of a container file: {code: body} (the body after the
    record's label, its version byte first)."""
    found = {}
    at = data.find(b"SUBSET", 32)
    while at >= 0:
        code, size = struct.unpack_from("<Hi", data, at + 12)
        if 0 < size <= len(data) - at - LABEL_SIZE and code not in found:
            found[code] = data[at + LABEL_SIZE:at + LABEL_SIZE + size]
        at = data.find(b"SUBSET", at + 1)
    return found


class Reader:
    def __init__(self, body):
        self.body, self.at = body, 0

    def take(self, fmt):
        values = struct.unpack_from("<" + fmt, self.body, self.at)
        self.at += struct.calcsize("<" + fmt)
        return values if len(values) > 1 else values[0]

    def text(self):
        """A text record (0xE0, form, byte count, UTF-16 with its end)."""
        marker, _form, count = self.take("BHI")
        check(marker == 0xE0, "no text record at byte %d" % (self.at - 7))
        raw = self.body[self.at:self.at + count]
        self.at += count
        return raw.decode("utf-16-le").rstrip("\0")

    def report_type_head(self):
        """The version byte and the settings block every report type's record
        begins with."""
        self.take("B")
        check(self.body[self.at] == 0xE0, "a report type's record in the older form")
        self.text()
        self.text()
        self.take("4s")
        return self.take("HH")[0]


def selected_types(body):
    r = Reader(body)
    r.take("B")
    _version, count = r.take("HH")
    return list(r.take("30H")[:count])


def summary_items(body):
    """The summary items that are on."""
    r = Reader(body)
    r.report_type_head()
    words = {}
    r.take("H")   # output
    words.update(zip(SUMMARY_WORDS_1, [r.take("H")]))
    r.take("d")
    words.update(zip(SUMMARY_WORDS_2, r.take("7H")))
    r.take("d")
    words["des. total volume"] = r.take("H")
    r.take("d")
    words.update(zip(SUMMARY_WORDS_3, r.take("21H")))
    words.update(zip(SUMMARY_TAIL, struct.unpack_from("<7H", body, len(body) - 14)))
    return {name for name, on in words.items() if on}


def tplot_settings(body):
    """Thickness equation and fit range: the range is the one run of the
    three doubles low, high, area correction that follows the equations."""
    r = Reader(body)
    r.report_type_head()
    equation = r.take("H")
    ranges = [(low, high) for low, high in ((4.5, 6.5), (3.5, 5.0))
              if struct.pack("<ddd", low, high, 1.0) in body[r.at:]]
    return equation, ranges


def hk_settings(body):
    """Pore geometry and the selected adsorbent's name."""
    r = Reader(body)
    r.report_type_head()
    r.take("4H")
    r.take("H")
    r.take("H")
    r.take("d")
    geometry = r.take("H")
    r.take("H")
    r.take("B")   # the parameter sets' version
    r.text()      # the selected adsorbate
    adsorbent = r.take("H")
    return HK_GEOMETRIES.get(geometry, str(geometry)), HK_ADSORBENTS[adsorbent] if adsorbent < 6 else adsorbent


def dft_models(body, names):
    """The names of the models the DFT record holds."""
    return [n for n in names if n.encode("utf-16-le") in body]


def read_method(path):
    with open(path, "rb") as f:
        found = records(f.read())
    check(OPTIONS_RECORD in found and SUMMARY_RECORD in found, "no report options in " + path)
    result = {"types": selected_types(found[OPTIONS_RECORD]), "summary": summary_items(found[SUMMARY_RECORD])}
    if TPLOT_RECORD in found:
        result["tplot"] = tplot_settings(found[TPLOT_RECORD])
    if HK_RECORD in found:
        result["hk"] = hk_settings(found[HK_RECORD])
    if DFT_RECORD in found:
        result["dft"] = found[DFT_RECORD]
    return result


# ---------------------------------------------------------------------------
# The journey


def add_models(session):
    """Two models whose names the wizard looks for, beside the installed
    ones; the names in the folder's listing order (the order the program
    lists them in)."""
    folder = session.path("models")
    tool = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                        "tools", "make_dft_kernels.py")
    for file_name, (name, geometry) in ADDED_MODELS.items():
        subprocess.run(["/usr/bin/python3", tool, "pore", os.path.join(folder, file_name), "--pressures", "20",
                        "--classes", "10", "--geometry", str(geometry), "--name", name], check=True)
    return [ADDED_MODELS[f][0] for f in os.listdir(folder) if f in ADDED_MODELS]


def expected(sample_class, offered, models):
    """What the saved method must hold for a class with its offered choices
    all ticked (nitrogen the adsorptive)."""
    types = [SUMMARY, ISOTHERM]
    for choice in ("BET surface area", "t-Plot", "BJH adsorption", "BJH desorption",
                   "Micropore distribution (Horvath-Kawazoe and DFT)"):
        if choice in offered:
            types += CHOICES[choice]
    summary = set()
    for code in types:
        summary |= SUMMARY_ITEMS.get(code, set())
    result = {"types": types, "summary": summary}
    if TPLOT in types:
        result["tplot"] = (2, [(4.5, 6.5)]) if sample_class == 4 else (1, [(3.5, 5.0)])
    if HK in types:
        result["hk"] = ("slit", "Carbon-Graphite (Ross/Olivier)") if sample_class == 5 else \
            ("cylinder", "Aluminosilicate")
        wanted = ("Carbon Slit", "Tarazona") if sample_class == 5 else ("Tarazona",)
        result["dft"] = [next(m for m in models if any(w in m for w in wanted))]
    return result


def journey_wizard_report_settings(session):
    """For each sample class of File > New Method: the reports the class
    offers, all left ticked, Finish, Save; the saved method selects the
    summary, the isotherm and the chosen reports, its summary shows the
    chosen reports' items only, and its t-Plot, Horvath-Kawazoe and DFT
    settings are those of the class."""
    models = add_models(session)
    note("models added, in listing order: %s" % models)
    run = session.start()
    failures = []
    for sample_class, material in enumerate(CLASSES):
        seen = {}

        def second_page(wizard):
            items = [n for n in walk(wizard) if role_of(n) == "list item" and name_of(n) in CHOICES]
            seen["offered"] = [name_of(n) for n in items]
            seen["ticked"] = [name_of(n) for n in items if checked(n)]
        name = journeys.new_method(run, material, second_page)
        check(seen["offered"] == seen["ticked"], "%s: not every offered report is ticked: %s" % (material, seen))
        path = next(os.path.join(root, f) for root, _, files in os.walk(session.folder) for f in files
                    if f == name + ".MTH")
        got = read_method(path)
        want = expected(sample_class, seen["offered"], models)
        if "dft" in got:
            got["dft"] = dft_models(got["dft"], models)
        note("class %d (%s): offers %s; the method holds %s" % (
            sample_class, material, [list(CHOICES).index(c) for c in seen["offered"]],
            {k: sorted(v) if isinstance(v, set) else v for k, v in got.items()}))
        for key, value in want.items():
            if got.get(key) != value:
                failures.append("%s: %s is %s, not %s" % (material, key, got.get(key), value))
    check(not failures, "the wizard's methods differ:\n" + "\n".join(failures))


JOURNEYS = {
    "wizard_report_settings": journey_wizard_report_settings,
}


if __name__ == "__main__":
    if len(sys.argv) != 5 or sys.argv[1] not in JOURNEYS:
        print(__doc__ + "\nJourneys: " + ", ".join(sorted(JOURNEYS)), file=sys.stderr)
        sys.exit(2)
    sys.exit(run_journey(JOURNEYS[sys.argv[1]], sys.argv[2:]))
