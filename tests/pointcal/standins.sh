#!/usr/bin/env bash
# pointcal with stand-ins for the splitter, the reduction and the calibration (first on PATH):
# the started argument vectors, the printed lines, the pointing file, the failed-CCD and 0 h
# cases, the refused names and the files removed.
set -u
PATH="$SRC/tests/pointcal/standin:$BIN:$PATH"
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
. "$SRC/tests/common/ends.sh"
same() {  # same NAME EXPECTED-FILE ACTUAL-FILE
  cmp -s "$2" "$3" || { fail "$1"; diff "$2" "$3" | head -20; }
}
# The CCD line as the calibration's cards make it: columns 47 to 67 of A87 and A88.
ccdline() { printf '%d: %-21s %-21s  seeing:%6.2f\n' "$1" "$2" "$3" "$4"; }
dashes=$(printf '%060d' 0 | tr 0 -)

newcase() {  # newcase DIR RAW; then standin.cfg lines on standard input
  mkdir -p "$1" && cd "$1" || exit 1
  cat >standin.cfg
  echo raw >"$2"
}

# 1. Default mode, both CCDs calibrated: lines, offsets, pointing file, files removed.
newcase default d5534.0045.fits <<'CFG'
RAOBS="05:30:10.00'"
DECOBS="+30:00:05.0'"
DATEOBS="'2011-09-20'"
CENTRE_2=" 05:29:00.000| 29:50:00.00|1.23"
CENTRE_3=" 05:31:00.000| 30:10:00.00|1.5"
CFG
touch d5534.0045_5.fit d5534.0046_1.fit other.cat
ends 0 pointcal d5534.0045.fits >out.txt
printf '%s|\n' "ccdsplit|d5534.0045.fits" "ovred|d5534.0045_1.fit" "ovred|d5534.0045_2.fit" \
  "ovred|d5534.0045_3.fit" "ovred|d5534.0045_4.fit" "astrofit|e5534.0045_2|%" \
  "astrofit|e5534.0045_3|%" >calls.want
same "default: started programs" calls.want calls.log
{ ccdline 2 " 05:29:00.000" " 29:50:00.00" 1.23; ccdline 3 " 05:31:00.000" " 30:10:00.00" 1.5
  echo "$dashes"; } >head.want
head -3 out.txt >head.got
same "default: CCD lines" head.want head.got
grep -qxE "OBS:  05:30:10.00' \+30:00:05.0' \(2000.0\)   05:30:[0-9]{2}\.[0-9]{2}  30:0[0-9]:[0-9]{2}\.[0-9] \(2011.7\)" <(sed -n 4p out.txt) \
  || fail "default: OBS line: $(sed -n 4p out.txt)"
grep -qxE "CAL:  05:30:00.00   30:00:00.0  \(2000.0\)   05:30:[0-9]{2}\.[0-9]{2}  30:0[0-9]:[0-9]{2}\.[0-9] \(2011.7\)" <(sed -n 5p out.txt) \
  || fail "default: CAL line: $(sed -n 5p out.txt)"
printf '    %12.2f(%6.1f)%6.1f\n' 10 150 5 >off.want
sed -n 6p out.txt >off.got
same "default: offsets" off.want off.got
[ "$(wc -l <out.txt)" -eq 6 ] || fail "default: $(wc -l <out.txt) lines printed"
printf 'e5534.0045_2.fit\n%s %s\n' "05:30:10.00'" "+30:00:05.0'" >par.want
same "default: pointcal.par" par.want pointcal.par
ls >files.got
printf '%s\n' calls.log calls.want d5534.0045.fits d5534.0045_5.fit d5534.0046_1.fit \
  e5534.0045_1.fit e5534.0045_2.fit e5534.0045_3.fit e5534.0045_4.fit files.got head.got \
  head.want off.got off.want other.cat out.txt par.want pointcal.par standin.cfg test.cat.lock \
  >files.want
same "default: files left" files.want files.got
cd ..

# 2. Default mode, CCD 2 fails: CCD 3's line, then no answer; intermediate files stay.
newcase fail2 d5534.0045.fits <<'CFG'
RAOBS="05:30:10.00'"
DECOBS="+30:00:05.0'"
DATEOBS="'2011-09-20'"
CENTRE_3=" 05:31:00.000| 30:10:00.00|1.5"
CFG
ends 1 pointcal d5534.0045.fits >out.txt
{ ccdline 3 " 05:31:00.000" " 30:10:00.00" 1.5; printf 'Sorry, I cannot work out!!\n\n'; } >out.want
same "fail2: output" out.want out.txt
for f in d5534.0045_{1,2,3,4}.fit test.cat; do [ -e "$f" ] || fail "fail2: $f removed"; done
printf 'e5534.0045_2.fit\n%s %s\n' "05:30:10.00'" "+30:00:05.0'" >par.want
same "fail2: pointcal.par from the first chosen CCD" par.want pointcal.par
cd ..

