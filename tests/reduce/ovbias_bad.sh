#!/usr/bin/env bash
# ovbias on bad inputs and awkward names: a message, no reduced file, every input untouched.
set -u
. "$SRC/tests/reduce/common.sh"
setcard() { printf '%-80s' "$3" | dd of="$1" bs=80 seek=$(($2 - 1)) conv=notrunc status=none; }

synthsky bias --out ebias.fit >/dev/null
synthsky overscan --out d5534_0001_2.fit --ccd 2 >/dev/null
ccd=d5534_0001_2.fit

ends 0 ovbias $ccd >o.txt
grep -q 'Usage: ovbias in_fits bias_fit' o.txt || fail "usage: $(cat o.txt)"

ends 1 ovbias d9999_0001_1.fit ebias.fit >o.txt
expect o.txt '\n\tinput file not found ! d9999_0001_1.fit\n\n'

head -c 8640 $ccd >d0001_0001_2.fit
setcard d0001_0001_2.fit 2 'BITPIX  =                    8 /'
ends 1 ovbias d0001_0001_2.fit ebias.fit >o.txt
expect o.txt '\n\tinput file must_be *_?.fit(16)\n\n'

# Short CCD files: no pixel counts as 0.
head -c 16000000 $ccd >d0002_0001_2.fit
head -c $(($(stat -c %s $ccd) - 1)) $ccd >d0002_0002_2.fit
for n in 1 2; do
  ends 1 ovbias d0002_000${n}_2.fit ebias.fit >o.txt
  expect o.txt "\n\tinput file too short ! d0002_000${n}_2.fit\n\n"
done
none e0001_0001_2.fit e0002_0001_2.fit e0002_0002_2.fit

# A name that is already the reduced file's own, directly or through a link.
cp $ccd e0003_0001_2.fit
cp $ccd keep.fit
ends 1 ovbias e0003_0001_2.fit ebias.fit >o.txt
expect o.txt '\n\toutput would replace the input ! e0003_0001_2.fit\n\n'
ln -s e0003_0001_2.fit d0003_0001_2.fit
ends 1 ovbias d0003_0001_2.fit ebias.fit >o.txt
expect o.txt '\n\toutput would replace the input ! d0003_0001_2.fit\n\n'
cmp -s keep.fit e0003_0001_2.fit || fail "input changed"

# The bias frame missing, short, or itself the reduced file the run would write: every earlier
# step has run (the marks are printed), nothing is written.
ln -s $ccd d0004_0001_2.fit
ends 1 ovbias d0004_0001_2.fit nobias.fit >o.txt
expect o.txt '1111\n\tnobias.fit not found!\n'
head -c 30000000 ebias.fit >short.fit
ends 1 ovbias d0004_0001_2.fit short.fit >o.txt
expect o.txt '1111\n\tbias frame too short ! short.fit\n\n'
cp ebias.fit e0004_0001_2.fit
ends 1 ovbias d0004_0001_2.fit e0004_0001_2.fit >o.txt
expect o.txt '1111\n\toutput would replace the input ! e0004_0001_2.fit\n\n'
cmp -s ebias.fit e0004_0001_2.fit || fail "bias frame changed"
rm e0004_0001_2.fit
none e0004_0001_2.fit
# A CCD file or bias frame that is not a regular file (a FIFO no one writes to, a pipe) is
# refused at once, with the reason on standard error; the time limit only ends a run that waits.
mkfifo fifo.fit d0005_0001_2.fit
ends 1 timeout 60 ovbias d0005_0001_2.fit ebias.fit >o.txt 2>e.txt
expect o.txt '\n\tinput file not found ! d0005_0001_2.fit\n\n'
expect e.txt 'ovbias: d0005_0001_2.fit: not a regular file, not read\n'
ends 1 timeout 60 ovbias d0004_0001_2.fit fifo.fit >o.txt 2>e.txt
expect o.txt '1111\n\tfifo.fit not found!\n'
expect e.txt 'ovbias: fifo.fit: not a regular file, not read\n'
ends 1 timeout 60 ovbias d0004_0001_2.fit <(cat ebias.fit) >o.txt 2>/dev/null
tail -1 o.txt | grep -q '^	/dev/fd/[0-9]* not found!$' || fail "bias through a pipe: $(cat o.txt)"
none e0004_0001_2.fit e0005_0001_2.fit
[ -p fifo.fit ] && [ -p d0005_0001_2.fit ] || fail "a FIFO replaced"
# A report that cannot be written (standard output full) is a failure, said on standard error.
ends 1 ovbias d0004_0001_2.fit ebias.fit >/dev/full 2>err.txt
grep -q '^ovbias: cannot write the report to standard output' err.txt || fail "full: $(cat err.txt)"
rm -f e0004_0001_2.fit

# The reduced file cannot be written (a folder holds its name).
mkdir e0004_0001_2.fit
ends 1 ovbias d0004_0001_2.fit ebias.fit >o.txt
[ "$(tail -n +2 o.txt)" = "$(printf '\n\tcannot write e0004_0001_2.fit\n')" ] || { fail "cannot write"; cat o.txt; }
[ -d e0004_0001_2.fit ] || fail "folder replaced"
ls -a | grep -q '^\.reduce-tmp' && fail "temporary file left"

# A file in a folder: only its own name takes the "e" and gives the night number; with the folder
# in front it matches no key of the fix table (this key would set the selector to 6).
mkdir data
cp $ccd data/d5862_0174_2.fit
ends 0 ovbias data/d5862_0174_2.fit ebias.fit >o.txt
[ "$(head -c 12 o.txt)" = '1111 *0 2 0 ' ] || fail "folder name: $(cat o.txt)"
tail -1 o.txt | grep -qx '  data/e5862_0174_2.fit  produced !' || fail "path: $(cat o.txt)"

[ "$fails" -eq 0 ] || { echo "$fails failure(s)"; exit 1; }
echo "ovbias, bad inputs: pass"
