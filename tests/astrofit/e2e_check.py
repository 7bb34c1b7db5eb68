# Checks a calibrated reduced CCD file against the generator's truth:
# plate centre, fit RMS, seeing, card layout, untouched image bytes, and the
# world-coordinate cards as astropy reads them.
import math
import sys

from wcs_check import check as wcs_check

path, orig, truthfile = sys.argv[1:4]
truth = dict(l.split(" = ", 1) for l in open(truthfile).read().splitlines() if " = " in l)
k = truth["ccd"]
data = open(path, "rb").read()
before = open(orig, "rb").read()
fail = []


def check(ok, what):
    if not ok:
        fail.append(what)


head = data[:5760]
check(b"\0" not in head, "zero byte in the header")
check(len(data) == len(before) and data[5760:] == before[5760:], "image bytes changed")
check(all(32 <= c < 127 for c in head), "header byte outside printable ASCII")
cards = [head[80 * i:80 * i + 80].decode() for i in range(72)]
keys = {33: "SKYADU  =", 34: "SEEING  =", 35: "A81     =", 36: "A82     =", 37: "A83     =",
        38: "A84     =", 39: "A85     =", 40: "A86     =", 41: "A87     =", 42: "A88     =",
        43: "EXTINCT =", 44: "AIRMASS =", 45: "MPHASE  =", 46: "MAZIMUTH=", 47: "MALITIUD=",
        48: "MANGLE  =", 49: "CTYPE1  =", 50: "CTYPE2  =", 51: "CROTA2  =", 52: "CRVAL1  =",
        53: "CRVAL2  =", 54: "CDELT1  =", 55: "CDELT2  =", 56: "CRPIX1  =", 57: "CRPIX2  =",
        58: "EQUINOX =", 59: "RADESYS = 'FK5     '"}
for c, key in keys.items():
    check(cards[c - 1].startswith(key), "card %d is not %s: %r" % (c, key, cards[c - 1]))
for c in range(60, 72):
    check(cards[c - 1] == " " * 80, "card %d not blank" % c)
check(cards[71].startswith("END     "), "card 72 is not END")
check(cards[5][49:78] == "(2000.0)  #%s CCD real_center:" % k, "card 6 text: %r" % cards[5])
for c, col, pat in ((41, 46, 13), (42, 46, 12)):
    t = cards[c - 1][col:col + pat]
    check(t[0] in " -" and t[3] == ":" and t[6] == ":", "centre text of card %d: %r" % (c, t))
check(cards[6][52:78] == cards[40][46:59] + " " + cards[41][46:58], "card 7 centre texts")
check(cards[14][23:30] == " %6.1f" % float(cards[14][23:30]), "EPOCH field")
check(cards[32][18:30].strip() == "%.2f" % float(cards[32][10:30]), "SKYADU in columns 19-30")
check(cards[56][10:27].strip() == "2.01600000E+03", "CRPIX2 value")

a = [float(cards[c - 1][10:30]) for c in range(35, 43)]
ra_t = float(truth["ccd%s_ra_hours" % k]) * math.pi / 12
de_t = float(truth["ccd%s_dec_deg" % k]) * math.pi / 180
err = math.hypot(math.remainder(a[6] - ra_t, 2 * math.pi) * math.cos(de_t), a[7] - de_t)
err *= 180 / math.pi * 3600
rms = float(cards[36][46:52])
seeing = float(cards[33][10:30])
want = float(truth["fwhm_px"]) * 0.45
print("centre error %.3f arcsec, fit RMS %.2f arcsec, seeing %.3f (injected %.3f)" %
      (err, rms, seeing, want))
check(err < 0.2, "centre %.3f arcsec off" % err)
check(rms < 0.3, "fit RMS %.2f" % rms)
check(abs(seeing - want) <= 0.15 * want, "seeing %.3f, injected %.3f" % (seeing, want))

# World coordinates: astropy's reading of the cards against the plates.
fail += wcs_check(path, truthfile)

if fail:
    sys.exit("\n".join(fail))
