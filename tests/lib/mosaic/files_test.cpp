// Checked input, whole-or-nothing output, and programs started without a shell.
#include <mosaic/files.h>
#include <mosaic/guard.h>
#include <mosaic/pointfile.h>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "tmpdir.h"

namespace fs = std::filesystem;
using Files = InTmpDir;

namespace {
std::string slurp(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
int entries() { return static_cast<int>(std::distance(fs::directory_iterator("."), {})); }

// Polls for a condition, for at most a minute.
bool soon(const std::function<bool()>& cond) {
  for (int i = 0; i < 6000; ++i) {
    if (cond()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return cond();
}

bool temporary_left() {
  for (const auto& e : fs::directory_iterator("."))
    if (e.path().filename().string().find(".tmp.") != std::string::npos) return true;
  return false;
}

// The things an output name or an input name may be other than a regular file.
struct Odd {
  const char* name;
  void (*make)(const char* name);
};
const Odd odd_names[] = {
    {"fifo", [](const char* n) { ASSERT_EQ(mkfifo(n, 0666), 0); }},
    {"null", [](const char* n) { ASSERT_EQ(symlink("/dev/null", n), 0); }},
    {"link", [](const char* n) { ASSERT_EQ(symlink("target", n), 0); }},
    {"dir", [](const char* n) { ASSERT_EQ(mkdir(n, 0777), 0); }},
};

// The kind and link text of a name, to see that it is left as it is.
std::string what_is(const char* name) {
  struct stat st;
  if (lstat(name, &st) != 0) return "none";
  char to[256] = {};
  if (S_ISLNK(st.st_mode)) return "link to " + std::string(to, readlink(name, to, sizeof to - 1));
  return S_ISFIFO(st.st_mode) ? "fifo" : S_ISDIR(st.st_mode) ? "dir" : "other";
}
}  // namespace

TEST_F(Files, OutputAppearsOnlyOnCommit) {
  write_file("out.fit", {'o', 'l', 'd'});
  for (bool drop_old : {false, true}) {
    {
      mosaic::OutFile out;
      ASSERT_TRUE(out.open("out.fit", drop_old));
      ASSERT_TRUE(out.write_all("new"));
      EXPECT_EQ(slurp("out.fit"), "old");  // not committed: the old file stands
    }
    EXPECT_EQ(entries(), 1);  // the temporary is gone
    EXPECT_EQ(slurp("out.fit"), "old");
  }
  ASSERT_TRUE(mosaic::write_file("out.fit", "new\n"));
  EXPECT_EQ(slurp("out.fit"), "new\n");
  EXPECT_EQ(entries(), 1);
  struct stat st;
  ASSERT_EQ(stat("out.fit", &st), 0);
  mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
  // A folder that does not exist: nothing written, nothing reported as written.
  EXPECT_FALSE(mosaic::write_file("nowhere/out.fit", "x"));
}

// The stream form the plot devices write through: a failed or dropped output
// leaves the old file and no temporary, and the writer opens again.
TEST_F(Files, StreamedOutputWholeOrNothing) {
  write_file("p.ps", {'o', 'l', 'd'});
  mosaic::OutFile out;
  ASSERT_TRUE(out.open("p.ps"));
  std::fputs("half", out.stream());
  out.fail();
  EXPECT_FALSE(out.commit());
  out.drop();
  EXPECT_EQ(entries(), 1);
  EXPECT_EQ(slurp("p.ps"), "old");
  ASSERT_TRUE(out.open("p.ps"));
  std::fputs("pa", out.stream());
  ASSERT_TRUE(out.write_all("ge"));  // after the stream's own bytes
  ASSERT_TRUE(out.open("q.ps"));     // the open one dropped first
  ASSERT_TRUE(out.write_all("q"));
  ASSERT_TRUE(out.commit());
  EXPECT_EQ(slurp("p.ps"), "old");
  EXPECT_EQ(slurp("q.ps"), "q");
  ASSERT_TRUE(out.open("p.ps"));
  std::fputs("pa", out.stream());
  ASSERT_TRUE(out.write_all("ge"));
  ASSERT_TRUE(out.commit());
  EXPECT_EQ(slurp("p.ps"), "page");
  EXPECT_FALSE(temporary_left());
}

TEST_F(Files, OutputsNeverReplaceWhatIsNotARegularFile) {
  write_file("target", {'k', 'e', 'p', 't'});
  for (const Odd& o : odd_names) {
    SCOPED_TRACE(o.name);
    o.make(o.name);
    const std::string before = what_is(o.name);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(mosaic::write_file(o.name, "new\n"));
    mosaic::OutFile out;
    EXPECT_FALSE(out.open(o.name));
    EXPECT_FALSE(out.commit());
    std::FILE* f = mosaic::fopen_regular(o.name, "w");
    EXPECT_EQ(f, nullptr);
    if (f) std::fclose(f);
    const std::string said = std::string(program_invocation_short_name) + ": " + o.name +
                             ": not a regular file, left as it is\n";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), said + said + said);
    EXPECT_EQ(what_is(o.name), before);
    EXPECT_EQ(slurp("target"), "kept");
    EXPECT_FALSE(temporary_left());
  }
  // A name that becomes a link while the output is written is not replaced either.
  mosaic::OutFile out;
  ASSERT_TRUE(out.open("late"));
  ASSERT_TRUE(out.write_all("new"));
  ASSERT_EQ(symlink("target", "late"), 0);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(out.commit());
  EXPECT_NE(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(what_is("late"), "link to target");
  EXPECT_EQ(slurp("target"), "kept");
  EXPECT_FALSE(temporary_left());
  // A regular file is replaced, and opened for writing directly it is emptied.
  write_file("plain", {'o', 'l', 'd'});
  std::FILE* f = mosaic::fopen_regular("plain", "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_EQ(slurp("plain"), "");
}

TEST_F(Files, InputsThatAreNotRegularFilesAreRefusedWithoutWaiting) {
  write_file("target", {'a', 'b', 'c'});
  // A FIFO without a writer would hold an open for reading for ever.
  alarm(60);
  for (const Odd& o : odd_names) {
    SCOPED_TRACE(o.name);
    o.make(o.name);
    const std::string before = what_is(o.name);
    const bool regular = std::string(o.name) == "link";
    testing::internal::CaptureStderr();
    EXPECT_EQ(mosaic::InFile(o.name).ok(), regular);
    std::FILE* f = mosaic::fopen_regular(o.name, "rb");
    EXPECT_EQ(f != nullptr, regular);
    if (f) std::fclose(f);
    // A file updated in place (the calibrated header of a frame given as a link) is an input too.
    f = mosaic::fopen_regular(o.name, "r+b");
    EXPECT_EQ(f != nullptr, regular);
    if (f) {
      std::fputc('x', f);
      std::fclose(f);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.empty(), regular) << said;
    EXPECT_EQ(what_is(o.name), before);
  }
  alarm(0);
  EXPECT_EQ(slurp("target"), "xbc");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(mosaic::InFile("none").ok());  // missing: the caller tells
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Forks a run that writes an output through a temporary, then calls wait_for
// with it; it is ended by the signal, the test checks what it leaves.
template <class Then>
pid_t interrupted_run(Then then) {
  pid_t pid = fork();
  if (pid == 0) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) signal(sig, SIG_DFL);
    mosaic::OutFile out;
    if (!out.open("out.fit") || !out.write_all("part")) _exit(3);
    then();
    _exit(4);
  }
  return pid;
}

TEST_F(Files, AnInterruptRemovesTheTemporaries) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    pid_t pid = interrupted_run([] {
      mosaic::write_file("ready", "");
      pause();
    });
    ASSERT_TRUE(soon([] { return fs::exists("ready"); }));
    ASSERT_TRUE(temporary_left());
    kill(pid, sig);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_FALSE(temporary_left());
    EXPECT_FALSE(fs::exists("out.fit"));
    fs::remove("ready");
  }
}