# 3. All four CCDs, CCD 1 fails: the mean of CCDs 2 and 3; CCD 4 stays out. Near 0 h, a
#    negative declination, a day/month/year date.
newcase all d5534.0045.fits <<'CFG'
RAOBS="23:59:50.00'"
DECOBS="-00:29:55.0'"
DATEOBS="'20/09/11'"
CENTRE_2=" 00:00:36.000|-00:31:00.00|1.0"
CENTRE_3=" 23:59:24.000|-00:29:00.00|1.1"
CENTRE_4=" 06:00:00.000| 45:00:00.00|1.2"
CFG
ends 0 pointcal d5534.0045.fits '!' >out.txt
grep -c '^astrofit|' calls.log | grep -qx 4 || fail "all: astrofit not started 4 times"
{ ccdline 2 " 00:00:36.000" "-00:31:00.00" 1.0; ccdline 3 " 23:59:24.000" "-00:29:00.00" 1.1
  ccdline 4 " 06:00:00.000" " 45:00:00.00" 1.2; echo "$dashes"; } >head.want
head -4 out.txt >head.got
same "all: CCD lines" head.want head.got
grep -qE "^OBS:  23:59:50.00' -00:29:55.0' \(2000.0\)  .* \(2011.7\)$" <(sed -n 5p out.txt) \
  || fail "all: OBS line: $(sed -n 5p out.txt)"
grep -qE "^CAL:  00:00:00.00  -00:30:00.0  \(2000.0\)  .* \(2011.7\)$" <(sed -n 6p out.txt) \
  || fail "all: CAL line: $(sed -n 6p out.txt)"
printf '    %12.2f(%6.1f)%6.1f\n' -10 -150 5 >off.want
sed -n 7p out.txt >off.got
same "all: offsets" off.want off.got
printf 'e5534.0045_1.fit\n%s %s\n' "23:59:50.00'" "-00:29:55.0'" >par.want
same "all: pointcal.par from CCD 1" par.want pointcal.par
cd ..

# 4. A name that a shell would split or expand is handed over whole.
odd='d 55;34 $(touch x) *.fits'
newcase odd "$odd" <<'CFG'
RAOBS="05:30:10.00'"
DECOBS="+30:00:05.0'"
DATEOBS="'2011-09-20'"
CENTRE_2=" 05:29:00.000| 29:50:00.00|1.23"
CENTRE_3=" 05:31:00.000| 30:10:00.00|1.5"
CFG
ends 0 pointcal "$odd" >out.txt
head -1 calls.log | grep -qxF "ccdsplit|$odd|" || fail "odd: ccdsplit got $(head -1 calls.log)"
grep -qxF 'astrofit|e 55;34 $(touch x) *_3|%|' calls.log || fail "odd: astrofit arguments"
[ -e x ] && fail "odd: a shell ran"
for k in 1 2 3 4; do
  [ -e "d 55;34 \$(touch x) *_$k.fit" ] && fail "odd: CCD file $k left"
  [ -e "e 55;34 \$(touch x) *_$k.fit" ] || fail "odd: reduced file $k missing"
done
[ "$(wc -l <out.txt)" -eq 6 ] || fail "odd: output"
cd ..

# 5. Usage, missing frame, names refused: nothing is started.
mkdir refuse && cd refuse || exit 1
ends 0 pointcal >out.txt
printf '%b' "\n\t******* get real coordination ********\n" "\n\tUsage: pointcal d5534.0045.fits [!]\n" \
  "\n\t! means do 4_ccds coord. else do 2,3 only(save time)" "\n\t(need program: sex  support)\n" \
  "\n\tnext may: quickview e5534.0045" "\n\tnext may: tilecut e5534.0045*.fit [!]" \
  "\n\t------------\n\tif pointer error ~20m" "\n\tmosaicview, another window run starmaptav" \
  "\n\tmove cursor in starmaptav, center fit" "\n\trun pointcal again\n\n" >banner.want
same "usage banner" banner.want out.txt
echo 'e5534.0001_2.fit' >pointcal.par
ends 0 pointcal >out.txt
[ -e pointcal.par ] || fail "usage: the pointing file removed"
# An earlier run's pointing file stays when the named frame is missing or cannot be opened (a
# mistyped name); a frame that opens starts a new run, which leaves none when it fails.
echo raw >.fits
echo raw >e5534.0045.fits
mkdir folder.fits
printf '\n\tinput file not found!\n' >missing.want
while read -r name par message; do
  printf 'e5534.0001_2.fit\nold old\n' >pointcal.par
  ends 1 pointcal "$name" >out.txt
  grep -qF "$message" out.txt || fail "$name: $(cat out.txt)"
  [ "$message" != 'input file not found!' ] || same "$name: message" missing.want out.txt
  case $par in
    kept) grep -qx 'old old' pointcal.par || fail "$name: the earlier pointing file removed" ;;
    gone) [ -e pointcal.par ] && fail "$name: an earlier pointing file left" ;;
  esac
