// The mosaic's layout: where each CCD's centre lies about the camera's pointing.
#pragma once

namespace mosaic {

// Offset of a CCD's centre from the pointing, in the coordinates the calibration adds it in.
struct CcdOffset {
  double ra = 0;  // hours of RA
  double de = 0;  // degrees of Dec
};

// Offset of CCD k's centre (1 to 4; {0, 0} for another) from a pointing at declination dec
// (degrees). CCDs 2 and 3 lie 0.018557 h of RA (at the equator: divided by the cosine of the
// declination) and 0.26568899 degree of Dec on either side of it, CCDs 1 and 4 1.33 s of time
// further out in RA and 27 arcsec nearer in Dec; the CCDs of a diagonal pair (1 and 4, 2 and 3)
// are opposite, CCDs 1 and 3 north. The values are single-precision ones, as the calibration
// adds them.
CcdOffset ccd_offset(int k, double dec);

}  // namespace mosaic
