# The charts' captions drawn through the Chinese text on QGIF from the build's
# fonts; each glyph is compared with the same character rendered from the
# outline font ($1) by another renderer (PIL).
set -eu
"$BIN/tests/plotext_caption_gif" 1964 3013 308 3647 309 1964 4619 308 2211 309 1717 > out.txt
/usr/bin/python3 "$SRC/tests/lib/plotext/check_caption.py" pgplot.gif "$1" 10,100 10,10 \
  1964 3013 308 3647 309 1964 4619 308 2211 309 1717
