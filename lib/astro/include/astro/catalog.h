// The compact catalogue: zone index "starmapindex2.unf" and zone files
// "u001".."u360" (14-byte records in host byte order), read into the
// catalogue star list for a window about the pointing.
#pragma once

#include <astro/zonefile.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace astro {

inline constexpr int zone_count = 360;    // half-degree declination zones
inline constexpr int zone_ra_bins = 240;  // 0.1-hour right-ascension bins
inline constexpr int zone_index_size = zone_count * zone_ra_bins;
inline constexpr int zone_record_size = 14;
inline constexpr int starmap_keep = 28999;  // stars kept at most in one window

// One zone-file record as stored.
struct ZoneRecord {
  std::int32_t ra_mas;   // right ascension, milliarcseconds
  std::int32_t spd_mas;  // south polar distance (Dec + 90 deg), milliarcseconds
  std::int16_t mag;      // millimagnitudes (its sign is an object class in the charts)
  std::int16_t pmra;     // proper motion in RA on the sky, 0.1 mas per year
  std::int16_t pmdec;    // proper motion in Dec, 0.1 mas per year
  double ra_hours() const { return ra_mas / 3600000.0 / 15; }
  double dec_deg() const { return (spd_mas - 90 * 3600000.0) / 3600000.0; }
};

// Decodes one 14-byte record.
ZoneRecord decode_zone_record(const unsigned char* p);

// move_star
//   Given:    ra (hours), dec (degrees)  a position
//             east_mas, north_mas  a motion in milliarcseconds, the one in RA an
//                                  angle on the sky
//   Returned: ra (0 to 24), dec  the position moved along its own east and north
//   Notes:    the star's own declination, not a window centre's, turns the motion
//             into hours, and a star at a pole moves as well as any other.
void move_star(double& ra, double& dec, double east_mas, double north_mas);

// Path of zone z's file in catdir ("u%03d").
std::string zone_file_name(const std::string& catdir, int z);

// Right ascension of a record in hours: the zone files' sort key.
double zone_record_ra(const unsigned char* p);

// zone_start
//   Given:    starmapindex, z  zone (1-360), lo  a window's lower right ascension
//   Returned: the index entry of lo's 0.1-hour bin in zone z: the records that
//             lie below that bin; 0 for the first bin or outside the index
long zone_start(std::span<const std::int32_t> starmapindex, int z, double lo);

// The zones (1-360) that hold declinations dn_d..up_d (degrees): first to
// last, none when first > last.
struct ZoneRange {
  int first, last;
};
ZoneRange zone_range(double dn_d, double up_d);

// Zone z's right-ascension window of a catalogue window dn_a..up_a (hours;
// dn_a > up_a crosses 0 h), its start taken from the zone index.
ZoneWindow ucac3_window(double dn_a, double up_a, std::span<const std::int32_t> starmapindex,
                        int z);

// One star of a zone window as visit_ucac3 hands it over.
struct Ucac3Star {
  double ra, dec;    // catalogue position (the catalogue's epoch 2000), hours and degrees
  ZoneRecord r;      // the record as stored
  std::int32_t uno;  // zone x 1000000 + record number (from 1)
};

// Carries ra, dec by the record's proper motion over years (move_star); a
// record without motion, or no years, leaves them.
inline void carry_motion(double& ra, double& dec, const ZoneRecord& r, double years) {
  if (years != 0 && (r.pmra || r.pmdec))
    move_star(ra, dec, years * 0.1 * r.pmra, years * 0.1 * r.pmdec);
}

// visit_ucac3
//   Given:    z  zone (1-360); w  its window (ucac3_window); dn_d, up_d  the
//             declination limits; catdir; missing  what a zone without a file means
//   Returned: take(Ucac3Star) for each record of the window within dn_d..up_d,
//             in file order; false as read_zone
//             stats (when given) increased by the bytes asked of the file, those
//             of the records in w and those within the declination limits too
template <class Take>
bool visit_ucac3(int z, const ZoneWindow& w, double dn_d, double up_d, const std::string& catdir,
                 MissingZone missing, Take take, ZoneStats* stats = nullptr) {
  auto visit = [&](const unsigned char* p, long recno, double ra) {
    if (stats) stats->bytes_in_ra += zone_record_size;
    const ZoneRecord r = decode_zone_record(p);
    const double dec = r.dec_deg();
    if (dec < dn_d || dec > up_d) return;
    if (stats) stats->bytes_in_window += zone_record_size;
    take(Ucac3Star{ra, dec, r, static_cast<std::int32_t>(z * 1000000L + recno)});
  };
  return read_zone(zone_file_name(catdir, z), zone_record_size, w, missing, zone_record_ra, visit,
                   stats ? &stats->bytes_read : nullptr);
}

