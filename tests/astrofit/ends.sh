# The ends of a run that its report on standard output tells, and the exit
# status of each: 0 when the cards are written or were written before, 1 with
# the file untouched otherwise. One real extraction, then a stand-in extractor
# that hands out the list named by LIST.
set -eu
. "$SRC/tests/common/ends.sh"
cp "$FIXDIR/reduced/e5534.0045_2.fit" fresh.fit
cp "$SRC"/config/default.* .
cp fresh.fit e5534.0045_2.fit
sex e5534.0045_2.fit >/dev/null 2>&1
mv test.cat list.cat
# 100 of the sources 12 pixels along x: beyond the 5 pixels of the final fit,
# too few to make chance pairs enough for astrofit0's looser rejection.
awk '/^#/ { print; next } n++ < 100 { $2 += 12; print }' list.cat >moved.cat
mkdir bin
printf '#!/bin/sh\ncp "%s/$LIST" test.cat\n' "$PWD" >bin/sex
chmod +x bin/sex
export PATH="$PWD/bin:$PATH"

cp fresh.fit e5534.0045_2.fit
LIST=list.cat "$BIN/astrofit" e5534.0045_2 % >out.txt
cp e5534.0045_2.fit calibrated.fit
cp fresh.fit noepoch.fit
printf '%80s' '' | dd of=noepoch.fit bs=80 seek=14 conv=notrunc status=none

# program | frame | source list | mode | status | end of the report
while IFS='|' read -r prog frame list mode status text; do
  rm -f e5534.0045_2.fit
  [ "$frame" = none ] || cp "$frame" e5534.0045_2.fit
  [ "$frame" = none ] || cp "$frame" before.fit
  # shellcheck disable=SC2086
  LIST=$list ends "$status" "$BIN/$prog" e5534.0045_2 $mode >out.txt
  tail -n 1 out.txt | grep -qF -- "$text" || { echo "$prog $frame $mode: $(tail -n 1 out.txt)"; exit 1; }
  if [ "$status" = 1 ] && [ "$frame" != none ]; then cmp e5534.0045_2.fit before.fit; fi
done <<'CASES'
astrofit|fresh.fit|list.cat|%|0| re_write fits head !
astrofit|calibrated.fit|list.cat||0|	coordinating already done !
astrofit|calibrated.fit|list.cat|!|0| re_write fits head !
astrofit|calibrated.fit|moved.cat|!|1|match fail (star too faint) !
astrofit0|calibrated.fit|moved.cat|!|1|match fail (star too faint) !
astrofit|fresh.fit|list.cat|!|1|fail coording *****
astrofit|noepoch.fit|list.cat|%|1|I cannot found EPOCH !!!
astrofit|none|list.cat|%|1|	e5534.0045_2.fit file not found!
CASES
