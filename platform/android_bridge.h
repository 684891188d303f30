#pragma once
// The Android bridge: handles of Android classes and objects, calls with boxed arguments, and
// the release of handles. A simulated Android runtime stands behind it. It records every call,
// and on the emulated Android platform its alarm service starts the app again and killProcess
// really ends the running app.
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The engine's activity holder on Android; its static field currentActivity is the activity in
// front.
inline constexpr std::string_view kAndroidPlayerClass = "com.starstages.engine.StarPlayerActivity";

// A failure of a bridge call, an exception thrown on the Android side included.
class AndroidJavaException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class AndroidJavaObject;

// One boxed argument of a bridge call: a text (a Java string), a 32-bit integer, a 64-bit
// integer or an object handle (passed as the object it stands for; 0 is null).
class AndroidArg {
 public:
  enum class Kind { Text, Int, Long, Object };
  AndroidArg(std::string text) : kind(Kind::Text), text(std::move(text)) {}
  AndroidArg(const char* text) : kind(Kind::Text), text(text) {}
  AndroidArg(int32_t v) : kind(Kind::Int), number(v) {}
  AndroidArg(int64_t v) : kind(Kind::Long), number(v) {}
  AndroidArg(const AndroidJavaObject& object);

  Kind kind;
  std::string text;
  int64_t number = 0;  // Int and Long; the handle for Object
  std::string Describe() const;
};

// A handle of an Android object; a default one is null. Copies name the same handle, which
// lives until one of them calls Release(): that copy turns null, and a call through any other
// copy then fails with AndroidJavaException.
class AndroidJavaObject {
 public:
  AndroidJavaObject() = default;
  bool isNull() const { return handle_ == 0; }
  int64_t handle() const { return handle_; }

  // Calls on a null object throw NullReferenceException without reaching Android.
  AndroidJavaObject CallObject(std::string_view method,
                               const std::vector<AndroidArg>& args = {}) const;
  void Call(std::string_view method, const std::vector<AndroidArg>& args = {}) const;
  // Gives the handle back; this object is null afterwards.
  void Release();

 protected:
  explicit AndroidJavaObject(int64_t handle) : handle_(handle) {}
  int64_t handle_ = 0;
  friend class AndroidJavaClass;
  friend class AndroidRuntime;
};

// A handle of an Android class, for its static fields and methods.
class AndroidJavaClass : public AndroidJavaObject {
 public:
  // Fails when there is no Android (another platform) or no class by that name.
  explicit AndroidJavaClass(std::string_view className);

  AndroidJavaObject GetStaticObject(std::string_view field) const;
  AndroidJavaObject CallStaticObject(std::string_view method,
                                     const std::vector<AndroidArg>& args = {}) const;
  int64_t CallStaticLong(std::string_view method, const std::vector<AndroidArg>& args = {}) const;
  int32_t CallStaticInt(std::string_view method, const std::vector<AndroidArg>& args = {}) const;
  void CallStatic(std::string_view method, const std::vector<AndroidArg>& args = {}) const;
};

// One bridge call as the runtime saw it.
struct AndroidCall {
  enum class Kind { MakeClass, GetStatic, Call, CallStatic, Release };
  Kind kind;
  int64_t target = 0;  // the handle called on or released; 0 when a class handle is made
  std::string name;    // class name, static field or method
  std::vector<AndroidArg> args;
  std::optional<AndroidArg> result;  // none for a method that yields nothing
  std::string thrown;                // the Android exception, when the call failed
  // One line, e.g. `call h4.setFlags(int 536870912) -> object h5`.
  std::string Describe() const;
};

// An alarm held by the system's alarm service: it starts a package's launch intent.
struct AndroidAlarm {
  int type = 0;
  int64_t triggerAtMillis = 0;
  std::string package;
};

// The simulated Android device: the app's process and activity, the services the game calls
// (package manager, pending intents, alarm service, system clock, process), and the record of
// the latest calls. The alarm service is outside the app's process: its alarms outlive a killed
// process. Main thread only.
class AndroidRuntime {
 public:
  // The device's one runtime.
  static AndroidRuntime& Device();

  // A fresh device: wall clock at wallClockMillis, the given package installed, no process.
  void Boot(int64_t wallClockMillis, std::string package);
  // Starts the installed app's process: a new process id, a new activity in front and no
  // handles yet.
  void Launch();
  bool processAlive() const { return process_alive_; }
  int pid() const { return pid_; }
  bool activityFinishing() const { return finishing_; }
  // The process has gone after running this many seconds of the virtual clock, which the wall
  // clock keeps.
  void ProcessExited(double secondsRun);

  // Wall-clock milliseconds since the epoch: the boot time plus the virtual time passed.
  int64_t NowMillis() const;
  const std::vector<AndroidAlarm>& alarms() const { return alarms_; }
  // Waits for the earliest alarm (the clock moves on to its trigger time), removes and returns
  // it; none when no alarm is booked.
  std::optional<AndroidAlarm> DeliverNextAlarm();

  // The latest calls, oldest first: the record keeps kCallsKept, so that a long run of
  // relaunches stays in a flat amount of memory.
  static constexpr size_t kCallsKept = 256;
  const std::deque<AndroidCall>& calls() const { return calls_; }
  std::vector<std::string> CallLines() const;
  // Objects of the running process that a handle or the process itself still holds.
  size_t liveObjects() const { return objects_.size(); }
  // The next call of that class, field or method throws `exception` on the Android side.
  void FailNext(std::string name, std::string exception);

  // The bridge's entry points.
  int64_t MakeClass(std::string_view className);
  // What a method yields: nothing, an object handle, a 32-bit or a 64-bit integer.
  enum class Returns { Nothing, Object, Int, Long };
  std::optional<AndroidArg> Invoke(AndroidCall::Kind kind, int64_t target, std::string_view name,
                                   const std::vector<AndroidArg>& args, Returns returns);
  void Release(int64_t handle);

 private:
  enum class Type {
    PlayerClass,
    PendingIntentClass,
    SystemClass,
    ProcessClass,
    Activity,
    PackageManager,
    Intent,
    PendingIntent,
    AlarmManager
  };
  struct Object {
    Type type;
    std::string package;  // Intent and PendingIntent: the package it starts
    int32_t flags = 0;    // Intent
    int handles = 0;      // an object no handle names, other than the activity, is gone
  };

  AndroidRuntime() = default;
  int64_t NewHandle(int64_t object);
  int64_t NewObject(Object o);
  // Adds a call to the record; its index there until the next call.
  size_t Record(AndroidCall call);
  std::optional<AndroidArg> Run(AndroidCall::Kind kind, int64_t self, std::string_view name,
                                const std::vector<AndroidArg>& args, Returns returns);
  [[noreturn]] void Throw(size_t call, std::string exception);

  bool booted_ = false;
  int64_t wall_millis_ = 0;
  double seconds_passed_ = 0.0;  // virtual time of the processes that ended, and their gaps
  std::string package_;
  int next_pid_ = 4200;
  int pid_ = 0;
  bool process_alive_ = false;
  bool finishing_ = false;
  int64_t activity_ = 0;  // the object in front, 0 when none

  std::map<int64_t, Object> objects_;
  std::map<int64_t, int64_t> handles_;  // handle -> object
  int64_t next_object_ = 1;
  int64_t next_handle_ = 1;
  std::vector<AndroidAlarm> alarms_;
  std::deque<AndroidCall> calls_;
  std::map<std::string, std::string, std::less<>> fail_next_;
};

}  // namespace engine
