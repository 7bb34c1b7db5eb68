// The UCAC3 stage of a chart pass: the zones that cover the window read into
// the chart star list, positions carried to the chart and observation epochs.
#pragma once

#include <charts/chart.h>

#include <cstdint>
#include <span>
#include <string>

namespace charts {

inline constexpr std::size_t ucac_capacity = 60000;  // chart star list of the star chart

// What a pass asks of the catalogue besides the frame.
struct UcacQuery {
  double xlimag = 18.0;                 // magnitude limit
  double epoch = 2000.0;                // chart epoch
  double obs_epoch = 2000.0;            // observation epoch (proper motions), used above 2000
  std::span<const std::int32_t> index;  // zone index, 240 rows of 360 zones
  std::string catdir;                   // folder of the catalogue
};

// cat_starmap
//   Given:    z  zone (1..360); the frame f (window set); q
//   Returned: s  the zone's stars in the window, bright enough and on the
//                chart, appended in file order
//             stats (when given) the bytes asked and the window's bytes
//             false after printing "datafile not found! <path>" when the zone
//             file cannot be opened
//   Notes:    a window reaching beyond 87 degrees reads whole files without
//             right-ascension test; a window crossing 0 h reads on from the
//             file's start; an empty zone file holds no stars. Once the list
//             is full every further star replaces its last entry.
bool cat_starmap(int z, const ChartFrame& f, const UcacQuery& q, StarList& s,
                 ReadStats* stats = nullptr);

// read_ucac
//   Given:    f (window set), q
//   Returned: s  the chart star list of the pass (s.n from 0), each zone
//                followed by "%03d: starmap_star--> %d" on standard output
//             false when a zone file is missing (message printed)
bool read_ucac(const ChartFrame& f, const UcacQuery& q, StarList& s, ReadStats* stats = nullptr);

// Chart row of a star: "%5d%s %s (%6.1lf) %010d %c %6.3lf" with the catalogue
// number turned into zone-record ("227-001234"); row counts from 1.
std::string catalogue_row(int row, const StarList& s, int i, double epoch);

// Catalogue number in columns 41..50 of a row or pick line rewritten in place
// as the three-digit zone, "-" and the six-digit record number.
void zone_record_number(char* line);

}  // namespace charts
