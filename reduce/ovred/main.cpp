// ovred: a CCD file into a reduced CCD file, each row's overscan median subtracted.
#include <reduce/reduce.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace reduce;

// Stored rows made and written at a time (a band that stays in cache), and the
// rows made first for the sky blocks (rows 1816 to 2215).
constexpr int kBand = 96;
constexpr int kSkyRow0 = 1792, kSkyRows = 448;
static_assert(kRedRows % kBand == 0 && kSkyRow0 <= 1816 && kSkyRow0 + kSkyRows >= 2216);

// State of one run.
struct Ovred {
  std::vector<char> h = std::vector<char>(kMaxHeadCards * kCard);  // the CCD file's header
  std::vector<char> head = std::vector<char>(kRedCards * kCard);   // the reduced file's 72 cards
  mosaic::Image<std::uint16_t> b{kCcdDataBytes / 2};         // CCD image as stored: big-endian
  mosaic::Image<float> c{std::size_t(kSkyRows) * kRedCols};  // rows of the reduced image
  std::vector<float> xd1 = std::vector<float>(kCcdRows);     // per-row median, left overscan strip
  std::vector<float> xd2 = std::vector<float>(kCcdRows);     // per-row median, right overscan strip
  int idate = 0;  // 1 for a later night (its read-noise and gain tables)
  int kh = 0;     // cards of the CCD file's header, 108 or 144
};

// The reduced image is made band by band straight into the file, so that it
// never has to be held whole.
bool write_turned(const std::string& name, Ovred& st) {
  mosaic::blank_zeros(st.head);
  float* c = st.c.data();
  const std::size_t bytes = std::size_t(kBand) * kRedCols * 4;
  mosaic::OutFile out;
  if (!out.open(name, true) || !out.write_all(st.head.data(), st.head.size())) return false;
  for (int row0 = 0; row0 < kRedRows; row0 += kBand) {
    turn_raw_be(st.b.data(), st.xd1.data(), st.xd2.data(), c, row0, kBand);
    if (!out.write_all(c, bytes)) return false;
  }
  return out.commit();
}

int run(const std::string& name) {
  mosaic::InFile in(name);
  if (!in.ok()) {
    std::printf("\n\tinput file not found ! %s\n\n", name.c_str());
    return 1;
  }
  std::string out = mosaic::reduced_name(name);
  if (out.empty() || in.same_file(out)) {
    std::printf("\n\toutput would replace the input ! %s\n\n", name.c_str());
    return 1;
  }
  Ovred st;
  int night = mosaic::night_number(name);
  st.idate = mosaic::later_night(night) ? 1 : 0;

  CcdRead r = read_ccd_header(in, st.h.data(), &st.kh);
  if (r != CcdRead::ok) {
    ccd_read_message(r, name);
    return 1;
  }
  long k = 0;
  if (!rebuild_header(st.head.data(), st.h.data(), night, &k)) {
    std::printf("\n\tno CCD number in card 8 ! %s\n\n", name.c_str());
    return 1;
  }
  if (!read_ccd_data(in, st.b.data())) {
    ccd_read_message(CcdRead::too_short, name);
    return 1;
  }

  // Byte order is reversed as the values are taken.
  overscan_medians_raw(st.b.data(), st.xd1.data(), st.xd2.data());

  turn_raw(st.b.data(), st.xd1.data(), st.xd2.data(), st.c.data(), kSkyRow0, kSkyRows);
  float sky = stat4sky(st.c.data(), kSkyRow0);
  put_skyadu(st.head.data(), sky);

  if (!write_turned(out, st)) {
    std::printf("\n\tcannot write %s\n\n", out.c_str());
    return 1;
  }
  std::printf("%s  produced !\n", out.c_str());
  return 0;
}

int reduce_frame(int argc, char** argv) {
  if (argc < 2) {
    std::printf("\n\t*** addfit (overscan,statsky,x-y,) ******\n");
    std::printf("\n\tUsage: ovred in_fits\n\n");
    return 0;
  }
  return run(argv[1]);
}

}  // namespace

int main(int argc, char** argv) { return mosaic::finish_report(reduce_frame(argc, argv), "ovred"); }
