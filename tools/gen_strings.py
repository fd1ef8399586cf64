#!/usr/bin/env python3
"""Compiles resources/strings.txt into a C++ table of string ids and texts.

Each line of the input is an id, white space, and the text up to the end of
the line (UTF-8). Blank lines and lines beginning with '#' are skipped. The
text may use the escapes \\n, \\t and \\\\. An id given twice is an error.
"""
import re
import sys


def unescape(text, where):
    out = []
    i = 0
    while i < len(text):
        c = text[i]
        if c == '\\' and i + 1 < len(text):
            n = text[i + 1]
            if n == 'n':
                out.append('\n')
            elif n == 't':
                out.append('\t')
            elif n == '\\':
                out.append('\\')
            else:
                sys.exit(f"{where}: unknown escape \\{n}")
            i += 2
            continue
        out.append(c)
        i += 1
    return ''.join(out)


def cxx_literal(text):
    parts = []
    for ch in text:
        code = ord(ch)
        if ch == '"' or ch == '\\':
            parts.append('\\' + ch)
        elif 0x20 <= code < 0x7f:
            parts.append(ch)
        elif code <= 0xFFFF:
            parts.append('\\u%04X' % code)
        else:
            parts.append('\\U%08X' % code)
    return 'u"' + ''.join(parts) + '"'


def main():
    src, dst = sys.argv[1], sys.argv[2]
    table = {}
    with open(src, encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip('\r\n')
            stripped = line.strip()
            if not stripped or stripped.startswith('#'):
                continue
            m = re.match(r'(\S+)\s?(.*)$', line.lstrip())
            head, text = m.group(1), m.group(2)
            where = f"{src}:{number}"
            try:
                sid = int(head)
            except ValueError:
                sys.exit(f"{where}: a line must begin with a numeric id")
            if not 0 <= sid <= 0xFFFF:
                sys.exit(f"{where}: id {sid} is out of range")
            if sid in table:
                sys.exit(f"{where}: id {sid} is given twice")
            table[sid] = unescape(text, where)
    with open(dst, 'w', encoding='utf-8') as out:
        out.write('// Generated from resources/strings.txt by tools/gen_strings.py; do not edit.\n')
        out.write('#include "platform/StringTableData.h"\n\n')
        out.write('namespace platform {\n\n')
        out.write('const StringTableEntry g_stringTable[] = {\n')
        for sid in sorted(table):
            out.write(f'    {{{sid}, {cxx_literal(table[sid])}}},\n')
        if not table:
            out.write('    {0, u""},\n')
        out.write('};\n\n')
        out.write(f'const unsigned g_stringTableSize = {len(table)};\n\n')
        out.write('} // namespace platform\n')


if __name__ == '__main__':
    main()
