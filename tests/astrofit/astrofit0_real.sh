# astrofit0 end to end with the real source extractor on generated reduced CCD files of CCD 2,
# given the file alone: mosaic pointing mode with zero offsets. A pointing error of 1 s of time
# and +5 arcsec is matched at the first attempt; one of 6 s of time after an auto shift; one of
# 10 s of time and -20 arcsec after an auto shift that follows a first attempt whose fit of chance
# pairs came to nothing (its constants must not steer the shift). The plate
# solution against the truth, the shift file holding the shift alone, and the list of fitted stars
# against the generator's star list.
set -eu
# err_ra err_dec | shift.tav range (truth minus header, arcmin): RA low high, Dec low high | shifts
while read -r era ede ralo rahi delo dehi shifts; do
  mkdir "f$era"
  cd "f$era"
  "$BIN/synthsky" reduced --catalog "$CATDIR" --out e5534.0045_2.fit --ra 5.5 --dec 30 \
    --err-ra "$era" --err-dec "$ede" --ccd 2 --seed 1 --fwhm 3.0 >/dev/null
  cp e5534.0045_2.fit orig.fit
  "$BIN/astrofit0" e5534.0045_2 >out.txt
  grep -v starmap_star out.txt
  grep -q '^ re_write fits head !$' out.txt
  grep -q '^SKY:  1000.00  seeing: ' out.txt
  test "$(grep -c 'Auto shift' out.txt)" -eq "$shifts"
  read -r sra sde <shift.tav
  awk -v a="$sra" -v d="$sde" -v a0="$ralo" -v a1="$rahi" -v d0="$delo" -v d1="$dehi" \
    'BEGIN { exit !(a >= a0 && a <= a1 && d >= d0 && d <= d1) }'
  /usr/bin/python3 "$SRC/tests/astrofit/e2e_check.py" e5534.0045_2.fit orig.fit e5534.0045_2.fit.truth
  fitted=$(sed -n 's/^\tBy using \([0-9]*\) stars.*/\1/p' out.txt | tail -1)
  /usr/bin/python3 "$SRC/tests/astrofit/wcs_coo_check.py" wcs.coo e5534.0045_2.fit.stars 2 "$fitted"
  cd ..
done <<'CASES'
1 5 -0.3 -0.2 -0.1 0.0 0
6 0 -1.6 -1.4 -0.1 0.1 1
10 -20 -2.6 -2.4 0.2 0.4 1
CASES

# Rejection at 5 arcseconds: the extractor's list of the first case, with its three brightest
# sources inside the frame moved along x, stands in for the extractor. In the search's fit (the
# 99 brightest stars paired within 55 pixels) moved by 4" they stay, moved by 6" they go.
cd f1
cp test.cat real.cat
mkdir bin
printf '#!/bin/sh\ncp moved.cat test.cat\n' >bin/sex
chmod +x bin/sex
searched() { sed -n 's/^\tBy using \([0-9]*\) stars.*/\1/p' "$1" | head -1; }
all=$(searched out.txt)
while read -r arcsec lost; do
  awk -v d="$(awk -v a="$arcsec" 'BEGIN { print a / 0.4523 }')" '
    NR == FNR { if ($1 !~ /^#/ && $2 > 500 && $2 < 3500 && $3 > 500 && $3 < 3500) m[FNR] = $1; next }
    FNR == 1 { for (i = 0; i < 3; i++) { b = 0; for (k in m) if (!b || m[k] + 0 < m[b] + 0) b = k
                                         moved[b] = 1; delete m[b] } }
    moved[FNR] { $2 = sprintf("%.3f", $2 + d) }
    { print }' real.cat real.cat >moved.cat
  cp orig.fit e5534.0045_2.fit
  PATH="$PWD/bin:$PATH" "$BIN/astrofit0" e5534.0045_2 >moved.txt
  grep -q '^ re_write fits head !$' moved.txt
  test "$(searched moved.txt)" -eq $((all - lost))
done <<'CASES'
4 0
6 3
CASES
