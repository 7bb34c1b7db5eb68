# The calibrated header as outside readers take it: the EPOCH card in the forms
# a number takes in a card, a frame's own EQUINOX and RADESYS cards, and what
# fitsverify and astropy say of the cards the calibration writes. One real
# extraction, then a stand-in extractor that hands out its list.
set -eu
cp "$FIXDIR/reduced/e5534.0045_2.fit" fresh.fit
cp "$SRC"/config/default.* .
cp fresh.fit e5534.0045_2.fit
sex e5534.0045_2.fit >/dev/null 2>&1
mv test.cat list.cat
mkdir bin
printf '#!/bin/sh\ncp "%s/list.cat" test.cat\n' "$PWD" >bin/sex
chmod +x bin/sex
export PATH="$PWD/bin:$PATH"

# put CARD TEXT FILE: card number CARD (from 1) becomes TEXT.
put() {
  printf '%-80.80s' "$2" | dd of="$3" bs=80 seek=$(($1 - 1)) conv=notrunc status=none
}

# The EPOCH card (card 15) in each form: the date epoch in its value field
# (2010.9 for 2010-12-03), the comment kept, every other card as for the
# fixed form, and a refit of the calibrated frame from its stored plate.
first=
while IFS='|' read -r value; do
  cp fresh.fit e5534.0045_2.fit
  put 15 "EPOCH   = $value" e5534.0045_2.fit
  "$BIN/astrofit" e5534.0045_2 % >out.txt || { echo "refused: $value"; exit 1; }
  head -c 5760 e5534.0045_2.fit >calibrated.hdr
  /usr/bin/python3 - calibrated.hdr "$value" <<'PY'
import sys, warnings
from astropy.io import fits
h = fits.Header.fromstring(open(sys.argv[1]).read())
with warnings.catch_warnings():
    warnings.simplefilter("error")
    assert h["EPOCH"] == 2010.9, (sys.argv[2], h.cards["EPOCH"])
comment = sys.argv[2].partition("/")[2].strip()
assert h.comments["EPOCH"] == comment, (sys.argv[2], h.cards["EPOCH"])
PY
  if [ -z "$first" ]; then
    first=$value
    cp calibrated.hdr fixed.hdr
  else
    # Cards 1 to 14 and 16 to 72: the same bytes.
    cmp <(head -c 1120 calibrated.hdr; tail -c +1201 calibrated.hdr) \
      <(head -c 1120 fixed.hdr; tail -c +1201 fixed.hdr) || { echo "cards differ: $value"; exit 1; }
  fi
  "$BIN/astrofit" e5534.0045_2 ! >again.txt || { cat again.txt; echo "refit failed: $value"; exit 1; }
  grep -q ' re_write fits head !$' again.txt
done <<'FORMS'
              2000.0 / equinox of the pointing
              2000.0
2000.0
2000.0 / equinox
2.0E3
           2.000E+03 / equinox
2.0E3/equinox
            2000.0D0 / equinox
FORMS

# The time card without quotes, a comment after it ("-" in the comment is no sign): the same
# calibration as the quoted card's, every other card the same bytes.
cp fresh.fit e5534.0045_2.fit
"$BIN/astrofit" e5534.0045_2 % >out.txt
head -c 5760 e5534.0045_2.fit >quoted.hdr
cp fresh.fit e5534.0045_2.fit
put 10 "TIME-OBS= 08:00:00.0 / UT - start" e5534.0045_2.fit
"$BIN/astrofit" e5534.0045_2 % >out.txt || { cat out.txt; echo "refused: TIME-OBS unquoted"; exit 1; }
cmp <(head -c 720 e5534.0045_2.fit; tail -c +801 <(head -c 5760 e5534.0045_2.fit)) \
  <(head -c 720 quoted.hdr; tail -c +801 quoted.hdr) || { echo "TIME-OBS unquoted: cards differ"; exit 1; }

# The frame's own EQUINOX and RADESYS make way for the calibration's: one of
# each, the date's, which astropy's WCS takes as well.
cp fresh.fit e5534.0045_2.fit
put 30 "EQUINOX =               2000.0 / equinox of the pointing" e5534.0045_2.fit
put 29 "RADESYS = 'FK4     '           / frame of the pointing" e5534.0045_2.fit
"$BIN/astrofit" e5534.0045_2 % >out.txt
/usr/bin/python3 - e5534.0045_2.fit <<'PY'
import sys, warnings
warnings.simplefilter("ignore")
from astropy.io import fits
from astropy.wcs import WCS
h = fits.Header.fromstring(open(sys.argv[1], "rb").read(5760).decode())
assert h.count("EQUINOX") == 1 and h.count("RADESYS") == 1, h.tostring(sep="\n")
assert abs(h["EQUINOX"] - 2010.9) < 0.01, h.cards["EQUINOX"]
assert h["RADESYS"] == "FK5", h.cards["RADESYS"]
w = WCS(h)
assert w.wcs.equinox == h["EQUINOX"] and w.wcs.radesys == "FK5", (w.wcs.equinox, w.wcs.radesys)
PY

# fitsverify and astropy on a calibrated frame: nothing to say of the cards the
# calibration writes (33 to 59); what they report stands in cards 8 to 32 and
# in the data left unpadded.
cp fresh.fit e5534.0045_2.fit
"$BIN/astrofit" e5534.0045_2 % >out.txt
fitsverify e5534.0045_2.fit >verify.txt 2>&1 || true
if grep -E 'Keyword #(3[3-9]|[4-7][0-9])\b|exponent' verify.txt; then exit 1; fi
grep -q 'Keyword #8: Name "CCD_NO:"' verify.txt
/usr/bin/python3 - e5534.0045_2.fit <<'PY'
import sys, warnings
from astropy.io import fits
cards = open(sys.argv[1], "rb").read(5760).decode()
for k in range(33, 60):
    with warnings.catch_warnings(record=True) as w:
        warnings.simplefilter("always")
        card = fits.Card.fromstring(cards[80 * (k - 1):80 * k])
        card.verify("warn")
        card.value
    assert not w, (k, card.image, [str(x.message) for x in w])
PY
