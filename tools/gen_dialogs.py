#!/usr/bin/env python3
"""Compiles the dialog templates, menus and pictures of resources/dialogs into
a C++ table (src/platform/ui/ResourceData.h describes it).

Usage: gen_dialogs.py OUTPUT.cpp RESOURCE_ROOT FILE...

Each FILE holds any number of definitions; lines are split into words, where
a word in double quotes may hold blanks and the escapes \\" \\\\ \\t \\n.
A '#' outside quotes starts a comment.

  dialog ID "Caption" X Y CX CY [FLAGS]   a popup dialog (default style
                                          WS_POPUP|WS_CAPTION|WS_SYSMENU|DS_MODALFRAME)
  form ID "Caption" X Y CX CY [FLAGS]     a child template for form views (WS_CHILD)
    font POINTS "Face"                    optional, default 8 "MS Shell Dlg 2"
    KIND ID "Text" X Y CX CY [FLAGS]      one control, in tab order
    control "Class" ID "Text" X Y CX CY [FLAGS]
  end

  menu ID
    popup "Text" [FLAGS]
      item ID "Text" [FLAGS]
      separator
    end
  end

  icon ID "file.png"                      a picture, relative to RESOURCE_ROOT
  bitmap ID "file.png"

KIND is one of: button defbutton checkbox radio groupbox edit static ctext
rtext icon combobox listbox checklist listview tab progress statusbar spin.
FLAGS are names of style constants joined by '|'; a name preceded by '~'
removes that style from the kind's default. Positions and sizes are dialog
units. Ids may be decimal or hexadecimal (0x...). Menu item FLAGS are CHECKED
and GRAYED.
"""
import os
import re
import sys

KINDS = {
    'button': ('Button', 'WS_TABSTOP|BS_PUSHBUTTON'),
    'defbutton': ('Button', 'WS_TABSTOP|BS_DEFPUSHBUTTON'),
    'checkbox': ('Button', 'WS_TABSTOP|BS_AUTOCHECKBOX'),
    'radio': ('Button', 'BS_AUTORADIOBUTTON'),
    'groupbox': ('Button', 'BS_GROUPBOX'),
    'edit': ('Edit', 'WS_TABSTOP|WS_BORDER|ES_AUTOHSCROLL'),
    'static': ('Static', 'SS_LEFT|WS_GROUP'),
    'ctext': ('Static', 'SS_CENTER|WS_GROUP'),
    'rtext': ('Static', 'SS_RIGHT|WS_GROUP'),
    'icon': ('Static', 'SS_ICON'),
    'combobox': ('ComboBox', 'WS_TABSTOP|CBS_DROPDOWNLIST|WS_VSCROLL'),
    'listbox': ('ListBox', 'WS_TABSTOP|WS_BORDER|LBS_NOTIFY|WS_VSCROLL'),
    'checklist': ('CheckListBox', 'WS_TABSTOP|WS_BORDER|LBS_NOTIFY|WS_VSCROLL'),
    'listview': ('SysListView32', 'WS_TABSTOP|WS_BORDER|LVS_REPORT'),
    'tab': ('SysTabControl32', 'WS_TABSTOP'),
    'progress': ('msctls_progress32', 'WS_BORDER'),
    'statusbar': ('msctls_statusbar32', '0'),
    'spin': ('msctls_updown32', 'UDS_SETBUDDYINT|UDS_ARROWKEYS|UDS_NOTHOUSANDS'),
}
DIALOG_STYLE = 'WS_POPUP|WS_CAPTION|WS_SYSMENU|DS_MODALFRAME'
FORM_STYLE = 'WS_CHILD'
FLAG_RE = re.compile(r'^~?(?:[A-Z][A-Z0-9_]*|0x[0-9A-Fa-f]+|[0-9]+)$')


class Error(Exception):
    pass


def words(line, where):
    out = []
    i = 0
    n = len(line)
    while i < n:
        c = line[i]
        if c in ' \t\r':
            i += 1
        elif c == '#':
            break
        elif c == '"':
            i += 1
            buf = []
            while True:
                if i >= n:
                    raise Error(f"{where}: unterminated text")
                c = line[i]
                if c == '"':
                    i += 1
                    break
                if c == '\\' and i + 1 < n:
                    e = line[i + 1]
                    buf.append({'n': '\n', 't': '\t', '"': '"', '\\': '\\'}.get(e))
                    if buf[-1] is None:
                        raise Error(f"{where}: unknown escape \\{e}")
                    i += 2
                    continue
                buf.append(c)
                i += 1
            out.append(('text', ''.join(buf)))
        else:
            j = i
            while j < n and line[j] not in ' \t\r#"':
                j += 1
            out.append(('word', line[i:j]))
            i = j
    return out


def number(tok, where, what):
    kind, value = tok
    if kind != 'word':
        raise Error(f"{where}: {what} must be a number")
    try:
        return int(value, 0)
    except ValueError:
        raise Error(f"{where}: {what} '{value}' is not a number")


def text(tok, where, what):
    kind, value = tok
    if kind != 'text':
        raise Error(f"{where}: {what} must be a quoted text")
    return value


