# astrofit0 end to end with the real source extractor on a generated reduced CCD file of CCD 2
# (pointing error 1 s of time, +5 arcsec: within reach of its first attempt), given the file
# alone: mosaic pointing mode with zero offsets. The plate solution against the truth, the shift
# file holding the shift alone, and the list of fitted stars against the generator's star list.
set -eu
"$BIN/synthsky" reduced --catalog "$CATDIR" --out e5534.0045_2.fit --ra 5.5 --dec 30 \
  --err-ra 1 --err-dec 5 --ccd 2 --seed 1 --fwhm 3.0 >/dev/null
cp e5534.0045_2.fit orig.fit
"$BIN/astrofit0" e5534.0045_2 >out.txt
grep -v starmap_star out.txt
grep -q '^ re_write fits head !$' out.txt
grep -q '^SKY:  1000.00  seeing: ' out.txt
# The found offset, truth minus header: -15 arcsec of RA angle, -5 arcsec; no command-line
# offsets to add.
read -r sra sde <shift.tav
awk -v a="$sra" -v d="$sde" 'BEGIN { exit !(a >= -0.3 && a <= -0.2 && d >= -0.1 && d <= 0.0) }'
/usr/bin/python3 "$SRC/tests/astrofit/e2e_check.py" e5534.0045_2.fit orig.fit e5534.0045_2.fit.truth
fitted=$(sed -n 's/^\tBy using \([0-9]*\) stars.*/\1/p' out.txt | tail -1)
/usr/bin/python3 "$SRC/tests/astrofit/wcs_coo_check.py" wcs.coo e5534.0045_2.fit.stars 2 "$fitted"
