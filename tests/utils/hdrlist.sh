#!/usr/bin/env bash
# hdrlist on a folder of generated raw frames: the pieces at their columns, the name cut to 16
# characters, a name with blanks, UTF-8 in a name and an object, a file shorter than the header
# blocks after a full one, a folder entry and a FIFO that cannot be read, the shell's name order,
# the quiet form, and a working folder that cannot be read.
set -u
export LC_ALL=C
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
same() {  # same NAME EXPECTED-FILE ACTUAL-FILE
  cmp -s "$2" "$3" || { fail "$1"; diff "$2" "$3" | head -20; }
}

mkdir frames && cd frames || exit 1
ln -s "$FIXDIR/full/d5534.0045.fits" d5534.0045.fits
ln -s "$FIXDIR/full/d5534.0045.fits" d5534.0045_with_a_long_name.fits
"$BIN/synthsky" raw --catalog "$CATDIR" --out "night 2 frame.fits" --ra 0.02 --dec 20 \
  --date 2011-09-20T03:12:45 --seed 2 >/dev/null || exit 1
head -c 1000 "night 2 frame.fits" >"o short.fits"  # ends inside card 13: no RA-OBS card
# An escape sequence and a NUL byte in a name and in a header never reach the terminal.
head -c 8640 "night 2 frame.fits" | sed "s/'SYNTH  /'"$'\e'"[2J"$'\a'"  /" >$'p\e[7m.fits'
printf '\0' | dd of=$'p\e[7m.fits' bs=1 seek=$(($(grep -abo "'.\[2J" $'p\e[7m.fits' | cut -d: -f1) + 6)) \
  conv=notrunc status=none
# UTF-8 in a name and an OBJECT text shows as it is, each character one column.
head -c 8640 "night 2 frame.fits" | sed "s/'SYNTH   '/'Caf\xc3\xa9 M1'/" >$'\xc3\x85ngstr\xc3\xb6m frame.fits'
mkdir zz.fits
mkfifo yy.fits  # no one writes to it: refused, not waited on
touch .hidden.fits other.fit "night 2 frame.fits.truth"

timeout 60 "$BIN/hdrlist" >../out.txt 2>../err.txt
status=$?
cd .. || exit 1
[ "$status" -eq 1 ] || fail "status $status with an unreadable entry"
grep -q 'zz.fits' err.txt || fail "no message for zz.fits: $(cat err.txt)"
grep -q 'yy.fits: not a regular file' err.txt || fail "no message for yy.fits: $(cat err.txt)"
{
  echo "       Filename     Obs_date_time (UT)  Exp.  object"
  printf '%060d\n' 0 | tr 0 -
  echo "  1: d5534.0045.fits 10-12-03 08:00:00   60  SYNTH  05:30:10.00'+29:59:40.0'"
  echo "  2: d5534.0045_with_10-12-03 08:00:00   60  SYNTH  05:30:10.00'+29:59:40.0'"
  echo "  3: night 2 frame.fi11-09-20 03:12:45   60  SYNTH  00:01:12.00'+20:00:00.0'"
  echo "  4: o short.fits    11-09-20 03:12:45   60  SYNTH                          "
  echo "  5: p?[7m.fits      11-09-20 03:12:45   60  ?[2J?? 00:01:12.00'+20:00:00.0'"
  echo "  6: yy.fits                                                                "
  echo "  7: zz.fits                                                                "
  echo "  8: Ångström frame.f11-09-20 03:12:45   60  Café M100:01:12.00'+20:00:00.0'"
} >want.txt
same "listing" want.txt out.txt

# One argument: nothing on standard output.
(cd frames && "$BIN/hdrlist" quiet >../quiet.txt 2>/dev/null)
[ ! -s quiet.txt ] || fail "one argument printed $(wc -c <quiet.txt) bytes"

# No frames: the heading alone, status 0.
mkdir empty && (cd empty && "$BIN/hdrlist" >../empty.txt) || fail "status with no frames"
head -2 want.txt >empty.want
same "no frames" empty.want empty.txt

# A listing that cannot be written (a full disk): status 1 and a message on standard error.
(cd empty && "$BIN/hdrlist" >/dev/full 2>../full.err)
s=$?
[ "$s" -eq 1 ] && grep -q 'hdrlist: cannot write the report' full.err \
  || fail "full output: status $s, $(cat full.err)"

# A working folder that cannot be read is no folder without frames: a message and status 1.
# (Root reads any folder, so as root the program runs as nobody.)
mkdir unread && touch unread/a.fits && chmod 311 unread
as=()
if [ "$(id -u)" -eq 0 ]; then chmod 711 . && as=(setpriv --reuid 65534 --regid 65534 --clear-groups); fi
(cd unread && "${as[@]}" "$BIN/hdrlist" >../unread.txt 2>../unread.err)
s=$?
chmod 755 unread
[ "$s" -eq 1 ] && [ ! -s unread.txt ] && grep -q 'cannot list' unread.err \
  || fail "unreadable folder: status $s, $(cat unread.txt unread.err)"

[ "$fails" -eq 0 ] && echo "hdrlist: all cases pass"
exit $((fails > 0))
