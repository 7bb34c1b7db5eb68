# Shared by the reduction program tests (sourced): failure counting, file checks, the fixture frame.
PATH="$BIN:$PATH"
py=/usr/bin/python3
here=$SRC/tests/reduce
fails=0
. "$SRC/tests/common/ends.sh"
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
expect() {  # expect FILE TEXT: FILE holds exactly TEXT
  printf '%b' "$2" >expect.want
  cmp -s expect.want "$1" || { fail "output of $1"; diff expect.want "$1"; }
}
none() { for f in "$@"; do [ -e "$f" ] && fail "$f exists"; done; return 0; }
card() { dd if="$1" bs=80 skip=$(($2 - 1)) count=1 status=none; }

# The shared full raw frame, linked into the working directory.
raw=$FIXDIR/full/d5534.0045.fits
[ -s "$raw" ] || { echo "missing fixture $raw"; exit 1; }
ln -s "$raw" d5534.0045.fits
