#!/usr/bin/python3
"""Prints every cell of the first sheet of a workbook as read by xlrd, one
line each, tab-separated: row, column, kind ("n" number, "s" text, else the
xlrd cell type), the value (a number as repr of the float), the number
format code the cell's XF names (numbers only) and the cell as that format
shows it (numbers only: fixed or exponent digits as the code asks, and the
code's quoted texts before and after them). An independent reader for the tests of the workbook
export."""
import sys

import xlrd


def shown(value, code):
    """The text the format code shows for the number."""
    prefix = ""
    if code.startswith('"'):
        end = code.index('"', 1)
        prefix = code[1:end]
        code = code[end + 1:]
    literal = ""
    if '"' in code:
        at = code.index('"')
        literal = code[at + 1:code.rindex('"')]
        code = code[:at]
    if code in ("", "General"):
        return prefix + repr(value) + literal
    for mark in ("e", "E"):
        if mark in code:
            mantissa, exponent = code.split(mark)
            decimals = len(mantissa.split(".")[1]) if "." in mantissa else 0
            digits = len(exponent) - 1
            text = f"{value:.{decimals}e}"
            m, e = text.split("e")
            sign = e[0]
            e = e[1:].lstrip("0") or "0"
            return prefix + f"{m}{mark}{sign}{e.zfill(digits)}" + literal
    decimals = len(code.split(".")[1]) if "." in code else 0
    return prefix + f"{value:.{decimals}f}" + literal


def main():
    book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
    sheet = book.sheet_by_index(0)
    out = []
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_EMPTY:
                continue
            if cell.ctype == xlrd.XL_CELL_NUMBER:
                code = book.format_map[book.xf_list[cell.xf_index].format_key].format_str
                out.append(f"{r}\t{c}\tn\t{cell.value!r}\t{code}\t{shown(cell.value, code)}")
            elif cell.ctype == xlrd.XL_CELL_TEXT:
                out.append(f"{r}\t{c}\ts\t{cell.value}")
            else:
                out.append(f"{r}\t{c}\t{cell.ctype}\t{cell.value!r}")
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
