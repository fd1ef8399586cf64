#!/usr/bin/python3
"""Prints every cell of the first sheet of a workbook as read by xlrd, one
line each: row, column, kind ("n" number, "s" text, "e" empty, else the xlrd
cell type) and value (numbers as the 16 hex digits of their IEEE bits, texts as the hex of their UTF-16LE
code units), tab-separated. The first line gives the sheet's row and column
counts. Used by the workbook tests as an independent reader."""
import struct
import sys

import xlrd


def main():
    book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
    sheet = book.sheet_by_index(0)
    out = [f"{sheet.nrows}\t{sheet.ncols}\t{sheet.name}"]
    # A row's types and values at once: a cell object each costs more than
    # the reading of the whole file. The big-endian bytes of a double are
    # its bits from the highest digit down.
    for r in range(sheet.nrows):
        for c, (ctype, value) in enumerate(zip(sheet.row_types(r), sheet.row_values(r))):
            if ctype == xlrd.XL_CELL_EMPTY:
                continue
            if ctype == xlrd.XL_CELL_NUMBER:
                out.append(f"{r}\t{c}\tn\t{struct.pack('>d', value).hex()}")
            elif ctype == xlrd.XL_CELL_TEXT:
                out.append(f"{r}\t{c}\ts\t{value.encode('utf-16-le', 'surrogatepass').hex()}")
            else:
                out.append(f"{r}\t{c}\t{ctype}\t{value!r}")
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
