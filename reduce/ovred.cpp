// ovred: a CCD file into a reduced CCD file, each row's overscan median subtracted.
#include <reduce/reduce.h>

#include <pgc/pgc.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// State of one run: h holds up to 144 cards of the CCD file's header, head the reduced file's
// cards, b the whole CCD image as 16-bit samples, c the whole reduced image as floats, and xd1 and
// xd2 one overscan median per CCD row, for the left and the right strip.
struct Ovred {
  std::vector<char> h = std::vector<char>(144 * reduce::kCard);
  std::vector<char> head = std::vector<char>(reduce::kRedCards * reduce::kCard);
  std::vector<std::int16_t> b = std::vector<std::int16_t>(reduce::kCcdDataBytes / 2);
  std::vector<float> c = std::vector<float>(reduce::kRedDataBytes / 4);
  std::vector<float> xd1 = std::vector<float>(reduce::kCcdRows);
  std::vector<float> xd2 = std::vector<float>(reduce::kCcdRows);
  int idate = 0;
  int kh = 0;
};

// The order of the steps matters: the data read continues from where the header read stopped in
// the same file, and the overscan medians must exist before turn subtracts them from each row.
int run(const std::string& name) {
  using namespace reduce;
  InFile in(name);
  if (!in.ok()) {
    std::printf("\n\tinput file not found ! %s\n\n", name.c_str());
    return 0;
  }
  // The output name is the input's with the first letter of the base name made 'e'; an empty name
  // (the base already starts with 'e') or one that is the same file would overwrite the input.
  std::string out = reduced_name(name);
  if (out.empty() || in.same_file(out)) {
    std::printf("\n\toutput would replace the input ! %s\n\n", name.c_str());
    return 0;
  }
  Ovred st;
  st.idate = night_number(name) > 5700 ? 1 : 0;

  CcdRead r = read_ccd_header(in, st.h.data(), &st.kh);
  if (r != CcdRead::ok) {
    ccd_read_message(r, name);
    return 0;
  }
  long k = 0;
  if (!rebuild_header(st.head.data(), st.h.data(), night_number(name), &k)) {
    std::printf("\n\tno CCD number in card 8 ! %s\n\n", name.c_str());
    return 0;
  }
  if (!read_ccd_data(in, reinterpret_cast<std::uint16_t*>(st.b.data()))) {
    ccd_read_message(CcdRead::too_short, name);
    return 0;
  }
  // The samples are stored big-endian; swap2 reverses them in place before any value is taken.
  pgc::swap2(st.b.data(), static_cast<int>(kCcdDataBytes));

  overscan_medians(st.b.data(), st.xd1.data(), st.xd2.data());
  turn(st.b.data(), st.xd1.data(), st.xd2.data(), st.c.data());

  float sky = stat4sky(st.c.data());
  char text[64];
  std::snprintf(text, sizeof text, " %20.2f ", sky);
  put_skyadu(st.head.data(), text);
  int i = pgc::indexpos(st.head.data(), "SKYADU  ", kRedCards);
  // Column 32 of the SKYADU card gets the '/' only when indexpos found the card, that is when it
  // returns less than kRedCards.
  if (i < kRedCards) st.head[static_cast<std::size_t>(i) * kCard + 31] = '/';

  // write_reduced reverses the bytes of c in place, so c no longer holds native floats afterwards.
  if (!write_reduced(out, st.head.data(), st.c.data())) {
    std::printf("\n\tcannot write %s\n\n", out.c_str());
    return 0;
  }
  std::printf("%s  produced !\n", out.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::printf("\n\t*** addfit (overscan,statsky,x-y,) ******\n");
    std::printf("\n\tUsage: ovred in_fits\n\n");
    return 0;
  }
  return run(argv[1]);
}