def flags_expr(default, toks, where):
    add = []
    remove = []
    for kind, value in toks:
        if kind != 'word':
            raise Error(f"{where}: unexpected text")
        for part in value.split('|'):
            if not part:
                continue
            if not FLAG_RE.match(part):
                raise Error(f"{where}: '{part}' is not a style name")
            (remove if part.startswith('~') else add).append(part.lstrip('~'))
    expr = f"(static_cast<DWORD>({default})"
    for a in add:
        expr += f" | static_cast<DWORD>({a})"
    expr += ")"
    if remove:
        expr += " & ~(" + " | ".join(f"static_cast<DWORD>({r})" for r in remove) + ")"
    return expr


def literal(s):
    parts = []
    for ch in s:
        code = ord(ch)
        if ch in '"\\':
            parts.append('\\' + ch)
        elif 0x20 <= code < 0x7f:
            parts.append(ch)
        elif code <= 0xFFFF:
            parts.append('\\u%04X' % code)
        else:
            parts.append('\\U%08X' % code)
    return 'u"' + ''.join(parts) + '"'


def parse(path, root, dialogs, menus, images):
    with open(path, encoding='utf-8') as f:
        lines = f.read().split('\n')
    rel = os.path.relpath(path, root)
    i = 0
    while i < len(lines):
        where = f"{rel}:{i + 1}"
        toks = words(lines[i], where)
        i += 1
        if not toks:
            continue
        head = toks[0][1]
        if head in ('dialog', 'form'):
            if len(toks) < 7:
                raise Error(f"{where}: {head} ID \"Caption\" X Y CX CY [FLAGS]")
            d = {
                'id': number(toks[1], where, 'the id'),
                'caption': text(toks[2], where, 'the caption'),
                'rect': [number(t, where, 'a position') for t in toks[3:7]],
                'style': flags_expr(DIALOG_STYLE if head == 'dialog' else FORM_STYLE, toks[7:], where),
                'font': (8, 'MS Shell Dlg 2'),
                'controls': [],
                'where': where,
                'file': rel,
            }
            ids = set()
            while True:
                if i >= len(lines):
                    raise Error(f"{where}: {head} without end")
                cw = f"{rel}:{i + 1}"
                ct = words(lines[i], cw)
                i += 1
                if not ct:
                    continue
                k = ct[0][1]
                if k == 'end':
                    break
                if k == 'font':
                    if len(ct) != 3:
                        raise Error(f"{cw}: font POINTS \"Face\"")
                    d['font'] = (number(ct[1], cw, 'the point size'), text(ct[2], cw, 'the face'))
                    continue
                if k == 'control':
                    if len(ct) < 8:
                        raise Error(f"{cw}: control \"Class\" ID \"Text\" X Y CX CY [FLAGS]")
                    cls = text(ct[1], cw, 'the class')
                    rest = ct[2:]
                    default = '0'
                elif k in KINDS:
                    if len(ct) < 7:
                        raise Error(f"{cw}: {k} ID \"Text\" X Y CX CY [FLAGS]")
                    cls, default = KINDS[k]
                    rest = ct[1:]
                else:
                    raise Error(f"{cw}: unknown control kind '{k}'")
                cid = number(rest[0], cw, 'the control id')
                if cid not in (-1, 0xFFFF) and cid in ids:
                    raise Error(f"{cw}: control id {cid} twice in dialog {d['id']}")
                ids.add(cid)
                d['controls'].append({
                    'id': cid,
                    'class': cls,
                    'text': text(rest[1], cw, 'the text'),
                    'rect': [number(t, cw, 'a position') for t in rest[2:6]],
                    'style': flags_expr(f"WS_CHILD | WS_VISIBLE | {default}", rest[6:], cw),
                })
            if d['id'] in dialogs:
                raise Error(f"{where}: dialog {d['id']} is defined again (first at {dialogs[d['id']]['where']})")
            dialogs[d['id']] = d
        elif head == 'menu':
            if len(toks) != 2:
                raise Error(f"{where}: menu ID")
            mid = number(toks[1], where, 'the id')
            items = []
            depth = 0
            while True:
                if i >= len(lines):
                    raise Error(f"{where}: menu without end")
                cw = f"{rel}:{i + 1}"
                ct = words(lines[i], cw)
                i += 1
                if not ct:
                    continue
                k = ct[0][1]
                if k == 'end':
                    if depth == 0:
                        break
                    depth -= 1
                    continue
                extra = set()
                if k == 'popup':
                    if len(ct) < 2:
                        raise Error(f"{cw}: popup \"Text\"")
                    label = text(ct[1], cw, 'the text')
                    extra = {t[1] for t in ct[2:]}
                    items.append((depth, 0, label, ['MF_POPUP']))
                    depth += 1
                    continue
                if k == 'separator':
                    items.append((depth, 0, '', ['MF_SEPARATOR']))
                    continue
                if k == 'item':
                    if len(ct) < 3:
                        raise Error(f"{cw}: item ID \"Text\" [CHECKED|GRAYED]")
                    iid = number(ct[1], cw, 'the command id')
                    label = text(ct[2], cw, 'the text')
                    extra = set('|'.join(t[1] for t in ct[3:]).split('|')) - {''}
                    bad = extra - {'CHECKED', 'GRAYED'}
                    if bad:
                        raise Error(f"{cw}: unknown item flags {sorted(bad)}")
                    items.append((depth, iid, label, ['MF_' + e for e in sorted(extra)] or ['MF_STRING']))
                    continue
                raise Error(f"{cw}: unknown menu entry '{k}'")
            if mid in menus:
                raise Error(f"{where}: menu {mid} is defined again")
            menus[mid] = items
        elif head in ('icon', 'bitmap'):
            if len(toks) != 3:
                raise Error(f"{where}: {head} ID \"file\"")
            iid = number(toks[1], where, 'the id')
            name = text(toks[2], where, 'the file')
            full = os.path.normpath(os.path.join(root, name))
            try:
                with open(full, 'rb') as f:
                    data = f.read()
            except OSError as e:
                raise Error(f"{where}: cannot read {name}: {e.strerror}")
            kind = 0 if head == 'icon' else 1
            if (iid, kind) in images:
                raise Error(f"{where}: {head} {iid} is defined again")
            images[(iid, kind)] = data
        else:
            raise Error(f"{where}: unknown definition '{head}'")


