// The device table: its twelve codes, names and routing, that it is the
// table a built program uses, and the answers of the system's devices.
#include <devices/drivers.h>

#include "drive.h"

#include <cpgplot.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Returns the text up to the first blank; a string without a blank is returned whole.
std::string first_word(const std::string &s) { return s.substr(0, s.find(' ')); }

// The table and the drivers take every argument by address, with the character buffer's length as
// a trailing value argument, in the manner of a Fortran routine.
void table(int idev, int op, float *rbuf, int *nbuf, char *chr, int *lchr, size_t len) {
  grexec_(&idev, &op, rbuf, nbuf, chr, lchr, len);
}

TEST(DeviceTable, CodesNamesAndRouting) {
  const char *names[] = {"GIF", "VGIF", "HP",   "LHP",     "NULL", "PS",
                         "VPS", "CPS",  "VCPS", "XWINDOW", "QGIF", "QPS"};
  float rbuf[8] = {};
  int nbuf = 0, lchr = 0;
  char chr[80];
  // Device 0 with op 1 asks for the number of devices in the table, which comes back as 12 in one
  // value.
  table(0, 1, rbuf, &nbuf, chr, &lchr, sizeof chr);
  EXPECT_EQ(rbuf[0], 12.0f);
  EXPECT_EQ(nbuf, 1);
  for (int idev = 1; idev <= 12; ++idev) {
    std::memset(chr, 0, sizeof chr);
    table(idev, 1, rbuf, &nbuf, chr, &lchr, sizeof chr);
    // lchr can exceed the 80-byte buffer, so the copy is bounded by both.
    EXPECT_EQ(first_word(std::string(chr, std::min<size_t>(lchr, sizeof chr))), names[idev - 1])
        << idev;
  }
  // Routing of the system's devices: their own default file names.
  const struct {
    int idev;
    const char *file;
  } files[] = {{3, "pgplot.hp"}, {4, "pgplot.lh"}, {11, "pgplot.gif"}, {12, "pgplot.ps"}};
  for (const auto &f : files) {
    std::memset(chr, 0, sizeof chr);
    // Op 5 returns the default file name. Only the name's own length is compared, because what
    // follows it differs by device: blank padding or a zero byte.
    table(f.idev, 5, rbuf, &nbuf, chr, &lchr, sizeof chr);
    EXPECT_EQ(std::string(chr, std::strlen(f.file)), f.file) << f.idev;
  }
}

TEST(DeviceTable, UnknownCodeWarnsAndChangesNothing) {
  // The code is static so that the capture-free lambda below can read it in the child.
  static int idev;
  for (int code : {13, -1}) {
    float rbuf[2] = {7, 8};
    int nbuf = 5, lchr = 3;
    char chr[8] = "abc";
    // The call is made once in this process so the untouched buffers can be checked, and again in
    // a child where its warning can be captured.
    table(code, 1, rbuf, &nbuf, chr, &lchr, sizeof chr);
    idev = code;
    const std::string err = child_output([] {
      float r[2] = {7, 8};
      int n = 5, l = 3;
      char c[8] = "abc";
      table(idev, 1, r, &n, c, &l, sizeof c);
    });
    char want[64];
    // The code is right-aligned in ten columns, so 13 follows eight blanks.
    std::snprintf(want, sizeof want, "%%PGPLOT, Unknown device code in GREXEC: %10d", idev);
    EXPECT_NE(err.find(want), std::string::npos) << err;
    EXPECT_EQ(rbuf[0], 7.0f);
    EXPECT_EQ(nbuf, 5);
  }
}

// The plotting library of a built program sees this table, not its own.
TEST(DeviceTable, IsTheTableOfTheLinkedProgram) {
  int n = 0;
  cpgqndt(&n);
  ASSERT_EQ(n, 12);
  const struct {
    int code;
    const char *type;
  } rows[] = {{3, "HP"}, {4, "LHP"}, {11, "QGIF"}, {12, "QPS"}, {10, "XWINDOW"}, {1, "GIF"}};
  for (const auto &r : rows) {
    char type[16], descr[80];
    int tl = sizeof type, dl = sizeof descr, inter = -1;
    cpgqdt(r.code, type, &tl, descr, &dl, &inter);
    // The library reports each type with a leading slash, for example "/QGIF" for code 11.
    EXPECT_EQ(std::string(type, tl), std::string("/") + r.type) << r.code;
  }
  char type[16], descr[80];
  int tl = sizeof type, dl = sizeof descr, inter = -1;
  cpgqdt(3, type, &tl, descr, &dl, &inter);
  EXPECT_NE(std::string(descr, dl).find("quorl"), std::string::npos);
}

// Holds the replies one driver must give: the description (op 1), six size values (op 2), the
// resolution in rbuf[0] of op 3, and the default file name with the length reported for it (op 5).
struct Answers {
  const char *name;
  Driver f;
  const char *descr;
  float size[6];
  float dpi;
  const char *file;
  size_t file_field;
};

