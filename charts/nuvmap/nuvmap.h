// nuvmap: the finding chart of the u-band source catalogue (stars and
// galaxies), in the X window or as one GIF or catalogue extract, and the
// survey's overview picture in the image viewer.
#pragma once

#include <charts/program.h>

#include <cstdint>
#include <string>
#include <vector>

namespace nuv {

inline constexpr int index_zones = 471;         // rows of "Uband_rx.225"
inline constexpr int index_bins = 360;          // 4-minute right-ascension bins per row
inline constexpr int chart_zones = 440;         // zones a chart asks for (-25.25 .. 84.75)
inline constexpr int record_size = 10;          // float RA, float Dec / 8, 16-bit magnitude code
inline constexpr std::size_t capacity = 99999;  // chart list; the last slot is the spare

// The program's state: the chart programs' common state (centre, field,
// epoch, limit, modes, output name, title, object list, map, page, picks) and:
struct nuvmap : charts::ChartState {
  std::vector<std::int32_t> starmapindex =
      std::vector<std::int32_t>(index_zones * index_bins);  // zone index
  nuvmap() : ChartState(capacity, false, 20.0) {}
};

// ---- the u-band database ----

// Zone file of zone z in catdir: "R%02d%c" south of the equator, "M%02d%c" north.
std::string zone_file_name(const std::string& catdir, int z);

// Limit code of a magnitude limit: thousandths of a magnitude, held within 16 bits.
std::int16_t limit_code(double xlimag);

// cat_starmap
//   Given:    z (0..439); the frame f (window set); limit, chart epoch; the index
//   Returned: s  the zone's objects in the window, within the limit and on the
//                chart, appended; false after "datafile not found! <path>"
//   Notes:    prints the zone file's path and ": " first. After 99998 counted
//             objects every further one goes to the spare slot uncounted.
bool cat_starmap(int z, const charts::ChartFrame& f, double xlimag, double epoch,
                 std::span<const std::int32_t> index, const std::string& catdir,
                 charts::StarList& s, charts::ReadStats* stats = nullptr);

// read_uband: the zones of the window, each followed by " nuvmap_star--> %d".
bool read_uband(const charts::ChartFrame& f, double xlimag, double epoch,
                std::span<const std::int32_t> index, const std::string& catdir, charts::StarList& s,
                charts::ReadStats* stats = nullptr);

// sortd4: the n entries of the five arrays into ascending declination, together
// (Shell sort with halving gaps, the last gap 1).
void sortd4(double* ra, double* dec, std::int16_t* mag, std::int16_t* x, std::int16_t* y, int n);

// ---- kernels ----

// u-band kernel of an object of class 's' or 'g' at kernel magnitude m
// (magnitude - 1.8), capped at cap; stars get the spikes.
void uband_kernel(charts::Kernel& K, int b, char cls, double m, double w, double cap);
void g89(charts::GreyMap& map, charts::MagRange& range, int x, int y, int b, char cls, double m,
         double w);
void g88(charts::Page& page, int x, int y, int b, char cls, double m, double w);

// ---- the program ----

void banner();
// Overview mode: the image viewer on the survey picture, not waited for; false
// when it could not be started.
bool overview(const std::string& catdir);
// The database's index; false when the program is to end (message printed).
bool startup(nuvmap& p);
// Command line or prompts; false when the program is to end.
bool getpar(nuvmap& p, int argc, char** argv);
// Catalogue extract (the list sorted by declination first); false when not written.
bool write_extract(nuvmap& p, const std::string& name, const std::string& header, int column);
std::string pick_text(const nuvmap& p, int pick, int i);
int run(int argc, char** argv);

}  // namespace nuv