def emit(out, dialogs, menus, images):
    w = out.append
    w('// Generated by tools/gen_dialogs.py from resources/dialogs. Do not edit.')
    w('#include "platform/ui/Gdi.h"')
    w('#include "platform/ui/ResourceData.h"')
    w('#include "platform/ui/WinConst.h"')
    w('')
    w('namespace platform {')
    w('namespace {')
    for did in sorted(dialogs):
        d = dialogs[did]
        if d['controls']:
            w(f'const DialogControlData controls_{did}[] = {{')
            for c in d['controls']:
                x, y, cx, cy = c['rect']
                w(f'    {{{c["id"]}, {literal(c["class"])}, {literal(c["text"])}, {x}, {y}, {cx}, {cy}, {c["style"]}, 0}},')
            w('};')
    for mid in sorted(menus):
        w(f'const MenuItemData menu_{mid}[] = {{')
        for depth, iid, label, fl in menus[mid]:
            w(f'    {{{depth}, {iid}u, {literal(label)}, {"|".join(fl)}}},')
        if not menus[mid]:
            w('    {0, 0u, u"", MF_SEPARATOR},')
        w('};')
    for (iid, kind) in sorted(images):
        data = images[(iid, kind)]
        w(f'const unsigned char image_{kind}_{iid}[] = {{')
        for k in range(0, len(data), 20):
            w('    ' + ', '.join(str(b) for b in data[k:k + 20]) + ',')
        w('};')
    w('} // namespace')
    w('')
    w('const DialogTemplateData g_dialogTemplates[] = {')
    for did in sorted(dialogs):
        d = dialogs[did]
        x, y, cx, cy = d['rect']
        ctl = f'controls_{did}' if d['controls'] else 'nullptr'
        w(f'    {{{did}u, {literal(d["caption"])}, {x}, {y}, {cx}, {cy}, {d["style"]}, 0, {d["font"][0]}, '
          f'{literal(d["font"][1])}, {ctl}, {len(d["controls"])}u, "{d["file"]}"}},')
    if not dialogs:
        w('    {0u, u"", 0, 0, 0, 0, 0, 0, 8, u"", nullptr, 0u, ""},')
    w('};')
    w(f'const unsigned g_dialogTemplateCount = {len(dialogs)};')
    w('const MenuTemplateData g_menuTemplates[] = {')
    for mid in sorted(menus):
        w(f'    {{{mid}u, menu_{mid}, {len(menus[mid])}u}},')
    if not menus:
        w('    {0u, nullptr, 0u},')
    w('};')
    w(f'const unsigned g_menuTemplateCount = {len(menus)};')
    w('const ImageResourceData g_imageResources[] = {')
    for (iid, kind) in sorted(images, key=lambda k: (k[0], k[1])):
        w(f'    {{{iid}u, {kind}u, image_{kind}_{iid}, {len(images[(iid, kind)])}u}},')
    if not images:
        w('    {0u, 0u, nullptr, 0u},')
    w('};')
    w(f'const unsigned g_imageResourceCount = {len(images)};')
    w('')
    w('} // namespace platform')


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    dst, root = sys.argv[1], sys.argv[2]
    dialogs, menus, images = {}, {}, {}
    try:
        for path in sorted(sys.argv[3:]):
            parse(path, root, dialogs, menus, images)
    except Error as e:
        sys.exit(f"error: {e}")
    out = []
    emit(out, dialogs, menus, images)
    text_out = '\n'.join(out) + '\n'
    old = None
    if os.path.exists(dst):
        with open(dst, encoding='utf-8') as f:
            old = f.read()
    if old != text_out:
        with open(dst, 'w', encoding='utf-8') as f:
            f.write(text_out)


if __name__ == '__main__':
    main()
