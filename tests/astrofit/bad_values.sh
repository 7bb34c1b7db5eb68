# Header values and pixels that must not turn into a wrong result reported as
# success: sky levels that are no sky level, a band of pixels without a value,
# dates and times that are none, a frame name with a blank, and a source list
# that is a folder or holds no source. One real extraction, then a stand-in
# extractor that hands out its list.
set -eu
cp "$FIXDIR/reduced/e5534.0045_2.fit" .
cp e5534.0045_2.fit fresh.fit
mkdir bin
ln -s "$(command -v sex)" bin/realsex
printf '#!/bin/sh\ncp "%s/list.cat" test.cat\n' "$PWD" >bin/sex
chmod +x bin/sex
export PATH="$PWD/bin:$PATH"

# card KEY VALUE FILE: the card of KEY gets VALUE from column 11.
card() {
  /usr/bin/python3 - "$@" <<'PY'
import sys
key, value, path = sys.argv[1:4]
with open(path, 'r+b') as f:
    head = bytearray(f.read(5760))
    for k in range(72):
        if head[80 * k:80 * k + 8] == key.ljust(8).encode():
            head[80 * k:80 * k + 80] = (key.ljust(8) + '= ' + value).ljust(80)[:80].encode()
            break
    else:
        sys.exit('no card ' + key)
    f.seek(0)
    f.write(head)
PY
}
value() {  # value KEY FILE: columns 11-30 of the card
  /usr/bin/python3 -c "
import sys
h = open(sys.argv[2], 'rb').read(5760)
for k in range(72):
    if h[80*k:80*k+8] == sys.argv[1].ljust(8).encode():
        print(h[80*k+10:80*k+30].decode().strip())
" "$1" "$2"
}

# The run as it should go, with the list of the real extractor.
cp "$SRC"/config/default.* .
realsex e5534.0045_2.fit >/dev/null 2>&1
mv test.cat list.cat
"$BIN/astrofit" e5534.0045_2 % >out.txt
grep -q 're_write fits head' out.txt
good=$(value SEEING e5534.0045_2.fit)
awk -v s="$good" 'BEGIN { exit !(s > 1.2 && s < 1.5) }'  # 3 pixels of 0.45"

# Sky levels that are none: measured from the image as for a card of 0, the
# same cards as that run, every number in its columns.
cp fresh.fit e5534.0045_2.fit
card SKYADU "$(printf '%20s' 0)" e5534.0045_2.fit
"$BIN/astrofit" e5534.0045_2 % >out.txt
head -c 2720 e5534.0045_2.fit | tail -c 160 >measured.txt
for sky in nan -1e30 1e12 1e308 inf; do
  cp fresh.fit e5534.0045_2.fit
  card SKYADU "$(printf '%20s' "$sky")" e5534.0045_2.fit
  "$BIN/astrofit" e5534.0045_2 % >out.txt 2>err.txt || { cat err.txt; exit 1; }
  grep -q 'SKYADU .* is no sky level; measured from the image' err.txt
  head -c 2720 e5534.0045_2.fit | tail -c 160 | cmp - measured.txt
done
/usr/bin/python3 - measured.txt "$good" <<'PY'
import sys, re
h = open(sys.argv[1]).read()
c33, c34 = h[:80], h[80:]
assert re.fullmatch(r'SKYADU  = {9}[ 0-9.]{12} / \(per pixel\) +l_sun = [ 0-9.-]{9} *', c33), c33
assert abs(float(c33[18:30]) - 1000) < 5, c33
assert abs(float(c34[18:30]) - float(sys.argv[2])) < 0.15, c34
PY

# A band of pixels without a value (NaN) takes no part in the sky or the seeing.
cp fresh.fit e5534.0045_2.fit
/usr/bin/python3 - e5534.0045_2.fit <<'PY'
import sys
with open(sys.argv[1], 'r+b') as f:
    f.seek(5760 + 4 * 4096 * 1000)
    f.write(b'\x7f\xc0\x00\x00' * (4096 * 300))
PY
"$BIN/astrofit" e5534.0045_2 % >out.txt
awk -v s="$(value SEEING e5534.0045_2.fit)" -v g="$good" 'BEGIN { d = s - g; exit !(d < 0.1 && d > -0.1) }'

# Dates, times and epochs that are none: refused, naming the card, the file
# untouched. A time is read whatever the range of its fields ("24:00:00" is the
# next day's 0 h); a "-" in it is a sign that the reading would drop.
while read -r key text; do
  cp fresh.fit e5534.0045_2.fit
  card "$key" "$text" e5534.0045_2.fit
  cp e5534.0045_2.fit before.fit
  rm -f shift.tav
  if "$BIN/astrofit" e5534.0045_2 % >out.txt 2>err.txt; then
    echo "accepted $key $text"; exit 1
  fi
  grep -q "$key" err.txt
  grep -q 'file left untouched' err.txt
  cmp e5534.0045_2.fit before.fit
  test ! -e shift.tav
done <<'CASES'
DATE-OBS '99999999-99-99'
DATE-OBS 'yesterday'
DATE-OBS '0000-00-00'
DATE-OBS '-2010-12-03'
DATE-OBS '2010-02-30'
TIME-OBS '9999999999:00:00'
TIME-OBS 'tonight'
TIME-OBS '-01:00:00'
EPOCH nan
CASES

# Names the real extractor would not take as one file (it splits at blanks,
# commas, semicolons, equals signs and quotes, reads "[" as an extension and a
# leading "-" as an option): refused before anything runs.
mkdir realbin
ln -s "$(command -v realsex)" realbin/sex
for name in 'e5534 0045_2' 'e5534,0045_2' 'e5534;0045_2' 'e5534=0045_2' 'e5534"0045_2' \
  'e5534[0045_2' '-e5534.0045_2'; do
  cp fresh.fit "./$name.fit"
  if PATH="$PWD/realbin:$PATH" "$BIN/astrofit" "$name" % >out.txt 2>err.txt; then
    echo "accepted the name $name"; exit 1
  fi
  grep -q 'the source extractor would not take it as one file name' err.txt
  cmp "./$name.fit" fresh.fit
done

# A source list that is a folder, or that holds no source line.
cp fresh.fit e5534.0045_2.fit
rm -f test.cat
mkdir test.cat
if "$BIN/astrofit" e5534.0045_2 % >out.txt 2>err.txt; then exit 1; fi
grep -q 'test.cat is a folder' err.txt
test -d test.cat
rmdir test.cat
mv list.cat full.cat
printf '# NUMBER\n# MAG_AUTO\n' >list.cat
if "$BIN/astrofit" e5534.0045_2 % >out.txt 2>err.txt; then exit 1; fi
grep -q 'test.cat holds no source line' err.txt
cmp e5534.0045_2.fit fresh.fit
