#include "platform/device.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/drawing/font_set.h"
#include "platform/engine.h"
#include "platform/settings_store.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// This process's children with that command name, zombies included.
int ChildrenNamed(const std::string& comm) {
  int n = 0;
  const std::string self = std::to_string(getpid());
  std::error_code ec;  // processes come and go while the folder is read
  for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
    std::ifstream f(it->path() / "stat");
    std::string stat;
    if (!std::getline(f, stat)) continue;
    // "pid (comm) state ppid ...": the name may hold spaces, so it is cut at the last ')'.
    size_t open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    std::string name = stat.substr(open + 1, close - open - 1);
    std::string state, ppid;
    std::istringstream rest(stat.substr(close + 1));
    rest >> state >> ppid;
    if (name == comm && ppid == self) ++n;
  }
  return n;
}

// Every opener started here has ended and been reaped. A loaded machine may be slow to run one,
// so the wait is long, and it ends as soon as they are gone.
bool OpenersGone() {
  using namespace std::chrono;
  const auto deadline = steady_clock::now() + seconds(60);
  while (ChildrenNamed("xdg-open") > 0) {
    if (steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(milliseconds(10));
  }
  return true;
}

// Runs with PATH led by a folder of its own that holds the stand-in link opener.
class OpenLinkTest : public ::testing::Test {
 protected:
  OpenLinkTest() {
    std::string pattern = (fs::temp_directory_path() / "open_link_XXXXXX").string();
    dir_ = mkdtemp(pattern.data()) ? pattern : "";
    old_path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
  }
  ~OpenLinkTest() override {
    setenv("PATH", old_path_.c_str(), 1);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // The stand-in opener writes each link it gets to "opened"; `script` replaces what it does.
  void UseOpener(bool present,
                 const std::string& script = "echo \"$1\" >> \"$(dirname \"$0\")/opened\"") {
    if (present) {
      fs::path opener = dir_ / "xdg-open";
      std::ofstream(opener) << "#!/bin/sh\n" << script << "\n";
      fs::permissions(opener, fs::perms::owner_all);
    }
    // Without the stand-in, only the empty folder is searched.
    setenv("PATH", (present ? dir_.string() + ":" + old_path_ : dir_.string()).c_str(), 1);
  }
  static EngineConfig Config() {
    EngineConfig c;
    c.echo_log = false;
    c.device.open_links = true;
    return c;
  }
  fs::path dir_;
  std::string old_path_;
};

TEST_F(OpenLinkTest, EveryOpenerIsReapedWithoutWaitingInTheFrame) {
  ASSERT_FALSE(dir_.empty());
  UseOpener(true);
  Engine eng(Config());
  for (int i = 0; i < 3; ++i) Application::OpenURL("https://example.com/" + std::to_string(i));

  EXPECT_TRUE(OpenersGone());
  std::ifstream opened(dir_ / "opened");
  int lines = 0;
  for (std::string line; std::getline(opened, line);) ++lines;
  EXPECT_EQ(lines, 3);
  for (const LogLine& l : eng.log().Lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

// What this process holds open on that file, or -1.
int DescriptorOf(const std::string& path) {
  std::error_code ec;
  for (fs::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end; it.increment(ec)) {
    if (fs::read_symlink(it->path(), ec) == path) return std::stoi(it->path().filename());
  }
  return -1;
}

// The opener gets none of the game's open files: not the font, which the game opens
// close-on-exec, nor a file some library opened without that flag.
TEST_F(OpenLinkTest, TheOpenerInheritsNoneOfTheGamesFiles) {
  ASSERT_FALSE(dir_.empty());
  FontSet fonts;
  if (!fonts.Get(FontSet::Face::Latin, 24)) GTEST_SKIP() << "no Latin font (fonts-noto-core)";
  const std::string font = fonts.path(FontSet::Face::Latin);
  const int font_fd = DescriptorOf(font);
  ASSERT_GE(font_fd, 0);
  EXPECT_TRUE(fcntl(font_fd, F_GETFD) & FD_CLOEXEC);
  const std::string plain = (dir_ / "plain").string();
  std::ofstream(plain) << "x";
  const int plain_fd = open(plain.c_str(), O_RDONLY);
  ASSERT_GE(plain_fd, 0);

  UseOpener(true, "for f in /proc/$$/fd/*; do readlink \"$f\"; done > \"$(dirname \"$0\")/fds\"");
  Engine eng(Config());
  Application::OpenURL("https://example.com/");
  ASSERT_TRUE(OpenersGone());
  std::ifstream in(dir_ / "fds");
  std::vector<std::string> held;
  for (std::string line; std::getline(in, line);) held.push_back(line);
  close(plain_fd);
  ASSERT_FALSE(held.empty());
  for (const std::string& path : {font, plain}) {
    EXPECT_EQ(std::count(held.begin(), held.end(), path), 0) << path;
  }
}

// The game ignores SIGPIPE and SIGXFSZ; the opener starts with every signal at its default and
// none blocked.
TEST_F(OpenLinkTest, TheOpenerStartsWithDefaultSignals) {
  ASSERT_FALSE(dir_.empty());
  // Read by the shell itself: while the shell starts a child it blocks every signal, and a
  // child reading its status then would see that mask, not the one the opener started with.
  UseOpener(true,
            "while read -r name value; do case $name in SigBlk:|SigIgn:) echo \"$name $value\";; "
            "esac; done < /proc/$$/status > \"${0%/*}/signals\"");
  struct sigaction ignore {
  }, old_pipe{}, old_xfsz{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &old_pipe);
  sigaction(SIGXFSZ, &ignore, &old_xfsz);
  sigset_t usr1, old_mask;
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &usr1, &old_mask);
  {
    Engine eng(Config());
    Application::OpenURL("https://example.com/");
  }
  pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
  sigaction(SIGPIPE, &old_pipe, nullptr);
  sigaction(SIGXFSZ, &old_xfsz, nullptr);
  ASSERT_TRUE(OpenersGone());
  std::ifstream in(dir_ / "signals");
  std::string blocked, ignored;
  ASSERT_TRUE(in >> blocked >> blocked >> ignored >> ignored);
  EXPECT_EQ(blocked, "0000000000000000");
  // The C library keeps a few signals for itself, which no program can set: those may show.
  const uint64_t mask = std::stoull(ignored, nullptr, 16);
  for (int sig = 1; sig <= 64; ++sig) {
    sigset_t probe;
    sigemptyset(&probe);
    if ((mask >> (sig - 1)) & 1) {
      EXPECT_NE(sigaddset(&probe, sig), 0) << "signal " << sig;
    }
  }
}

TEST_F(OpenLinkTest, MissingOpenerIsAnErrorLine) {
  ASSERT_FALSE(dir_.empty());
  UseOpener(false);
  Engine eng(Config());
  Application::OpenURL("https://example.com/");
  auto lines = eng.log().Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "open link https://example.com/");
  EXPECT_EQ(lines[1].level, LogLevel::Error);
  EXPECT_EQ(lines[1].text,
            "could not open link https://example.com/: xdg-open: No such file or directory");
}

}  // namespace
}  // namespace engine