TEST_F(Files, AnInterruptReachesTheChildWaitedFor) {
  // Sent to the parent alone, as a script's kill does: the child ends first.
  // The child sleeps far longer than the parent is given to end: a parent that
  // waits for a child it never signalled must not pass once the sleep is over.
  pid_t pid = interrupted_run([] {
    mosaic::spawn_wait({"sh", "-c", "echo $$ >ready.t && mv ready.t ready && exec sleep 3600"},
                       "t");
  });
  ASSERT_TRUE(soon([] { return fs::exists("ready"); }));
  pid_t child = 0;
  std::ifstream("ready") >> child;
  ASSERT_GT(child, 0);
  kill(pid, SIGTERM);
  int status = 0;
  const bool parent_ended = soon([&] { return waitpid(pid, &status, WNOHANG) == pid; });
  if (!parent_ended) {
    kill(child, SIGKILL);
    waitpid(pid, &status, 0);
  }
  ASSERT_TRUE(parent_ended) << "the parent still waits for a child it did not signal";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  EXPECT_FALSE(temporary_left());
  // Gone, or ended and waiting to be reaped by the system; still running means it never got
  // the signal.
  const bool ended = soon([&] {
    std::string stat;
    std::getline(std::ifstream("/proc/" + std::to_string(child) + "/stat"), stat);
    const std::size_t paren = stat.rfind(')');
    return stat.empty() || (paren != std::string::npos && stat.compare(paren, 3, ") Z") == 0);
  });
  EXPECT_TRUE(ended);
  if (!ended) kill(child, SIGKILL);
}