done <<'CASES'
nothere.fits kept input file not found!
folder.fits kept input file not found!
.fits gone too short
e5534.0045.fits gone must not begin with "e"
CASES
[ -e calls.log ] && fail "a program was started: $(cat calls.log)"
cd ..

# 6. Files of an earlier exposure under the same names are never taken for this one's: a
#    split that writes nothing starts no reduction or calibration; a reduction that fails
#    leaves its CCD out. Either way the old files stay as they were. A step whose program
#    ends with status 1 has failed too, whatever it wrote: a split of every CCD file, a
#    reduction or a calibration of CCD 3.
for how in SPLIT_FAILS=1 REDUCE_FAILS=3 SPLIT_STATUS=1 REDUCE_STATUS=3 CALIB_STATUS=3; do
  newcase "stale-$how" d5534.0045.fits <<'CFG'
RAOBS="05:30:10.00'"
DECOBS="+30:00:05.0'"
DATEOBS="'2011-09-20'"
CENTRE_2=" 05:29:00.000| 29:50:00.00|1.23"
CENTRE_3=" 05:31:00.000| 30:10:00.00|1.5"
CFG
  # the earlier exposure, calibrated
  for k in 1 2 3 4; do echo "old ccd $k" >"d5534.0045_$k.fit"; done
  (export CENTRE_2=" 05:00:00.000| 29:00:00.00|2.0" CENTRE_3=" 05:01:00.000| 29:10:00.00|2.0"
   for k in 1 2 3 4; do ovred "d5534.0045_$k.fit"; astrofit "e5534.0045_$k" %; done)
  rm calls.log
  echo "$how" >>standin.cfg
  md5sum d5534.0045_?.fit e5534.0045_?.fit >old.md5
  printf 'e5534.0001_2.fit\nold\n' >pointcal.par
  ends 1 pointcal d5534.0045.fits >out.txt
  grep -q 'Sorry, I cannot work out' out.txt || fail "$how: $(cat out.txt)"
  grep -q '05:0[01]:00' out.txt && fail "$how: the old exposure reported"
  case $how in
    SPLIT_FAILS=1)
      printf '%s|\n' "ccdsplit|d5534.0045.fits" >calls.want
      same "$how: nothing started after the split" calls.want calls.log
      md5sum -c --quiet old.md5 || fail "$how: old files changed"
      [ -e pointcal.par ] && fail "$how: the earlier exposure's pointing file left" ;;
    REDUCE_FAILS=3)
      grep -qx 'astrofit|e5534.0045_3|%|' calls.log && fail "$how: stale CCD 3 calibrated"
      md5sum -c --quiet <(grep e5534.0045_3 old.md5) || fail "$how: old reduced file 3 changed" ;;
    SPLIT_STATUS=1) grep -q '^ovred' calls.log && fail "$how: a reduction started" ;;
    REDUCE_STATUS=3) grep -qx 'astrofit|e5534.0045_3|%|' calls.log && fail "$how: CCD 3 calibrated" ;;
    CALIB_STATUS=3) grep -q '^3: ' out.txt && fail "$how: CCD 3 taken" ;;
  esac
  cd ..
done

# 7. A report that cannot be written, or a date that is none: a failure, said on standard error.
newcase report d5534.0045.fits <<'CFG'
RAOBS="05:30:10.00'"
DECOBS="+30:00:05.0'"
DATEOBS="'2011-09-20'"
CENTRE_2=" 05:29:00.000| 29:50:00.00|1.23"
CENTRE_3=" 05:31:00.000| 30:10:00.00|1.5"
CFG
if pointcal d5534.0045.fits >/dev/full 2>err.txt; then fail "full: status 0"; fi
grep -q 'cannot write the report' err.txt || fail "full: $(cat err.txt)"
if pointcal >/dev/full 2>err.txt; then fail "full banner: status 0"; fi
# the pointing file's name taken by a folder: the report stands, the run has failed
rm -f pointcal.par && mkdir pointcal.par || exit 1
ends 1 pointcal d5534.0045.fits >out.txt 2>err.txt
grep -qF 'pointcal: ./pointcal.par: not a regular file, left as it is' err.txt \
  || fail "pointcal.par a folder: $(cat err.txt)"
[ "$(wc -l <out.txt)" -eq 6 ] || fail "pointcal.par a folder: report $(cat out.txt)"
[ -d pointcal.par ] || fail "pointcal.par a folder: replaced"
rmdir pointcal.par
sed -i "s/^DATEOBS=.*/DATEOBS=\"'garbage'\"/" standin.cfg
if pointcal d5534.0045.fits >out.txt 2>err.txt; then fail "garbage date: status 0"; fi
grep -q 'DATE-OBS' err.txt || fail "garbage date: $(cat err.txt)"
grep -q '^OBS:' out.txt && fail "garbage date: an epoch printed"
cd ..

[ "$fails" -eq 0 ] || { echo "$fails failure(s)"; exit 1; }
echo "all stand-in cases pass"
