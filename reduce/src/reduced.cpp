// Writer of the reduced CCD file.
#include <reduce/reduce.h>

#include <pgc/pgc.h>

namespace reduce {

void blank_zeros(char* head) {
  for (int i = 0; i < kRedCards * kCard; ++i)
    if (head[i] == '\0') head[i] = ' ';
}

bool write_reduced(const std::string& name, char* head, float* c) {
  blank_zeros(head);
  pgc::swap4(c, static_cast<int>(kRedDataBytes));
  OutFile out;
  return out.open(name) && out.write_all(head, kRedCards * kCard) &&
         out.write_all(c, kRedDataBytes) && out.commit();
}

}  // namespace reduce
