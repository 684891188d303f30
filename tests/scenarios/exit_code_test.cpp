// The exit codes the README promises: a refusal stops the game before its first frame with exit
// code 2 and a message naming the option or the file and line; a command that cannot be carried
// out ends the run with exit code 1; settings that could not be saved, with exit code 3, which
// wins over a failed command.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/settings_store.h"
#include "tests/scenarios/game_process.h"

namespace {

// The most a script file may hold, as the README gives it.
constexpr size_t kScriptCap = 4 << 20;

TEST(ExitCodeTest, EachRefusalAndFailureHasItsCodeAndMessage) {
  struct Case {
    const char* name;
    std::string options;  // besides --headless; "SCRIPT" is the script file, "DIR" the folder
    std::string script;   // written to the script file when the options name it
    int exit_code;
    std::string message;
    std::string prefix = "";  // before the binary: a wrapper that sets a limit
  };
  const std::vector<Case> cases = {
      {"unknown option", "--bogus", "", 2, "ERROR: star-stages: unknown option --bogus"},
      {"option without its value", "--scene", "", 2, "option --scene needs a value"},
      {"unknown scene", "--scene Nowhere --script SCRIPT", "frames 1\n", 2,
       "option --scene: no scene named 'Nowhere'"},
      {"missing script file", "--script DIR/none.txt", "", 2,
       "cannot read script file DIR/none.txt"},
      {"script given a folder", "--script DIR", "", 2, "script file DIR is a folder"},
      {"unknown command", "--script SCRIPT", "frames 1\njump\n", 2,
       "SCRIPT:2: unknown command 'jump'"},
      {"hex frames", "--script SCRIPT", "frames 1\nframes 0x10\n", 2,
       "SCRIPT:2: frames takes a whole number of frames in plain digits"},
      {"exponent frames", "--script SCRIPT", "# a comment\nframes 1e2\n", 2,
       "SCRIPT:2: frames takes a whole number of frames in plain digits"},
      {"signed frames", "--script SCRIPT", "frames +5\n", 2,
       "SCRIPT:1: frames takes a whole number of frames in plain digits"},
      {"hex float wait", "--script SCRIPT", "wait 0x1p-2\n", 2,
       "SCRIPT:1: wait takes a number of seconds, digits with an optional fraction"},
      {"coordinate beyond a float", "--script SCRIPT", "frames 1\npress 1e39 5\n", 2,
       "SCRIPT:2: press takes two decimal numbers X Y within the range of a float"},
      {"button that is not shown", "--script SCRIPT", "frames 1\nclick NoSuchHandler\n", 1,
       "ERROR: script line 2: no shown button bound to NoSuchHandler"},
      {"script carried out", "--script SCRIPT", "frames 1\nwait 0.25\npress 540 960.5\n", 0, ""},
      {"frames over the cap", "--script SCRIPT", "frames 100000001\n", 2,
       "SCRIPT:1: frames takes at most 100000000 frames"},
      {"wait over the cap", "--script SCRIPT", "frames 1\nwait 10000000.5\n", 2,
       "SCRIPT:2: wait takes at most 10000000 seconds"},
      // A script is read up to a cap on its size, and no further.
      {"script at the size cap", "--script SCRIPT",
       std::string(kScriptCap - 9, '\n') + "frames 1\n", 0, ""},
      {"script past the size cap", "--script SCRIPT",
       std::string(kScriptCap - 9, '\n') + "frames 1\n\n", 2,
       "ERROR: star-stages: script file SCRIPT is longer than 4194304 bytes (4 MiB), the most a "
       "script may hold\n"},
      {"endless script", "--script /dev/zero", "", 2,
       "ERROR: star-stages: script file /dev/zero is longer than 4194304 bytes (4 MiB), the most a "
       "script may hold\n"},
      {"empty store name", "--store '' --script SCRIPT", "frames 1\n", 2,
       "ERROR: star-stages: option --store: the file name is empty"},
      // The store cannot grow past the limit: the game plays on, and names what it lost.
      {"store past a file-size limit", "--script SCRIPT",
       "frames 1\nclick agreeBtn1\nclick agreeBtn2\nframes 30\n", 3,
       "not saved in \"DIR/store.db\": AgreeSceneCheck", "prlimit --fsize=8192 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameProcess game("exit_code");
    const std::string dir = game.dir().string();
    const std::string file = dir + "/script.txt";
    // One pass, so a path that happens to hold a placeholder is left alone.
    auto fill = [&](const std::string& text) {
      std::string out;
      for (size_t i = 0; i < text.size();) {
        if (text.compare(i, 6, "SCRIPT") == 0) {
          out += file, i += 6;
        } else if (text.compare(i, 3, "DIR") == 0) {
          out += dir, i += 3;
        } else {
          out += text[i++];
        }
      }
      return out;
    };
    if (!c.script.empty()) std::ofstream(file) << c.script;
    GameProcess::Result run = game.Run("--headless " + fill(c.options), c.prefix);
    EXPECT_EQ(run.exitCode, c.exit_code) << run.output;
    EXPECT_NE(run.output.find(fill(c.message)), std::string::npos) << run.output;
    // A refusal comes before the first frame: the store is never opened.
    if (c.exit_code == 2) {
      EXPECT_FALSE(std::filesystem::exists(game.store()));
    }
  }
}

// A script's word on an error line can neither drive the terminal nor flood it.
TEST(ExitCodeTest, ErrorLinesShowTheScriptsWordEscapedAndCut) {
  GameProcess game("exit_code");
  const auto escapes = game.Play("--headless", "frames 1\nclick \x1b[2J\x1b]0;owned\x07\n");
  EXPECT_EQ(escapes.exitCode, 1) << escapes.output;
  EXPECT_NE(escapes.output.find(
                "ERROR: script line 2: no shown button bound to \\x1b[2J\\x1b]0;owned\\x07\n"),
            std::string::npos)
      << escapes.output;
  EXPECT_EQ(escapes.output.find_first_of("\x1b\x07"), std::string::npos) << escapes.output;

  const auto long_word = game.Play("--headless", "frames 1\n" + std::string(1 << 20, 'A') + "\n");
  EXPECT_EQ(long_word.exitCode, 2);
  const std::string file = (game.dir() / "script.txt").string();
  EXPECT_NE(long_word.output.find(file + ":2: unknown command '" + std::string(100, 'A') +
                                  "\xe2\x80\xa6'\n"),
            std::string::npos)
      << long_word.output.substr(0, 1000);
  EXPECT_LT(long_word.output.size(), 1000u);
}

// A right-to-left override or a line separator in a script's word is shown by its bytes, and a
// file name whole, however long: the error line stays one line that reads as it was written.
TEST(ExitCodeTest, ErrorLinesShowBidiControlsEscapedAndFileNamesWhole) {
  GameProcess game("exit_code");
  const auto bidi = game.Play("--headless",
                              "frames 1\nclick a\xe2\x80\xae"
                              "b\xe2\x80\xa8"
                              "c\n");
  EXPECT_EQ(bidi.exitCode, 1) << bidi.output;
  EXPECT_NE(bidi.output.find("ERROR: script line 2: no shown button bound to "
                             "a\\xe2\\x80\\xaeb\\xe2\\x80\\xa8"
                             "c\n"),
            std::string::npos)
      << bidi.output;

  // A folder that is not there, so the picture cannot be written.
  const std::string picture =
      (game.dir() / "none" / (std::string(300, 'p') + "\xe2\x81\xa6.png")).string();
  const auto shot = game.Play("--headless", "screenshot " + picture + "\n");
  EXPECT_EQ(shot.exitCode, 1) << shot.output;
  const std::string shown =
      (game.dir() / "none" / std::string(300, 'p')).string() + "\\xe2\\x81\\xa6.png";
  EXPECT_NE(shot.output.find("ERROR: script line 1: screenshot: cannot write " + shown),
            std::string::npos)
      << shot.output;
  EXPECT_EQ(shot.output.find("\xe2\x81\xa6"), std::string::npos) << shot.output;
}

// Lost settings are the graver news: a script that fails while another program holds the
// store's lock exits with 3, and still says why it failed.
TEST(ExitCodeTest, UnsavedSettingsWinOverAFailedCommand) {
  GameProcess game("exit_code");
  engine::SettingsStore::OpenFile(game.store(), nullptr).reset();
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(game.store().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  const auto run = game.Play("--headless",
                             "frames 1\nclick agreeBtn1\nclick agreeBtn2\nframes 30\n"
                             "click NoSuchHandler\n");
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(run.exitCode, 3) << run.output;
  EXPECT_NE(run.output.find("ERROR: script line 5: no shown button bound to NoSuchHandler\n"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("not saved"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("AgreeSceneCheck"), std::string::npos) << run.output;
}

// A FIFO is a script like any other: read as it comes, to its end or to the cap.
TEST(ExitCodeTest, AScriptFromAFifoIsReadUpToTheCap) {
  GameProcess game("exit_code");
  const std::string fifo = (game.dir() / "fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const auto short_one =
      game.Run("--headless --script " + fifo, "printf 'frames 1\\ndump\\n' > " + fifo + " & ");
  EXPECT_EQ(short_one.exitCode, 0) << short_one.output;
  EXPECT_NE(short_one.output.find("scene=Consent index=0"), std::string::npos) << short_one.output;

  // The writer never stops; it ends when the game closes the FIFO.
  const auto endless = game.Run("--headless --script " + fifo, "yes 'frames 1' > " + fifo + " & ");
  EXPECT_EQ(endless.exitCode, 2) << endless.output;
  EXPECT_NE(endless.output.find("script file " + fifo + " is longer than 4194304 bytes"),
            std::string::npos)
      << endless.output;
}

}  // namespace
