// The consent given through the game while another program holds the store's write lock: the
// game goes on, says so, and at its end either saves the key or names it and fails.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/settings_store.h"
#include "tests/scenarios/game_process.h"

namespace {

const char* const kConsent =
    "frames 1\n"
    "click agreeBtn1\n"
    "click agreeBtn2\n"
    "frames 30\n"
    "dump-store\n";

// A second connection on the store, holding its write lock from the start.
class OtherProgram {
 public:
  explicit OtherProgram(const std::string& path) {
    EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  ~OtherProgram() {
    Release();
    sqlite3_close(db_);
  }
  void Release() { sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr); }

 private:
  sqlite3* db_ = nullptr;
};

std::vector<std::string> ErrorLines(const std::string& output) {
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("ERROR: ", 0) == 0) lines.push_back(line);
  }
  return lines;
}

bool Has(const std::string& line, const std::string& part) {
  return line.find(part) != std::string::npos;
}

class StoreLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An earlier launch left the store; this one is refused the write lock.
    engine::SettingsStore::OpenFile(game.store(), nullptr).reset();
  }
  int StoredConsent() const {
    return engine::SettingsStore::OpenFile(game.store(), nullptr)->GetInt("AgreeSceneCheck", -1);
  }
  GameProcess game{"store_lock"};
};

TEST_F(StoreLockTest, ALockGivenUpWhileTheGameEndsLetsTheConsentReachTheFile) {
  OtherProgram other(game.store());
  bool released = false;
  // The store listing is the script's last output: the game is at its end when it shows.
  const auto run = game.Play("--headless", kConsent, "", [&](const std::string& output) {
    if (released || !Has(output, "AgreeSceneCheck=1")) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    other.Release();
    released = true;
  });
  ASSERT_TRUE(released) << run.output;
  EXPECT_EQ(run.exitCode, 0) << run.output;
  const auto errors = ErrorLines(run.output);
  ASSERT_EQ(errors.size(), 2u) << run.output;
  EXPECT_TRUE(Has(errors[0], "could not write") && Has(errors[0], "database is locked"))
      << errors[0];
  EXPECT_TRUE(Has(errors[1], "written again")) << errors[1];
  EXPECT_EQ(StoredConsent(), 1);
}

TEST_F(StoreLockTest, ALockHeldPastTheWaitNamesTheUnsavedKeysAndFails) {
  OtherProgram other(game.store());
  const auto run = game.Play("--headless", kConsent);
  EXPECT_EQ(run.exitCode, 3) << run.output;
  const auto errors = ErrorLines(run.output);
  ASSERT_EQ(errors.size(), 2u) << run.output;
  EXPECT_TRUE(Has(errors[0], "could not write")) << errors[0];
  EXPECT_TRUE(Has(errors[1], "not saved") && Has(errors[1], "AgreeSceneCheck")) << errors[1];
  other.Release();
  EXPECT_EQ(StoredConsent(), -1);
}

}  // namespace
