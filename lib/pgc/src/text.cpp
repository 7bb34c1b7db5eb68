// Ecliptic conversion, sexagesimal text, user and date stamps, the help list.
#include <pgc/pgc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace pgc {

void ad_lb(float al4, float de4, float* pl, float* pb) {
  const double a = al4, d = de4;
  const double x = std::cos(a) * std::cos(d);
  const double y = 0.9175 * std::cos(d) * std::sin(a) + 0.3978 * std::sin(d);
  double z = 0.9175 * std::sin(d) - 0.3978 * std::cos(d) * std::sin(a);
  // The rounded obliquity makes |z| reach 1.000025 within 0.4 degrees of the
  // ecliptic poles; held to the domain of asin so the latitude stays a number.
  if (z > 1.0) z = 1.0;
  if (z < -1.0) z = -1.0;
  *pl = static_cast<float>(std::atan2(y, x) / 0.017453292519943295);
  *pb = static_cast<float>(std::asin(z) / 0.017453292519943295);
  if (*pl < 0.0f) *pl = *pl + 360.0f;
}

// The first half's own sexagesimal text: tenths of a second rounded and
// carried as integers, unlike astro's toms2 and pgf's toms_, which share the
// steps of pgc/sexagesimal.h. cc receives at most 12 bytes: a style-1 text of
// 100 units or more is cut to its first 11 characters rather than run past the
// caller's buffer.
void toms(float aa, char* cc, int k) {
  const bool neg = aa < 0.0f;
  float v = std::fabs(aa);
  if (!(v < 1.0e9f)) v = v != v ? 0.0f : 1.0e9f;
  int u = static_cast<int>(v);
  float f = (v - static_cast<float>(u)) * 60.0f;
  int m = static_cast<int>(f);
  f = (f - static_cast<float>(m)) * 60.0f;
  int s = static_cast<int>(f);
  int t = static_cast<int>((f - static_cast<float>(s)) * 10.0f + 0.5f);
  if (k == 0) t += 5;
  if (t > 9) {
    t = 0;
    ++s;
  }
  if (s == 60) {
    s = 0;
    ++m;
  }
  if (m == 60) {
    m = 0;
    ++u;
  }
  char buf[48];
  if (k == 2) {
    std::snprintf(buf, sizeof buf, "%3d:%02d:%02d.%d", u, m, s, t);
  } else {
    std::snprintf(buf, sizeof buf, " %02d:%02d:%02d.%d", u, m, s, t);
    buf[0] = neg ? '-' : ' ';
  }
  if (k == 0 || k == 2) buf[9] = '\0';
  std::snprintf(cc, 12, "%s", buf);
}

}  // namespace pgc

namespace {
// "Sun Dec 13 21:18:50 2026\n" into a 26-byte buffer.
void date_text(char* a) {
  static const char* const wd[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const mo[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char t[64];
  std::snprintf(t, sizeof t, "%s %s %2d %02d:%02d:%02d %4d", wd[tm.tm_wday % 7], mo[tm.tm_mon % 12],
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_year + 1900);
  t[24] = '\0';  // the caller's 26 bytes hold 24 characters, the newline and the zero
  std::memcpy(a, t, 24);
  a[24] = '\n';
  a[25] = '\0';
}
}  // namespace

extern "C" void fdate_(char* a) { date_text(a); }

// Without USER the stamp is the date alone.
extern "C" void usrid_(char* a) {
  const char* user = std::getenv("USER");
  if (!user) user = "";
  char d[26];
  date_text(d);
  std::memcpy(d, "---", 3);
  const std::size_t n = std::strlen(user);
  std::memcpy(a, user, n);
  std::memcpy(a + n, d, std::strlen(d) + 1);
}

extern "C" void quorl_(void) {
  static const char* const lines[] = {
      "",
      "********** pgc: first half of the library ***************************",
      "int  file_size( name )             char *name",
      "int  index( a,c )                  char a[],c",
      "int  nindex( a,b )                 char a[],b[]",
      "void stop( s )                     char s[]",
      "int  indexpos( head,f1,n )         char head[][80],f1[8]",
      "                                   int n; (input, 36 or 72..)",
      "int  c_indexpos(head,f1);          return 0--72",
      "void swap4( a,nbyte )              float a[] or int  a[]; int n",
      "void swap2( a,nbyte )              short a[]; int n",
      "void white_black(map,n1,n2,peak,sigm)",
      "void histat(ihist,xpeak,sigma,n)",
      "void ad_lb(al4,de4,pl,pb)",
      "void toms(aa,cc,k)                 float aa; char cc[12]; k=1,0,2",
      "void usrid_(a)                     char a[]",
      "void fdate_(a)                     char a[]",
      "void filesize_(name,flen)",
      "void tvcoordc_(f1,a)               write a[72][80] to fits_head",
      "void tvread_(f1,a,len,pos)",
      "void tvwrite_(f1,a,len,pos)",
      "void dispdot_()",
      "void readfits_(f1,a,n1,n2)         char f1[],a[], *n1,*n2",
      "void readc_(f1,map,ix,iy)",
      "",
      "************* pgf: second half of the library ***********",
      "pgxgray(map,n1,n2,nx1,nx2,ny1,ny2,white,black,irat)   irat=1,2",
      "pgximage(map,n1,n2,white,black)",
      "pgximage0(map,n1,n2,white,black)",
      "pgxchinese(x,y,ch,n,j1,j2)             i4_ch(n), j2 for direct",
      "turnx2(a,n1,n2,it)              i*2_a(n1,n2);it=90,...,-360,..",
      "readxfile(file,ihead,map,nbyte)                   b_map(nbyte)",
      "whitexblack(map,n1,n2,peak,sigma)                i2_map(n1,n2)",
      "histat(i4_ihist,mode,maxh,xmean,xpeak,fsigma,gsigma,n)",
      "parbol(a,n,xpeak,sigma)                    least 2, up to x**4",
      "toms(a,c,k)              r_a, c*12_a, k=1 for hour; =0 for deg",
      "itohd(c,alpha,delta,epoch)           c*(*)_c, is a readin line",
      "astprs(r1,d1,e1,r2,d2,e2)                 1 epoch to 2, in h,d",
      "standc(rc,dc,ra,de,xi,xn)                         in arc, r->x",
      "astand(rc,dc,xi,xn,ra,de)                         in arc, x->r",
      "xytoad(x,a)                      2_6 convert, r8_x(2,6),a(2,6)",
      "plate(ad,xy,w,n,c,nc)             r8_ad,xy(2,n)),c(2,6) b_w(n)",
      "slove or solve8(a,b,m)                    a(6,6),b(6) b-in-out",
      "correctdist(xi,xn)                                       in arc",
      "swap2(a,nbyte)   swap4(a,nbyte)",
      "lnblnk(string)",
      "unlink(file)",
      "iand(i2,j2), ior(i2,j2), inot(i2)",
  };
  for (const char* l : lines) std::printf("%s\n", l);
}
