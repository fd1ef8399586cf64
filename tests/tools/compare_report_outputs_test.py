#!/usr/bin/python3
"""tools/compare-report-outputs on the files of the report-kind outputs test.

Usage: compare_report_outputs_test.py <compare script> <test_app>

Two runs of the writer (test_app's ReportKindOutputsTest with
HALDEN_REPORT_OUTPUTS, kept to two kinds) compare as the same; a difference
planted in each format is found and named, alone and all at once, and so
is a missing file; a PDF whose bytes differ only in the time it was
written is the same."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zlib

COMPARE, TEST_APP = sys.argv[1], sys.argv[2]
KINDS = ["bet", "isotherm"]
FAILURES = []


def check(condition, what, output=""):
    if not condition:
        FAILURES.append(what + ("\n" + output if output else ""))


def write_outputs(folder):
    env = dict(os.environ, HALDEN_REPORT_OUTPUTS=folder, HALDEN_REPORT_OUTPUTS_KINDS=",".join(KINDS))
    env.setdefault("QT_QPA_PLATFORM", "offscreen")
    done = subprocess.run([TEST_APP, "--gtest_filter=ReportKindOutputsTest.WritesEveryKindToTheNamedFolder"],
                          env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if done.returncode != 0 or "[  PASSED  ] 1 test" not in done.stdout:
        sys.exit("the writer failed (%d):\n%s" % (done.returncode, done.stdout[-4000:]))
    return sorted(os.listdir(folder))


def compare(a, b):
    done = subprocess.run([COMPARE, a, b], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    lines = done.stdout.strip().splitlines()
    return done.returncode, done.stdout, lines[-1] if lines else ""


def replace_once(path, old, new):
    with open(path, "rb") as f:
        data = f.read()
    at = data.find(old)
    if at < 0:
        sys.exit("%s holds no %r" % (path, old))
    with open(path, "wb") as f:
        f.write(data[:at] + new + data[at + len(old):])


def tint_background(path):
    """The PDF's first page drawn on a yellowish page instead of a white
    one: the page content stream inflated, its first white fill changed,
    deflated again, its length object and the cross-reference table
    rewritten. The text stays as it was."""
    with open(path, "rb") as f:
        data = f.read()
    # The first page's contents object and its length object.
    page = re.search(rb"/Type /Page\n/Parent \d+ 0 R\n/Contents (\d+) 0 R", data)
    contents = int(page.group(1))
    head = re.search(rb"\n%d 0 obj\n<<\n/Length (\d+) 0 R\n/Filter /FlateDecode\n>>\nstream\n" % contents, data)
    length_object = int(head.group(1))
    length = int(re.search(rb"\n%d 0 obj\n(\d+)\nendobj" % length_object, data).group(1))
    start = head.end()
    stream = zlib.decompress(data[start:start + length])
    white = b"/CSp cs 1 1 1 scn"
    if white not in stream:
        sys.exit("%s: no white fill on its first page" % path)
    packed = zlib.compress(stream.replace(white, b"/CSp cs 1 1 0.5 scn", 1))
    data = data[:start] + packed + data[start + length:]
    data = re.sub(rb"\n%d 0 obj\n\d+\nendobj" % length_object,
                  b"\n%d 0 obj\n%d\nendobj" % (length_object, len(packed)), data, count=1)
    # The cross-reference table anew: every object where it now starts.
    xref = data.rfind(b"\nxref\n") + 1
    trailer = data.index(b"trailer\n", xref)
    offsets = {int(m.group(1)): m.start() + 1 for m in re.finditer(rb"\n(\d+) 0 obj\n", data[:xref])}
    size = max(offsets) + 1
    table = b"xref\n0 %d\n0000000000 65535 f \n" % size
    for number in range(1, size):
        table += b"%010d 00000 n \n" % offsets[number] if number in offsets else b"0000000000 65535 f \n"
    tail = data[trailer:]
    tail = re.sub(rb"startxref\n\d+", b"startxref\n%d" % xref, tail)
    with open(path, "wb") as f:
        f.write(data[:xref] + table + tail)


def main():
    if shutil.which("pdftotext") is None or shutil.which("pdftoppm") is None:
        sys.exit("poppler-utils is not installed (tools/setup)")
    work = tempfile.mkdtemp(prefix="compare-report-outputs-")
    try:
        a, b = os.path.join(work, "a"), os.path.join(work, "b")
        os.mkdir(a)
        os.mkdir(b)
        names = write_outputs(a)
        check(write_outputs(b) == names, "the two runs wrote other files")
        stems = {os.path.splitext(n)[0] for n in names}
        check(len(stems) >= 12 and len(names) == 3 * len(stems), "not three files of each kind and shape: %s" % names)
        check(all(re.fullmatch(r"(bet|isotherm)-[a-z-]+\.(txt|xls|pdf)", n) for n in names), "names: %s" % names)
        check("bet-full.pdf" in names and "isotherm-full.txt" in names, "names: %s" % names)

        # Two runs: the same, though the PDFs' bytes hold the time of each.
        status, output, summary = compare(a, b)
        check(status == 0, "two runs of the writer differ", output)
        check(summary == "%d outputs of 2 kinds the same" % len(names), "summary: " + summary, output)

        # Each format's planted difference, alone.
        def planted(name, plant, expected):
            one_a, one_b = os.path.join(work, "one-a"), os.path.join(work, "one-b")
            for folder in (one_a, one_b):
                shutil.rmtree(folder, ignore_errors=True)
                os.mkdir(folder)
            shutil.copy(os.path.join(a, name), one_a)
            shutil.copy(os.path.join(b, name), one_b)
            plant(os.path.join(one_b, name))
            status, output, summary = compare(one_a, one_b)
            check(status == 1, "%s: the planted difference was not found" % name, output)
            check(summary == "0 outputs of 0 kinds the same; 1 differ, 0 missing (of 1 outputs of 1 kinds)",
                  "%s: summary: %s" % (name, summary), output)
            for text in expected:
                check(text in output, "%s: the comparison does not say %r" % (name, text), output)
            return output

        text_number = "174.1031".encode("utf-16-le")
        planted("bet-full.txt", lambda p: replace_once(p, text_number, "174.1032".encode("utf-16-le")),
                ["bet-full.txt: text: ", "-", "174.1031", "+", "174.1032"])
        planted("bet-full.xls", lambda p: replace_once(p, "BET".encode("utf-16-le"), "BEX".encode("utf-16-le")),
                ["bet-full.xls: workbook: ", "BEX"])
        output = planted("bet-adsorption.pdf", tint_background, ["bet-adsorption.pdf: page 1: "])
        check("page text differs" not in output, "the tinted page's text differs", output)
        check(re.search(r"page 1: \d{5,} pixels differ", output) is not None, "the whole page differs", output)
        planted("isotherm-full.pdf",
                lambda p: shutil.copy(os.path.join(b, "bet-full.pdf"), p),
                ["isotherm-full.pdf: page text differs", "pixels differ"])

        # A PDF written at another time, nothing else changed: the same.
        same_a, same_b = os.path.join(work, "same-a"), os.path.join(work, "same-b")
        os.mkdir(same_a)
        os.mkdir(same_b)
        shutil.copy(os.path.join(a, "bet-full.pdf"), same_a)
        shutil.copy(os.path.join(a, "bet-full.pdf"), same_b)
        with open(os.path.join(same_b, "bet-full.pdf"), "rb") as f:
            data = f.read()
        data, count = re.subn(rb"/CreationDate \(D:\d{4}", b"/CreationDate (D:1999", data)
        check(count == 1, "the PDF holds no creation date")
        with open(os.path.join(same_b, "bet-full.pdf"), "wb") as f:
            f.write(data)
        status, output, summary = compare(same_a, same_b)
        check(status == 0 and summary == "1 outputs of 1 kinds the same", "a PDF of another time differs", output)

        # All at once, with a file missing, over the whole folders.
        c = os.path.join(work, "c")
        shutil.copytree(b, c)
        replace_once(os.path.join(c, "bet-full.txt"), text_number, "174.1032".encode("utf-16-le"))
        replace_once(os.path.join(c, "bet-full.xls"), "BET".encode("utf-16-le"), "BEX".encode("utf-16-le"))
        tint_background(os.path.join(c, "bet-adsorption.pdf"))
        shutil.copy(os.path.join(b, "bet-full.pdf"), os.path.join(c, "isotherm-full.pdf"))
        os.remove(os.path.join(c, "isotherm-no-points.txt"))
        status, output, summary = compare(a, c)
        check(status == 1, "the planted differences were not found", output)
        check(summary == "%d outputs of 0 kinds the same; 4 differ, 1 missing (of %d outputs of 2 kinds)"
              % (len(names) - 5, len(names)), "summary: " + summary, output)
        for text in ["bet-full.txt: text", "bet-full.xls: workbook", "bet-adsorption.pdf: page 1",
                     "isotherm-full.pdf: page text differs", "isotherm-no-points.txt: missing in " + c]:
            check(text in output, "the comparison does not say %r" % text, output)
        status, output, summary = compare(c, a)
        check(status == 1 and "isotherm-no-points.txt: missing in " + c in output,
              "a file missing in the first folder", output)

        # No outputs at all, and a wrong call.
        empty = os.path.join(work, "empty")
        os.mkdir(empty)
        status, output, summary = compare(empty, empty)
        check(status == 1, "two empty folders pass", output)
        done = subprocess.run([COMPARE, a], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        check(done.returncode == 2 and "Usage" in done.stdout, "a wrong call", done.stdout)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for failure in FAILURES:
        print("FAILED: " + failure)
    print("%d checks failed" % len(FAILURES) if FAILURES else "all checks passed")
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
