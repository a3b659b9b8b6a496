#!/bin/sh
# Writes ombrel/x_color_names.inc, the X colour database the emulation's colour parser looks names up in,
# from X's rgb.txt (x11-common) and the names the X server knows beyond Debian's copy of it (the web's
# colours): lower-case names in byte order, for a binary search.
set -eu
rgb=${1:-/usr/share/X11/rgb.txt}
out=$(dirname "$0")/../ombrel/x_color_names.inc
tab=$(printf '\t')
{
  echo "// The X colour database: generated from X's rgb.txt by scripts/x-color-names.sh; do not edit."
  { grep -v '^!' "$rgb"; cat <<'MORE'
  0 255 255		aqua
220  20  60		crimson
255   0 255		fuchsia
 75   0 130		indigo
  0 255   0		lime
128 128   0		olive
102  51 153		rebecca purple
102  51 153		RebeccaPurple
192 192 192		silver
  0 128 128		teal
128 128 128		web gray
128 128 128		WebGray
128 128 128		web grey
128 128 128		WebGrey
  0 128   0		web green
  0 128   0		WebGreen
128   0   0		web maroon
128   0   0		WebMaroon
128   0 128		web purple
128   0 128		WebPurple
190 190 190		x11 gray
190 190 190		X11Gray
190 190 190		x11 grey
190 190 190		X11Grey
  0 255   0		x11 green
  0 255   0		X11Green
176  48  96		x11 maroon
176  48  96		X11Maroon
160  32 240		x11 purple
160  32 240		X11Purple
MORE
  } |
    sed -E 's/^[[:space:]]*([0-9]+)[[:space:]]+([0-9]+)[[:space:]]+([0-9]+)[[:space:]]+(.*[^[:space:]])[[:space:]]*$/\4\t\1\t\2\t\3/' |
    awk -F'\t' '{ printf "%s\t%d\t%d\t%d\n", tolower($1), $2, $3, $4 }' |
    LC_ALL=C sort -t "$tab" -k1,1 |
    awk -F'\t' '{ printf "{\"%s\", %d, %d, %d},\n", $1, $2, $3, $4 }'
} > "$out"