TEST_F(Files, InputIsCheckedAndCopiedWhole) {
  write_file("in.dat", {'a', 'b', 'c'});
  fs::create_directory("dir");
  EXPECT_FALSE(mosaic::InFile("dir").ok());
  EXPECT_FALSE(mosaic::InFile("none").ok());
  mosaic::InFile in("in.dat");
  ASSERT_TRUE(in.ok());
  EXPECT_EQ(in.regular_size(), 3);
  EXPECT_TRUE(in.same_file("./in.dat"));
  char b[4];
  // Reads at a place leave the reading position where it was.
  ASSERT_TRUE(in.read_at(b, 2, 1));
  EXPECT_EQ(std::string(b, 2), "bc");
  EXPECT_FALSE(in.read_at(b, 2, 2));
  ASSERT_TRUE(in.read_exact(b, 1));
  EXPECT_EQ(b[0], 'a');
  EXPECT_FALSE(in.read_exact(b, 3));

  ASSERT_TRUE(mosaic::copy_file("in.dat", "copy.dat"));
  EXPECT_EQ(slurp("copy.dat"), "abc");
  EXPECT_FALSE(mosaic::copy_file("none", "copy.dat"));
  EXPECT_FALSE(mosaic::copy_file("dir", "copy.dat"));
  EXPECT_EQ(slurp("copy.dat"), "abc");

  // Kept when it holds the same bytes (the same file, not a new one); replaced
  // when it differs, even by length; a link is refused as before, same bytes or not.
  auto inode = [](const char* name) {
    struct stat st;
    return stat(name, &st) == 0 ? st.st_ino : 0;
  };
  const auto kept = inode("copy.dat");
  ASSERT_TRUE(mosaic::copy_file("in.dat", "copy.dat", true));
  EXPECT_EQ(inode("copy.dat"), kept);
  for (const std::vector<char>& old : {std::vector<char>{'a', 'b', 'x'}, {'a', 'b'}}) {
    write_file("copy.dat", old);
    ASSERT_TRUE(mosaic::copy_file("in.dat", "copy.dat", true));
    EXPECT_EQ(slurp("copy.dat"), "abc");
  }
  fs::create_symlink("in.dat", "link.dat");
  EXPECT_FALSE(mosaic::copy_file("in.dat", "link.dat", true));
  EXPECT_TRUE(fs::is_symlink("link.dat"));
}

TEST_F(Files, SpawnTakesAnArgumentVectorNotAShell) {
  // A name a shell would split, expand or run reaches the program as one argument.
  const std::string odd = "a b;touch c $(x) *'\"";
  ASSERT_TRUE(mosaic::spawn_wait({"touch", odd}, "test"));
  EXPECT_TRUE(fs::exists(odd));
  EXPECT_EQ(entries(), 1);
  bool ok = false;
  ASSERT_TRUE(mosaic::spawn_wait({"true"}, "test", &ok));
  EXPECT_TRUE(ok);
  ASSERT_TRUE(mosaic::spawn_wait({"false"}, "test", &ok));
  EXPECT_FALSE(ok);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(mosaic::spawn_wait({"no-such-program-here"}, "test"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "test: cannot start no-such-program-here: No such file or directory\n");
  // In the background: started, not waited for (it goes on only once "go" is there).
  ASSERT_TRUE(mosaic::spawn_background(
      {"sh", "-c", "for i in $(seq 6000); do [ -e go ] && break; sleep 0.01; done; touch late",
       "x y"},
      "test"));
  EXPECT_FALSE(fs::exists("late"));
  std::ofstream("go").put('\n');
  EXPECT_TRUE(soon([] { return fs::exists("late"); }));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(mosaic::spawn_background({"no-such-program-here"}, "test"));
  EXPECT_NE(testing::internal::GetCapturedStderr(), "");
}

// The pointing file's first two lines as they stand, newlines kept; the readers judge them.
TEST_F(Files, PointFileLines) {
  using Lines = std::vector<std::string>;
  struct {
    std::string text;
    Lines want;
  } cases[] = {
      {"e_2.fit\n5:30 30\n", {"e_2.fit\n", "5:30 30\n"}},
      {"e_2.fit\n5:30 30\nmore\n", {"e_2.fit\n", "5:30 30\n"}},
      {"e_2.fit\n5:30 30", {"e_2.fit\n", "5:30 30"}},
      {"e_2.fit\n\n", {"e_2.fit\n", "\n"}},
      {"e_2.fit\n", {"e_2.fit\n"}},
      {"e_2.fit", {"e_2.fit"}},
      {"", {}},
      {std::string("a\r\0b\n", 5) + std::string(300, 'x'),
       {std::string("a\r\0b\n", 5), std::string(300, 'x')}},
  };
  for (const auto& c : cases) {
    write_file("pointcal.par", {c.text.begin(), c.text.end()});
    const auto lines = mosaic::read_point_file();
    ASSERT_TRUE(lines) << c.text;
    EXPECT_EQ(*lines, c.want) << c.text;
  }
  ASSERT_EQ(mkdir("d", 0777), 0);
  EXPECT_EQ(mosaic::point_file("d"), "d/pointcal.par");
  EXPECT_FALSE(mosaic::read_point_file("d"));  // none there
  ASSERT_EQ(mkfifo("d/pointcal.par", 0666), 0);
  EXPECT_FALSE(mosaic::read_point_file("d"));  // refused without waiting
}

TEST(Image, LargeAndSmallBuffers) {
  mosaic::Image<float> big(std::size_t(3) << 20);
  big[big.size() - 1] = 1;
  mosaic::Image<char> small(10);
  small[9] = 1;
  std::vector<int, mosaic::ImageAlloc<int>> v;
  v.resize(1000);
  v[999] = 2;
  EXPECT_EQ(v[999], 2);
}
