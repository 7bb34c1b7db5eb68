# The transforms and sky values against astropy.
/usr/bin/python3 "$SRC/tests/lib/astro/astropy_check.py" "$BIN/tests/astro_driver"
