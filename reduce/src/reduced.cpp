// Writer of the reduced CCD file.
#include <reduce/reduce.h>

#include <pgc/pgc.h>

namespace reduce {

bool write_reduced(const std::string& name, char* head, float* c) {
  mosaic::blank_zeros({head, mosaic::kHeadBytes});
  // Every float of c is byte-reversed in place before the write, so c stays reversed whether or
  // not the write succeeds.
  pgc::swap4(c, static_cast<int>(kRedDataBytes));
  mosaic::OutFile out;
  return out.open(name, true) && out.write_all(head, kRedCards * kCard) &&
         out.write_all(c, kRedDataBytes) && out.commit();
}

}  // namespace reduce
