/*
 * Checks how the app relaunches itself on Android: it books an alarm with the launch intent one
 * second ahead, finishes the activity and kills its own process. The tests open the menu on a
 * simulated device, call AppRestart on the script, then compare the device's numbered call record,
 * alarms and process state with the engine's log and quit flag. Failures are injected by call name
 * to show how far a relaunch got. The device is reached through a shared accessor and keeps its
 * state when the engine is destroyed, so alarms can be followed past the end of a process.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "local_fixture.h"
#include "localisation/main_local.h"

namespace {

using engine::AndroidRuntime;
using engine::LogLevel;
using engine::RuntimePlatform;
using engine::SystemLanguage;

class AppRestartTest : public LocalFixture {
 protected:
  AndroidRuntime& android() { return AndroidRuntime::Device(); }
  // The default identifier is a package for which the device has a launch intent; with another
  // one, such as com.example.other, the lookup gives null and the relaunch fails.
  void OpenOnAndroid(std::string identifier = "com.starstages.game") {
    auto device = Device(SystemLanguage::English, RuntimePlatform::Android);
    device.identifier = std::move(identifier);
    Run(Menu(), device);
  }
  // Wall clock in milliseconds as the device should report it, valid only while the device's boot
  // time is kBootMillis. A test that boots at another time has to do this sum with its own value.
  int64_t Now() { return kBootMillis + std::llround(engine_->unscaled_time() * 1000.0); }
  MainLocal& local() { return Script<MainLocal>(); }
};

TEST_F(AppRestartTest, BooksTheLaunchASecondAheadThenEndsTheProcess) {
  OpenOnAndroid();
  // Read before the restart because the expected lines are built from it; they match only if
  // engine time stands still during the call.
  const int64_t now = Now();
  const std::string t = std::to_string(now + 1000);
  const std::string pid = std::to_string(android().pid());
  local().AppRestart();
  // Handles are numbered in order of creation. setFlags returns h5, yet getActivity is given h4,
  // the intent the flags were set on. Only h1 is released by the script; h2 to h10 are still held
  // when the process is killed.
  const std::vector<std::string> expected = {
      "class com.starstages.engine.StarPlayerActivity -> object h1",
      "get h1.currentActivity -> object h2",
      "call h2.getPackageManager() -> object h3",
      "call h3.getLaunchIntentForPackage(text \"com.starstages.game\") -> object h4",
      "call h4.setFlags(int 536870912) -> object h5",
      "class android.app.PendingIntent -> object h6",
      "callstatic h6.getActivity(object h2, int 0, object h4, int 134217728) -> object h7",
      "call h2.getSystemService(text \"alarm\") -> object h8",
      "class java.lang.System -> object h9",
      "callstatic h9.currentTimeMillis() -> long " + std::to_string(now),
      "call h8.set(int 1, long " + t + ", object h7)",
      "call h2.finish()",
      "class android.os.Process -> object h10",
      "callstatic h10.myPid() -> int " + pid,
      "callstatic h10.killProcess(int " + pid + ")",
      "release h1",
  };
  EXPECT_EQ(android().CallLines(), expected);
  ASSERT_EQ(android().alarms().size(), 1u);
  EXPECT_EQ(android().alarms()[0].type, 1);
  EXPECT_EQ(android().alarms()[0].triggerAtMillis, now + 1000);
  EXPECT_TRUE(android().activityFinishing());
  EXPECT_FALSE(android().processAlive());
  EXPECT_TRUE(engine_->quit_requested());

  // The alarm first, then the error line with the trigger time, then the end of the process.
  std::vector<std::string> tail;
  for (auto& l : engine_->log().Lines()) {
    if (l.level != LogLevel::Info) tail.push_back(l.text);
  }
  EXPECT_EQ(tail, (std::vector<std::string>{"alarm booked: launch com.starstages.game at " + t,
                                            "alarm_manager set time " + t,
                                            "process " + pid + " killed"}));
  // Of the three lines above, only the one with the trigger time is logged as an error; the other
  // two have a level that is neither Info nor Error.
  EXPECT_EQ(Lines(LogLevel::Error), std::vector<std::string>{"alarm_manager set time " + t});
}

// The alarm service outlives the process and delivers its alarm once, a second after booking.
TEST_F(AppRestartTest, AlarmOutlivesTheProcessAndComesDueASecondLater) {
  OpenOnAndroid();
  local().AppRestart();
  const int64_t trigger = android().alarms().at(0).triggerAtMillis;
  // The elapsed time has to be handed over before the engine is destroyed, since it is read from
  // the engine. The device clock then stands at the moment of booking, 1000 ms before the trigger,
  // and delivering the alarm moves it on to the trigger.
  android().ProcessExited(engine_->unscaled_time());
  engine_.reset();
  EXPECT_EQ(android().NowMillis(), trigger - 1000);
  auto alarm = android().DeliverNextAlarm();
  ASSERT_TRUE(alarm.has_value());
  EXPECT_EQ(alarm->package, "com.starstages.game");
  EXPECT_EQ(android().NowMillis(), trigger);
  EXPECT_FALSE(android().DeliverNextAlarm().has_value());
}

TEST_F(AppRestartTest, TriggerTimeCarriesIntoTheHighWord) {
  // The low 32 bits start 900 below their maximum, so adding 1000 ms carries and the high word
  // goes from 4 to 5. The check that now still has high word 4 holds only if at most 900 ms of
  // engine time have passed. A trigger cut to 32 bits or added without the carry would fail here.
  const int64_t boot = (int64_t{4} << 32) + 0xFFFFFFFF - 900;
  android().Boot(boot, "com.starstages.game");
  // Booting alone leaves no activity in front, so the launch has to come before the restart is
  // tried.
  android().Launch();
  OpenOnAndroid();
  const int64_t now = boot + std::llround(engine_->unscaled_time() * 1000.0);
  local().AppRestart();
  ASSERT_EQ(android().alarms().size(), 1u);
  const int64_t trigger = android().alarms()[0].triggerAtMillis;
  EXPECT_EQ(now >> 32, 4);
  EXPECT_EQ(trigger, now + 1000);
  EXPECT_EQ(trigger >> 32, 5);
  EXPECT_EQ(Lines(LogLevel::Error),
            std::vector<std::string>{"alarm_manager set time " + std::to_string(trigger)});
}

// Relaunch after relaunch, the device's record stays bounded and keeps the latest calls whole,
// and what a process holds goes with it.
TEST_F(AppRestartTest, ManyRelaunchesKeepTheRecordBounded) {
  OpenOnAndroid();
  for (int i = 0; i < 1000; ++i) {
    local().AppRestart();
    android().ProcessExited(0.0);
    ASSERT_TRUE(android().DeliverNextAlarm().has_value());
    android().Launch();
  }
  EXPECT_EQ(android().calls().size(), AndroidRuntime::kCallsKept);
  // Handle numbers run on across processes: a full restart creates ten, so the thousandth begins
  // at 999 * 10 + 1 = 9991. At 16 calls a round, some 16000 were made, of which only the last
  // kCallsKept remain.
  EXPECT_EQ(android().calls().back().Describe(), "release h9991");
  EXPECT_EQ(android().liveObjects(), 1u);  // the activity in front
}

// A released handle takes its object along, so one process that keeps failing its relaunch
// holds no more than the handles the script never gave back.
TEST_F(AppRestartTest, ReleasedObjectsLeaveTheDevice) {
  OpenOnAndroid();
  const size_t before = android().liveObjects();
  for (int i = 0; i < 100; ++i) {
    android().FailNext("currentActivity", "java.lang.RuntimeException: busy");
    EXPECT_THROW(local().AppRestart(), engine::AndroidJavaException);
  }
  // Each round creates only the player class handle before the injected failure, and its release
  // brings the count back to where it began.
  EXPECT_EQ(android().liveObjects(), before);
}

// The null intent does no harm until setFlags is called on it. That throws before reaching the
// device, so the record has no setFlags line and goes straight to the release.
TEST_F(AppRestartTest, NoLaunchIntentFailsBeforeAnyAlarm) {
  OpenOnAndroid("com.example.other");
  EXPECT_THROW(local().AppRestart(), engine::NullReferenceException);
  const std::vector<std::string> expected = {
      "class com.starstages.engine.StarPlayerActivity -> object h1",
      "get h1.currentActivity -> object h2",
      "call h2.getPackageManager() -> object h3",
      "call h3.getLaunchIntentForPackage(text \"com.example.other\") -> object null",
      "release h1",
  };
  EXPECT_EQ(android().CallLines(), expected);
  EXPECT_TRUE(android().alarms().empty());
  EXPECT_TRUE(android().processAlive());
  EXPECT_FALSE(engine_->quit_requested());
  EXPECT_TRUE(Lines(LogLevel::Error).empty());
}

// Reading the activity succeeds with null; the exception comes from the getPackageManager call on
// it, which never reaches the record.
TEST_F(AppRestartTest, NoCurrentActivityFailsAtItsFirstUse) {
  android().Boot(kBootMillis, "com.starstages.game");  // no process, so no activity in front
  OpenOnAndroid();
  EXPECT_THROW(local().AppRestart(), engine::NullReferenceException);
  EXPECT_EQ(android().CallLines(),
            (std::vector<std::string>{"class com.starstages.engine.StarPlayerActivity -> object h1",
                                      "get h1.currentActivity -> object null", "release h1"}));
}

// A failure anywhere releases the player class handle and reaches the caller unchanged; the
// steps after it do not run.
TEST_F(AppRestartTest, EveryFailureReleasesThePlayerClass) {
  struct Case {
    const char* name;
    // True for the steps after the alarm's set call; by then the error line with the trigger time
    // has been logged too.
    bool alarmBooked;
  };
  const Case cases[] = {
      {"currentActivity", false},
      {"getPackageManager", false},
      {"getLaunchIntentForPackage", false},
      {"setFlags", false},
      {"android.app.PendingIntent", false},
      {"getActivity", false},
      {"getSystemService", false},
      {"java.lang.System", false},
      {"currentTimeMillis", false},
      {"set", false},
      {"finish", true},
      {"android.os.Process", true},
      {"myPid", true},
      {"killProcess", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Run by hand to give each case a fresh device. Without it, handle numbers and alarms would
    // carry over, and the release of h1 expected below would hold only for the first case.
    SetUp();
    OpenOnAndroid();
    android().FailNext(c.name, "java.lang.RuntimeException: " + std::string(c.name));
    try {
      local().AppRestart();
      ADD_FAILURE() << "no failure";
    } catch (const engine::AndroidJavaException& e) {
      EXPECT_EQ(std::string(e.what()), "java.lang.RuntimeException: " + std::string(c.name));
    }
    const auto& calls = android().calls();
    // The sizes are unsigned, so subtracting 2 from a shorter record would wrap round to a huge
    // index.
    ASSERT_GE(calls.size(), 2u);
    // The failing call is second to last because nothing but the release of the player class may
    // follow it.
    EXPECT_EQ(calls[calls.size() - 2].name, c.name);
    EXPECT_FALSE(calls[calls.size() - 2].thrown.empty());
    EXPECT_EQ(calls.back().Describe(), "release h1");
    int releases = 0;
    for (auto& call : calls) releases += call.kind == engine::AndroidCall::Kind::Release;
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(android().alarms().size(), c.alarmBooked ? 1u : 0u);
    EXPECT_EQ(Lines(LogLevel::Error).size(), c.alarmBooked ? 1u : 0u);
    EXPECT_TRUE(android().processAlive());
    // Holds even for the cases where finish has already succeeded, so finishing the activity does
    // not by itself request a quit.
    EXPECT_FALSE(engine_->quit_requested());
  }
}

// When the class lookup itself fails there is no handle yet, so the record ends with the throw and
// has no release line.
TEST_F(AppRestartTest, PlayerClassFailurePassesStraightOn) {
  OpenOnAndroid();
  android().FailNext(std::string(engine::kAndroidPlayerClass), "java.lang.NoClassDefFoundError");
  EXPECT_THROW(local().AppRestart(), engine::AndroidJavaException);
  EXPECT_EQ(android().CallLines(),
            std::vector<std::string>{"class com.starstages.engine.StarPlayerActivity -> threw "
                                     "java.lang.NoClassDefFoundError"});
}

TEST_F(AppRestartTest, NoBridgeOffAndroid) {
  Run(Menu(), Device(SystemLanguage::English, RuntimePlatform::Desktop));
  EXPECT_THROW(local().AppRestart(), engine::AndroidJavaException);
  // Off Android the exception comes before any call is recorded on the device.
  EXPECT_TRUE(android().calls().empty());
}

// Through the OK button the failure ends only that press: the app stays in the main menu with
// the new number stored and saved.
TEST_F(AppRestartTest, FailedRelaunchLeavesTheMenuRunning) {
  OpenOnAndroid("com.example.other");
  ASSERT_TRUE(local().CallHandler("FRENCHLANGUAGE"));
  // Guard stands in for the engine's own dispatch of a button press: it keeps the exception from
  // reaching the test and leaves it as one error line, checked below by its prefix.
  engine_->Guard(&local(), "LanguageOK", [&] { local().CallHandler("LanguageOK"); });
  engine_->RunFrame();
  EXPECT_EQ(Stored("LanguageStats"), 11);
  EXPECT_EQ(Stored("LanguageCheck"), 1);
  EXPECT_FALSE(engine_->quit_requested());
  ASSERT_EQ(Lines(LogLevel::Error).size(), 1u);
  EXPECT_EQ(Lines(LogLevel::Error)[0].rfind("NullReferenceException", 0), 0u);
  EXPECT_EQ(engine_->activeScene()->name(), "MainScenen");
}

}  // namespace
