# The transforms and sky values against astropy.
/usr/bin/python3 "$SRC/tests/astro/astropy_check.py" "$BIN/tests/astro_driver"