// Catalogue window in hours and degrees. dn_a > up_a means it crosses 0 h;
// dn_a = 0, up_a = 24 is the whole circle (a window reaching a pole).
struct CatWindow {
  double dn_a = 0, up_a = 0;
  double dn_d = 0, up_d = 0;
  double cosdc = 1;  // cosine of the centre's declination, at least 0.05
};

// Catalogue star list: views of the caller's arrays, all of one capacity.
// At most min(starmap_keep, capacity) stars are kept.
struct CatalogList {
  std::span<double> aa;         // RA, hours, carried to the epoch by proper motion
  std::span<double> dd;         // Dec, degrees, likewise
  std::span<std::int16_t> ee;   // magnitude, millimagnitudes as stored
  std::span<std::int16_t> pr2;  // proper motions as stored
  std::span<std::int16_t> pd2;
  std::span<std::int32_t> uno;  // zone x 1000000 + record number (from 1)
  int nstarmap = 0;
  std::size_t capacity() const;  // smallest of the six spans
};

// exchange_order
//   Given:    key  sort keys, none of them NaN
//   Returned: the positions of the keys in the order that the exchange sort
//             leaves them: for each i in turn and each k > i, entries i and k
//             are exchanged when key i > key k
//   Notes:    O(n log n). The exchange is not stable, and the order it gives
//             equal keys decides which stars the search tries first, so that
//             order is reproduced exactly, not only the keys' order.
std::vector<int> exchange_order(std::span<const double> key);

// Path of the zone index "starmapindex2.unf" in catdir.
std::string zone_index_file(const std::string& catdir);

// read_zone_index
//   Given:    catdir  folder of the catalogue
//   Returned: starmapindex  86400 entries, row b (RA bin) of 360 zones
//             ok; missing or short_file as read_index with ShortIndex::refuse
//             (the caller tells which, with zone_index_file's path)
IndexRead read_zone_index(const std::string& catdir,
                          std::span<std::int32_t, zone_index_size> starmapindex);

// fgsc
//   Given:    ra (hours), dec (degrees), w  field width in arcminutes
//             ccdno, idate  CCD number and late-night flag (mosaic::early_ccd4:
//                           CCD 4 of early nights gets a narrower window)
//             epoch   epoch the proper motions carry the stars to, years
//             catdir  folder of the catalogue
//   Returned: win, starmapindex, list (brightest first by |ee|)
//             ok; else why the zone index could not be read (read_zone_index),
//             and nothing else is done
//   Notes:    prints "%03d: starmap_star--> %d" per zone read. A centre beyond
//             a pole (dec above 90) is the point seen from the other side. A
//             window that reaches a pole, or would span 12 h or more, covers
//             the whole RA circle up to the near pole.
IndexRead fgsc(double ra, double dec, double w, int ccdno, int idate, double epoch,
               const std::string& catdir, CatWindow& win,
               std::span<std::int32_t, zone_index_size> starmapindex, CatalogList& list);

// cat_starmap
//   Given:    z  zone number (1-360); win, epoch, starmapindex, catdir as above
//   Returned: list  the window's stars of zone z appended (unordered)
//   Notes:    the proper motions carry each star from 2000 to epoch
//             (move_star). A missing zone file counts as empty
//             (MissingZone::empty of read_zone); an index entry outside the
//             file's records is not used (the zone is then read from its start).
void cat_starmap(int z, const CatWindow& win, double epoch,
                 std::span<const std::int32_t> starmapindex, const std::string& catdir,
                 CatalogList& list);

}  // namespace astro
