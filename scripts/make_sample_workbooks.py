#!/usr/bin/env python3
"""Writes the sample workbooks of the item import and the engineering BOM import
(resources/samples/items.xlsx and eng_bom.xlsx). They name items and processes of the demo
company by model text and process code, so that they import into it as they stand.
Run it again after changing the rows below; the output is the same on every run."""
import os
import zipfile
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "resources", "samples")

ITEMS = [
    ["物料编码", "物料名称", "规格型号", "图号/配方号", "物料描述", "物料类别", "可销售"],
    ["", "平垫圈", "φ8 镀锌", "", "GB/T 97.1", "PO", "N"],
    ["", "弹簧垫圈", "φ10 65Mn", "", "GB/T 93", "PO", "N"],
    ["", "O形密封圈", "φ50×3 NBR", "", "丁腈橡胶", "po", "N"],
    ["", "透气塞", "M16×1.5", "JSQ300-03-06", "减速机箱盖用", "WIP", "N"],
    ["", "油标", "M20 带刻度", "JSQ300-03-07", "", "", "是"],
    ["", "减速机备件包", "JSQ-300 维修", "JSQ300-99", "轴承、密封件成套", "WIP", "Y"],
]

# A parent, B name, C child, D name, E quantity, F process, G process name, H setup minutes,
# I standard time (minutes with the form's default unit).
BOM = [
    ["父项编码", "父项名称", "子项编码", "子项名称", "数量", "工艺编码", "工艺名称", "准备时间(分)", "标准时间"],
    ["JSQ-300B 立式", "减速机总成", "", "", "", "GX200", "试装", 15, 8],
    ["", "", "JSQ-300 φ40×260", "输入轴", 1, "", "", "", ""],
    ["", "", "JSQ-300 φ60×340", "输出轴", 1, "", "", "", ""],
    ["", "", "6205-2RS", "深沟球轴承", 2, "", "", "", ""],
    ["", "", "M8×25 8.8级", "六角头螺栓", 12, "", "", "", ""],
    ["JSQ-300 φ40×260", "输入轴", "40Cr φ50", "圆钢", 3.2, "GX100", "外圆磨", 30, 5],
    ["", "", "", "", "", "GX080", "钻孔", 10, 1],
    ["", "", "", "", "", "", "", "", ""],
    ["CLX-120B 加长", "齿轮箱总成", "", "", "", "GX200", "试装", 15, 10],
    ["", "", "CLX-120 φ55×300", "中间轴", 1, "", "", "", ""],
    ["", "", "30208", "圆锥滚子轴承", 2, "", "", "", ""],
    ["CLX-120 φ55×300", "中间轴", "20CrMnTi φ45", "圆钢", 4, "GX070", "铣平面", 20, 3],
    ["", "", "", "", "", "攻丝", "", 10, 1],
]


def column(i):
    return chr(ord("A") + i)


def sheet_xml(rows):
    out = ['<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
           '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>']
    for r, row in enumerate(rows, start=1):
        cells = []
        for c, value in enumerate(row):
            ref = f"{column(c)}{r}"
            if isinstance(value, (int, float)):
                cells.append(f'<c r="{ref}"><v>{value}</v></c>')
            elif value != "":
                cells.append(f'<c r="{ref}" t="inlineStr"><is><t>{escape(value)}</t></is></c>')
        out.append(f'<row r="{r}">{"".join(cells)}</row>')
    out.append("</sheetData></worksheet>")
    return "".join(out)


def write_book(path, sheet_name, rows):
    parts = {
        "[Content_Types].xml":
            '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
            '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
            '<Default Extension="xml" ContentType="application/xml"/>'
            '<Override PartName="/xl/workbook.xml" '
            'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
            '<Override PartName="/xl/worksheets/sheet1.xml" '
            'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
            '</Types>',
        "_rels/.rels":
            '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
            'officeDocument" Target="xl/workbook.xml"/></Relationships>',
        "xl/workbook.xml":
            '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
            'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
            f'<sheets><sheet name="{escape(sheet_name)}" sheetId="1" r:id="rId1"/></sheets></workbook>',
        "xl/_rels/workbook.xml.rels":
            '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
            'worksheet" Target="worksheets/sheet1.xml"/></Relationships>',
        "xl/worksheets/sheet1.xml": sheet_xml(rows),
    }
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as book:
        for name, text in parts.items():
            info = zipfile.ZipInfo(name, date_time=(2024, 5, 20, 9, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            book.writestr(info, text.encode("utf-8"))


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    write_book(os.path.join(OUT, "items.xlsx"), "物料", ITEMS)
    write_book(os.path.join(OUT, "eng_bom.xlsx"), "工程BOM", BOM)
