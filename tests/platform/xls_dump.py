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
    for r in range(sheet.nrows):
        for c in range(sheet.row_len(r)):
            cell = sheet.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_EMPTY:
                continue
            if cell.ctype == xlrd.XL_CELL_NUMBER:
                out.append(f"{r}\t{c}\tn\t{struct.unpack('<Q', struct.pack('<d', cell.value))[0]:016x}")
            elif cell.ctype == xlrd.XL_CELL_TEXT:
                out.append(f"{r}\t{c}\ts\t{cell.value.encode('utf-16-le', 'surrogatepass').hex()}")
            else:
                out.append(f"{r}\t{c}\t{cell.ctype}\t{cell.value!r}")
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
