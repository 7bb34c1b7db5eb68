#!/usr/bin/env bash
# ccdsplit on bad raw frames: a message, no CCD file of that frame, the next argument still split
# (a binned frame ends the run); a frame with its END card in the fourth block.
set -u
. "$SRC/tests/reduce/common.sh"
produced() {  # produced STEM: the four CCD files of STEM were written whole
  for k in 1 2 3 4; do
    [ "$(stat -c %s "$1_$k.fit" 2>/dev/null)" = 33366464 ] || fail "$1_$k.fit"
  done
}

ends 0 ccdsplit >o.txt
expect o.txt '\n\t*** change orgion_image to 4_(4032+20*2)*4096  **\n\n\tUsage: ccdsplit *.in_fits\n\n'
ends 1 ccdsplit nothere.fits >o.txt
expect o.txt '\n\tinput file not found ! nothere.fits\n\n'

# A name without a stem would give CCD files named "_1.fit".
$py "$here/mkraw.py" x.fit --header-only
ends 1 ccdsplit x.fit >o.txt
expect o.txt '\n\tinput file name too short ! x.fit\n\n'
none _1.fit

# NAXIS 100 reads as 0 from column 29 on: no raw frame either.
for naxis in 2 100; do
  $py "$here/mkraw.py" d0001.0001.fits --header-only --naxis $naxis
  ends 1 ccdsplit d0001.0001.fits >o.txt
  expect o.txt '\n\tinput_file not a raw_data\n\n'
done

# END beyond 144 cards: the images would be read from the wrong place.
$py "$here/mkraw.py" d0002.0001.fits --header-only --cards 144 --noend
ends 1 ccdsplit d0002.0001.fits >o.txt
expect o.txt '\n\tno END card in the first 144 ! d0002.0001.fits\n\n'

# Short frames: the header alone, 5/8 of the frame (inside CCD 3), all but the last byte of
# padding. None gives a CCD file; the good frame named after them is split.
$py "$here/mkraw.py" d0003.0001.fits --header-only
head -c 83467800 "$raw" >d0003.0002.fits
head -c $(($(stat -c %s "$raw") - 1)) "$raw" >d0003.0003.fits
ends 1 ccdsplit d0003.0001.fits d0003.0002.fits d0003.0003.fits d5534.0045.fits >o.txt
head -9 o.txt >o9.txt
expect o9.txt '\n\tinput file too short ! d0003.0001.fits\n\n\n\tinput file too short ! d0003.0002.fits\n\n\n\tinput file too short ! d0003.0003.fits\n\n'
[ "$(grep -c 'produced!$' o.txt)" -eq 4 ] || fail "good frame after short ones"
none d0003.0001_1.fit d0003.0002_1.fit d0003.0002_2.fit d0003.0002_3.fit d0003.0003_4.fit
produced d5534.0045
rm -f d0003.000[23].fits d5534.0045_?.fit

# A frame that is not a regular file (a FIFO no one writes to) is refused at once; the time
# limit only ends a run that waits.
mkfifo d0003.0004.fits
ends 1 timeout 60 ccdsplit d0003.0004.fits >o.txt 2>e.txt
expect o.txt '\n\tinput file not found ! d0003.0004.fits\n\n'
expect e.txt 'ccdsplit: d0003.0004.fits: not a regular file, not read\n'
none d0003.0004_1.fit
rm -f d0003.0004*

# A binned frame ends the run: the frame after it is not split.
$py "$here/mkraw.py" d0004.0001.fits --header-only --ccdbin 2
ends 1 ccdsplit d0004.0001.fits d5534.0045.fits >o.txt
expect o.txt '\n\t ****** COMBINE CCD ******* \n'
none d5534.0045_1.fit

# A CCD file that cannot be written (a folder holds its name): CCD 1 stays, nothing else of the
# frame is written, nothing is left under a temporary name, and the next frame is split.
mkdir d5534.0045_2.fit
ln -s "$raw" d5534.0046.fits
ends 1 ccdsplit d5534.0045.fits d5534.0046.fits >o.txt
grep -c 'produced!$' o.txt | grep -qx 5 || fail "produced lines: $(grep produced o.txt)"
grep -qx 'd5534.0045_1.fit produced!' o.txt || fail "CCD 1 before the failure"
grep -qxF "$(printf '\tcannot write d5534.0045_2.fit')" o.txt || fail "cannot write message"
[ -d d5534.0045_2.fit ] || fail "folder replaced"
none d5534.0045_3.fit d5534.0045_4.fit
produced d5534.0046
ls -a | grep -q '^\..*\.tmp\.' && fail "temporary file left"
rm -rf d5534.0045_?.fit d5534.0046_?.fit

# END in the fourth block: CCD files with 144 cards, reduced as usual.
synthsky raw --catalog "$CATDIR" --out d5534.0047.fits --ra 5.5 --dec 30 --err-ra 10 --err-dec -20 \
  --seed 3 --variant end4 >gen.log 2>&1 || { cat gen.log; fail "synthsky raw end4"; }
ends 0 ccdsplit d5534.0047.fits >o.txt
[ "$(grep -c 'produced!$' o.txt)" -eq 4 ] || fail "end4: $(cat o.txt)"
[ "$(stat -c %s d5534.0047_4.fit)" = $((144 * 80 + 33357824)) ] || fail "end4: size"
$py "$here/verify.py" split d5534.0047.fits d5534.0047_4.fit 4 || fail "end4: CCD file 4"
ends 0 ovred d5534.0047_4.fit >o.txt
tail -1 o.txt | grep -qx 'e5534.0047_4.fit  produced !' || fail "end4: ovred $(cat o.txt)"
$py "$here/verify.py" reduce d5534.0047_4.fit e5534.0047_4.fit || fail "end4: reduced file"

[ "$fails" -eq 0 ] || { echo "$fails failure(s)"; exit 1; }
echo "split, bad inputs: pass"
