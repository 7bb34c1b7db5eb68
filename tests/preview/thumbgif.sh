#!/usr/bin/env bash
# thumbgif on generated inputs: reduced and CCD files, 16-bit and float images of
# several sizes, flat and bias frames; each thumbnail decoded by netpbm and compared
# with block means worked out from the FITS bytes; progress lines byte for byte;
# skipping and redoing; inputs it refuses; a thumbnail that cannot be written.
set -u
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
. "$SRC/tests/common/ends.sh"
same() { cmp -s "$2" "$3" || { fail "$1"; diff "$2" "$3" | head -20; }; }
synth() { "$BIN/synthsky" "$@" >/dev/null || fail "synthsky $*"; }
check() { /usr/bin/python3 "$SRC/tests/preview/thumbs.py" "$@" || fail "thumbnail of $1"; }

mkdir cat && synth sky --dir cat --field 5.5,30 --seed 1
synth reduced --catalog cat --out e5534.0045_2.fit --ra 5.5 --dec 30 --ccd 2
cp e5534.0045_2.fit x5534.0045_2.fit            # the same file, not levelled: its SKYADU shows as 50
synth ccd --catalog cat --out d5534.0045_3.fit --ra 5.5 --dec 30 --ccd 3
synth image --out s2048.fit --size 2048x2048 --bitpix 16 --sky 1500
synth image --out s512.fit --size 512x512 --sky 800
synth image --out s513.fit --size 513x100 --bitpix 16 --bzero -1000
synth image --out odd.fit --size 1001x999 --cards 108    # END in the third block
synth image --out flat.fit --size 1024x1024 --kind flat
synth image --out bias.fit --size 2048x2048 --bitpix 16 --kind bias
synth image --out nobz.fit --size 700x300 --bitpix 16 --variant nobzero
synth image --out big.fit --size 8193x10
synth image --out thin.fit --size 600x1
synth image --out noend.fit --size 100x100 --variant noend
synth image --out short.fit --size 100x100 --variant truncated
synth image --out y.fit --size 64x64
mkdir y.gif                                               # the thumbnail cannot be created
# Pixel types it does not read (16 and -32 are among the good ones): BITPIX card rewritten.
for b in 8 32 -64 64 0 24 -16; do
  synth image --out p$b.fit --size 64x64
  printf 'BITPIX  = %20s' $b | dd of=p$b.fit bs=80 seek=1 conv=notrunc status=none
done

good=(e5534.0045_2.fit x5534.0045_2.fit d5534.0045_3.fit s2048.fit s512.fit s513.fit odd.fit flat.fit
      bias.fit nobz.fit)
bad=(big.fit thin.fit noend.fit short.fit missing.fit ab y.fit p8.fit p32.fit p-64.fit p64.fit p0.fit
     p24.fit p-16.fit)
ends 1 "$BIN/thumbgif" "${good[@]}" "${bad[@]}" ! >out.txt
{
  printf '  1: e5534.0045_2.fit --> e5534.0045_2.gif\n'
  printf '  2: x5534.0045_2.fit --> x5534.0045_2.gif\n'
  printf '  3: d5534.0045_3.fit --> (turn -90 deg.) d5534.0045_3.gif\n'
  printf '  4: s2048.fit --> s2048.gif\n'
  printf '  5: s512.fit --> s512.gif\n'
  printf '  6: s513.fit --> s513.gif\n'
  printf '  7: odd.fit --> odd.gif\n'
  printf '  8: flat.fit --> (sup_plat) flat.gif\n'
  printf '  9: bias.fit --> (sup_bias) bias.gif\n'
  printf ' 10: nobz.fit --> nobz.gif\n'
  printf ' 11: big.fit -->  not a 1k~8k CCD file !\n'
  printf ' 12: thin.fit -->  too small for a thumbnail !\n'
  printf ' 13: noend.fit -->  no END card in the header !\n'
  printf ' 14: short.fit -->  file shorter than its image !\n'
  printf ' 15: missing.fit -->  file not find !\n'
  printf ' 16: ab -->  no thumbnail name for this file name !\n'
  printf ' 17: y.fit -->  cannot write y.gif !\n'
  printf ' 18: p8.fit -->  BITPIX neither 16 nor -32 !\n'
  printf ' 19: p32.fit -->  BITPIX neither 16 nor -32 !\n'
  printf ' 20: p-64.fit -->  BITPIX neither 16 nor -32 !\n'
  printf ' 21: p64.fit -->  BITPIX neither 16 nor -32 !\n'
  printf ' 22: p0.fit -->  BITPIX neither 16 nor -32 !\n'
  printf ' 23: p24.fit -->  BITPIX neither 16 nor -32 !\n'
  printf ' 24: p-16.fit -->  BITPIX neither 16 nor -32 !\n'
} >out.want
same "progress lines" out.want out.txt

