#!/usr/bin/env bash
# Makes every font and image of the demo work directory from free sources that Debian packages: the glyph
# sheets and the TrueType title font from DejaVu (fonts-dejavu-core, its licence copied beside them), the
# images drawn by make-demo-images.py. Needs python3-pil and python3-fonttools (scripts/install-deps.sh).
# Run it from anywhere; it rewrites data/fonts/ and data/images/ and changes nothing else.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dejavu=/usr/share/fonts/truetype/dejavu
[[ -d "$dejavu" ]] || { echo "make-demo-assets: $dejavu is missing; install it with: apt-get install fonts-dejavu-core" >&2; exit 1; }
fonts="$root/data/fonts"
python=/usr/bin/python3

"$python" "$root/scripts/make-font-sheet.py" "$dejavu/DejaVuSans.ttf" 11 "$fonts" sans-11
"$python" "$root/scripts/make-font-sheet.py" "$dejavu/DejaVuSansMono.ttf" 11 "$fonts" mono-11 --fixed-width 7 --spacing 0
# The title font keeps only the glyphs a widget can show (one Latin-1 byte each), which shrinks it tenfold.
"$python" -m fontTools.subset "$dejavu/DejaVuSerif-Bold.ttf" --unicodes=U+0020-007E,U+00A0-00FF \
  --layout-features='' --drop-tables+=FFTM --output-file="$fonts/DejaVuSerif-Bold.ttf"
cp /usr/share/doc/fonts-dejavu-core/copyright "$fonts/LICENSE-DejaVu.txt"

"$python" "$root/scripts/make-demo-images.py" "$root/data/images"
