#!/usr/bin/python3
"""Makes openpyxl.xlsx, a workbook written by another program than ours.

Run by hand with Debian's python3-openpyxl (the tests only read the committed file).
openpyxl writes every text as an inline string; to cover what Excel and WPS write as well,
the saved package is then edited: the texts of column B of the first sheet move into a
shared-string table (one of them as rich text with a phonetic guide, one with escaped
control characters), and the third sheet loses the r attributes of some rows and cells.
"""
import datetime
import re
import sys
import zipfile

import openpyxl

OUT = sys.argv[1] if len(sys.argv) > 1 else "openpyxl.xlsx"

wb = openpyxl.Workbook()
ws = wb.active
ws.title = "物料"
ws.append(["编码", "名称", "规格", "数量", "日期", "可销售", "备注"])
ws.append(["A-001", "螺栓", "M8×20", 100, datetime.datetime(2024, 3, 5), True, "#N/A"])
ws["E2"].number_format = 'yyyy"年"m"月"d"日"'
ws.append([10023, "RICH", None, 2.5, datetime.datetime(2024, 3, 5, 14, 30), False, "=SUM(D2:D3)"])
ws["E3"].number_format = "yyyy-mm-dd hh:mm"
# row 4 stays empty
ws["A5"] = "ESCAPED"
ws["B5"] = "B5"
ws["C5"] = datetime.date(1900, 2, 28)
ws["C5"].number_format = "mm-dd-yy"  # built-in format 14
ws["D5"] = 0.5
ws["D5"].number_format = "h:mm"  # built-in format 20
ws["E5"] = 3.14159
ws["E5"].number_format = "0.00"
ws["F5"] = 0.25
ws["F5"].number_format = "0%"
ws["G5"] = 1234567.0

ws2 = wb.create_sheet("Second")
ws2["A1"] = "x"
ws2["B1"] = 1.5
ws2["A2"] = "y"
ws2["C3"] = -7

ws3 = wb.create_sheet("无引用")
ws3.append(["甲", 1, 2])
ws3.append(["乙", None, 3])
ws3["A5"] = "丙"
ws3["C5"] = "丁"
ws3["D5"] = "戊"
wb.save(OUT)

# --- edit the package ---------------------------------------------------------------
with zipfile.ZipFile(OUT) as z:
    parts = {name: z.read(name) for name in z.namelist()}

RICH = ('<si><r><rPr><b/><sz val="11"/></rPr><t>富</t></r><r><t xml:space="preserve">文本 </t></r>'
        '<rPh sb="0" eb="1"><t>フ</t></rPh><phoneticPr fontId="1"/></si>')
shared = []


def to_shared(match):
    ref, text = match.group(1), match.group(2)
    if ref == "A5":
        shared.append("<si><t>行1_x000D__x000A_行2 _x005F_x0041_</t></si>")
    elif text == "RICH":
        shared.append(RICH)
    else:
        shared.append("<si><t>%s</t></si>" % text)
    return '<c r="%s" t="s"><v>%d</v></c>' % (ref, len(shared) - 1)


sheet1 = parts["xl/worksheets/sheet1.xml"].decode()
sheet1 = re.sub(r'<c r="(B\d+|A5)" t="inlineStr"><is><t>([^<]*)</t></is></c>', to_shared, sheet1)
parts["xl/worksheets/sheet1.xml"] = sheet1.encode()
parts["xl/sharedStrings.xml"] = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
    '<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="%d" uniqueCount="%d">%s</sst>'
    % (len(shared), len(shared), "".join(shared))).encode()
rels = parts["xl/_rels/workbook.xml.rels"].decode()
rels = rels.replace("</Relationships>",
                    '<Relationship Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
                    'sharedStrings" Target="sharedStrings.xml" Id="rId99"/></Relationships>')
parts["xl/_rels/workbook.xml.rels"] = rels.encode()
types = parts["[Content_Types].xml"].decode()
types = types.replace("</Types>",
                      '<Override PartName="/xl/sharedStrings.xml" ContentType="application/'
                      'vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/></Types>')
parts["[Content_Types].xml"] = types.encode()

# Third sheet: row 2 and cells A2, B2 (empty), C2, A5 and D5 without references.
sheet3 = parts["xl/worksheets/sheet3.xml"].decode()
sheet3 = sheet3.replace('<row r="2">', "<row>")
sheet3 = re.sub(r'<c r="(A2|C2|A5|D5)"', "<c", sheet3)
sheet3 = sheet3.replace("<c t=\"n\"><v>3</v></c>", "<c/><c t=\"n\"><v>3</v></c>")  # B2: a blank cell
parts["xl/worksheets/sheet3.xml"] = sheet3.encode()

with zipfile.ZipFile(OUT, "w", zipfile.ZIP_DEFLATED) as z:
    for name, data in parts.items():
        z.writestr(name, data)
