# Catalogue extracts near and across the poles, observed 25 years after the
# catalogue (its stars there share a motion of +40, -80 mas/yr): every catalogue
# star that falls on the chart is listed, corners included, each carried by its
# own motion.
set -eu
while read -r ra dec; do
  "$BIN/starmap" "$ra" "$dec" 60 p.cat 2000 2025 >out.txt
  grep -q 'p.cat catalog produced!' out.txt
  /usr/bin/python3 "$SRC/tests/charts/check_extract.py" p.cat "$CATDIR" "$ra" "$dec" 60 2025
done <<'CASES'
6 88.5
14 89.9
20 -89.5
CASES