for f in "${good[@]}"; do check "$f" "${f%fit}gif" 2; done
for f in big thin noend short p8 p32 p-64 p64 p0 p24 p-16; do [ -e $f.gif ] && fail "$f.gif written"; done
[ -d y.gif ] && [ -z "$(ls -A y.gif)" ] || fail "y.gif changed"
leftover=$(ls -A | grep -v -E '^(cat|out\.(txt|want)|y\.gif|[^.].*\.(fit|gif|truth|stars))$')
[ -z "$leftover" ] || fail "files left behind: $leftover"

# Sizes as the camera's files and the listed sizes give them.
for f in e5534.0045_2:512x504 d5534.0045_3:512x509 s2048:512x512 s512:512x512 s513:256x50 odd:500x499; do
  n=${f%%:*}
  size=$(giftopnm "$n.gif" 2>/dev/null | head -c 20 | sed -n 2p | tr ' ' x)
  [ "$size" = "${f#*:}" ] || fail "$n.gif is $size, want ${f#*:}"
done

# Existing thumbnails: skipped with two files or more, redone with "!" or a single file.
touch -d '2001-01-01' s512.gif s513.gif
ends 0 "$BIN/thumbgif" s512.fit s513.fit >skip.txt
[ -s skip.txt ] && fail "two files without !: $(cat skip.txt)"
[ "$(stat -c %Y s512.gif)" = "$(date -d 2001-01-01 +%s)" ] || fail "existing s512.gif was redone"
ends 0 "$BIN/thumbgif" s513.fit >one.txt
printf '  1: s513.fit --> s513.gif\n' >one.want
same "a single file is redone" one.want one.txt
"$BIN/thumbgif" s512.fit s513.fit !now >redo.txt
printf '  1: s512.fit --> s512.gif\n  2: s513.fit --> s513.gif\n' >redo.want
same "! redoes" redo.want redo.txt
"$BIN/thumbgif" ! >bang.txt
[ -s bang.txt ] && fail "! alone: $(cat bang.txt)"
# Numbers count the skipped files too.
rm s513.gif
"$BIN/thumbgif" s512.fit s513.fit >num.txt
printf '  2: s513.fit --> s513.gif\n' >num.want
same "numbering past a skipped file" num.want num.txt

# An input that is not a regular file (a FIFO no one writes to) is refused at once; the
# time limit only ends a run that waits.
mkfifo pipe.fit
timeout 60 "$BIN/thumbgif" pipe.fit >pipe.txt 2>pipe.err
printf '  1: pipe.fit -->  file not find !\n' >pipe.want
same "a FIFO" pipe.want pipe.txt
printf 'thumbgif: pipe.fit: not a regular file, not read\n' >pipe.want
same "a FIFO: the reason" pipe.want pipe.err
[ -e pipe.gif ] && fail "a thumbnail of a FIFO"

ends 0 "$BIN/thumbgif" >usage.txt
printf '\n\t ****** shrink 1k~8k_fit to GIF, ratio 1/566 ********\n\n\tUsage: thumbgif e*.fit ! (for all sort fitsfile of TAV & mirn)\n\n\t                 if existed, not do; if !, force to do\n\n' >usage.want
same "usage" usage.want usage.txt

[ "$fails" -eq 0 ] && echo "thumbgif: all checks passed"
exit $((fails > 0))
