#!/usr/bin/python3
"""Prints a workbook as JSON for the report tests: the sheets, every written cell with its value,
type, borders and alignment, the column widths as stored, and the top-left anchors and the sizes in
EMU of the images (the drawing's extent, which is what the spreadsheet shows)."""
import json
import re
import sys
import zipfile

import openpyxl


def main():
    path = sys.argv[1]
    book = openpyxl.load_workbook(path)
    sheet = book.active
    cells = {}
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is None and not cell.has_style:
                continue
            border = cell.border
            cells[cell.coordinate] = {
                "value": cell.value,
                "type": cell.data_type,
                "borders": [side.style for side in (border.left, border.right, border.top, border.bottom)],
                "horizontal": cell.alignment.horizontal,
                "vertical": cell.alignment.vertical,
            }
    widths = {key: dim.width for key, dim in sheet.column_dimensions.items() if dim.customWidth}
    anchors = []
    sizes = []
    with zipfile.ZipFile(path) as archive:
        for name in sorted(archive.namelist()):
            if re.match(r"xl/drawings/drawing\d+\.xml$", name):
                xml = archive.read(name).decode("utf-8")
                for col, row in re.findall(r"<xdr:from><xdr:col>(\d+)</xdr:col><xdr:colOff>-?\d+</xdr:colOff>"
                                           r"<xdr:row>(\d+)</xdr:row>", xml):
                    anchors.append([int(row), int(col)])
                for cx, cy in re.findall(r'<a:ext cx="(\d+)" cy="(\d+)"/>', xml):
                    sizes.append([int(cx), int(cy)])
    print(json.dumps({"sheets": len(book.sheetnames), "cells": cells, "widths": widths, "anchors": anchors,
                      "sizes": sizes},
                     ensure_ascii=False))


if __name__ == "__main__":
    main()