// The descriptions keep their trailing blanks because lchr is expected to count them. QGIF's last
// size value, 102, matches the highest index ColourIndices keeps.
const Answers answers[] = {
    {"HP",
     hpdriv_,
     "HP      (quorl, portrait  for hp_printer)    ",
     {0, 2335, 0, 3199, 0, 1},
     300,
     "pgplot.hp",
     45},
    {"LHP",
     lhdriv_,
     "LHP      (quorl, landscape for hp_printer)   ",
     {0, 3199, 0, 2335, 0, 1},
     300,
     "pgplot.lh",
     45},
    {"QPS",
     qpdriv_,
     "QPS      (quorl, GRAY_pic to ps_file for print)   ",
     {0, 2303, 0, 3179, 0, 1},
     300,
     "pgplot.ps",
     50},
    {"QGIF",
     qgdriv_,
     "QGIF    (quorl, GIF,2k*2k, pgpap(maxx,maxy))",
     {0, 2048, 0, 2048, 0, 102},
     75,
     "pgplot.gif",
     10},
};

TEST(DeviceTable, InquiryAnswers) {
  for (const Answers &a : answers) {
    SCOPED_TRACE(a.name);
    // The library's 32-character field: nothing past it is touched, LCHR is the full length.
    Reply d = call(a.f, 1, {}, "", 32);
    EXPECT_EQ(d.chr.substr(0, 32), std::string(a.descr).substr(0, 32));
    EXPECT_EQ(d.lchr, static_cast<int>(std::strlen(a.descr)));
    {
      char field[48];
      // The bytes past the 32 the driver is told it has are pre-filled with '#', so any write
      // beyond the field shows up.
      std::memset(field, '#', sizeof field);
      float rbuf[8];
      int op = 1, nbuf = 0, lchr = 0;
      a.f(&op, rbuf, &nbuf, field, &lchr, 32);
      EXPECT_EQ(std::string(field + 32, 16), std::string(16, '#'));
    }
    Reply wide = call(a.f, 1, {}, "", 64);
    EXPECT_EQ(wide.chr.substr(0, wide.lchr), a.descr);
    Reply s = call(a.f, 2);
    EXPECT_EQ(s.nbuf, 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(s.rbuf[i], a.size[i]) << i;
    Reply r = call(a.f, 3);
    EXPECT_EQ(r.nbuf, 3);
    EXPECT_EQ(r.rbuf[0], a.dpi);
    EXPECT_EQ(r.rbuf[2], 1.0f);
    Reply c = call(a.f, 4);
    EXPECT_EQ(c.lchr, 10);
    // Op 4 gives ten capability letters, and they are the same for all four devices.
    EXPECT_EQ(c.chr.substr(0, 10), "HNNNNNNNNN");
    Reply n = call(a.f, 5);
    EXPECT_EQ(n.lchr, static_cast<int>(a.file_field));
    EXPECT_EQ(n.chr.substr(0, std::strlen(a.file)), a.file);
    Reply m = call(a.f, 7);
    EXPECT_EQ(m.nbuf, 1);
    EXPECT_EQ(m.rbuf[0], 1.0f);
  }
  // The printers' file names are blank-padded fields.
  EXPECT_EQ(call(hpdriv_, 5).chr.substr(0, 45), std::string("pgplot.hp") + std::string(36, ' '));
  // QGIF's name field is not padded: the byte after "pgplot.gif" is zero, and the reported length
  // is 10.
  EXPECT_EQ(call(qgdriv_, 5).chr[10], '\0');
}

TEST(DeviceTable, OpcodesNotPerformed) {
  const struct {
    Driver f;
    int op;
  } cases[] = {{hpdriv_, 26}, {hpdriv_, 29}, {hpdriv_, 8},  {hpdriv_, 16},
               {hpdriv_, 18}, {lhdriv_, 27}, {qpdriv_, 29}, {qpdriv_, 21},
               {qgdriv_, 28}, {qgdriv_, 29}, {qgdriv_, 17}};
  for (const auto &c : cases) {
    testing::internal::CaptureStderr();
    Reply r = call(c.f, c.op, {1, 2, 3, 4, 5, 6});
    const std::string err = testing::internal::GetCapturedStderr();
    // nbuf of -1 marks an opcode the driver does not perform; only QGIF reports it, on stderr.
    EXPECT_EQ(r.nbuf, -1) << c.op;
    if (c.f == qgdriv_)
      EXPECT_EQ(err, "Unimplemented function in GIF device driver: " + std::to_string(c.op) + "\n");
    else
      EXPECT_EQ(err, "");
  }
  // Ignored: QGIF 8, 16, 18, 21 and QPS 18 leave NBUF alone.
  for (int op : {8, 16, 18, 21}) EXPECT_EQ(call(qgdriv_, op, {1, 2}).nbuf, 2) << op;
  EXPECT_EQ(call(qpdriv_, 18).nbuf, 0);
}

}  // namespace
