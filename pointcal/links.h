// The library routines pointcal links: the card search of pgc, and the precession and the
// shorter sexagesimal formatter of the astrometric transforms.
#pragma once

#include <pgc/pgc.h>
#include <astro/astro.h>

namespace pcal {
using astro::astprs2;
using astro::toms1;
}  // namespace pcal
