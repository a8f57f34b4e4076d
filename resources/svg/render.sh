#!/usr/bin/env bash
# Renders the SVG sources into the PNGs and the ICO file that are committed under resources/images.
# Run by hand after changing a drawing; the build uses the committed pictures.
set -euo pipefail
cd "$(dirname "$0")"
out=../images
render() { rsvg-convert -w "$2" -h "$2" "$1.svg" -o "$out/$3$1.png"; }
for name in Connect Disconnect Read Record Cancel Export Exit ToolsD LogD Info TimeD VectorDiagramD GraphicD PowerD CalendarD SystemD; do
    render "$name" 48 ""
done
render Arrow 12 ""
render Close 16 ""
for name in InformationColorA WarningColorA ErrorColorA ConfirmColorA; do
    render "$name" 32 32x32/
done
for name in ShowPasswordColorA HidePasswordColorA; do
    render "$name" 16 16x16/
done
# The meter picture as an ICO holding PNG images of 16, 32 and 48 pixels.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for size in 16 32 48; do
    rsvg-convert -w $size -h $size Meter.svg -o "$tmp/$size.png"
done
python3 - "$tmp" "$out/Meter.ico" <<'PY'
import struct, sys
folder, target = sys.argv[1], sys.argv[2]
images = [(size, open(f"{folder}/{size}.png", "rb").read()) for size in (16, 32, 48)]
data = struct.pack("<HHH", 0, 1, len(images))
offset = 6 + 16 * len(images)
for size, png in images:
    data += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(png), offset)
    offset += len(png)
for _, png in images:
    data += png
open(target, "wb").write(data)
PY
