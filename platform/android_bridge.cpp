/*
 * Gives the game a Java-style bridge and simulates the Android device behind it. Objects are known
 * by integer handles, with 0 for null. A call goes through Invoke, which records it, and Run,
 * which checks the handle and the signature and then acts on the device's state; failures are
 * written into the record and thrown as Java exceptions. Alarms and the clock outlast a process,
 * while objects and handles do not, so a restart booked by one launch can be delivered after it
 * ends.
 */
#include "platform/android_bridge.h"

#include <chrono>
#include <cmath>

#include "platform/device.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/object.h"

namespace engine {
namespace {

using Kind = AndroidArg::Kind;
using Returns = AndroidRuntime::Returns;

std::string KindName(Kind k) {
  switch (k) {
    case Kind::Text:
      return "text";
    case Kind::Int:
      return "int";
    case Kind::Long:
      return "long";
    case Kind::Object:
      return "object";
  }
  return "?";
}

std::string ReturnsName(Returns r) {
  switch (r) {
    case Returns::Nothing:
      return "void";
    case Returns::Object:
      return "object";
    case Returns::Int:
      return "int";
    case Returns::Long:
      return "long";
  }
  return "?";
}

AndroidRuntime& Runtime() {
  return AndroidRuntime::Device();
}

}  // namespace

// Carries the bare handle number and adds nothing to the object's handle count.
AndroidArg::AndroidArg(const AndroidJavaObject& object)
    : kind(Kind::Object), number(object.handle()) {}

std::string AndroidArg::Describe() const {
  switch (kind) {
    case Kind::Text:
      return "text \"" + text + "\"";
    case Kind::Int:
      return "int " + std::to_string(number);
    case Kind::Long:
      return "long " + std::to_string(number);
    case Kind::Object:
      return number ? "object h" + std::to_string(number) : "object null";
  }
  return "?";
}

// One line of the call log, such as "call h3.setFlags(int 5) -> object h4". A thrown exception
// takes the place of the result, and a void call has no arrow.
std::string AndroidCall::Describe() const {
  std::string out;
  switch (kind) {
    case Kind::MakeClass:
      out = "class " + name;
      break;
    case Kind::GetStatic:
      out = "get h" + std::to_string(target) + "." + name;
      break;
    case Kind::Call:
    case Kind::CallStatic: {
      out = (kind == Kind::Call ? "call h" : "callstatic h") + std::to_string(target) + "." + name +
            "(";
      for (size_t i = 0; i < args.size(); ++i) {
        if (i) out += ", ";
        out += args[i].Describe();
      }
      out += ")";
      break;
    }
    case Kind::Release:
      return "release h" + std::to_string(target);
  }
  if (!thrown.empty()) return out + " -> threw " + thrown;
  if (result) out += " -> " + result->Describe();
  return out;
}

// The bridge's calls.

AndroidJavaObject AndroidJavaObject::CallObject(std::string_view method,
                                                const std::vector<AndroidArg>& args) const {
  if (isNull()) throw NullReferenceException();
  // The signature check in Run matches on the return kind, so r holds a value here. A Java null
  // arrives as number 0 and makes a null object, which throws only when it is next called.
  auto r = Runtime().Invoke(AndroidCall::Kind::Call, handle_, method, args, Returns::Object);
  return AndroidJavaObject(r->number);
}

void AndroidJavaObject::Call(std::string_view method, const std::vector<AndroidArg>& args) const {
  if (isNull()) throw NullReferenceException();
  Runtime().Invoke(AndroidCall::Kind::Call, handle_, method, args, Returns::Nothing);
}

// Zeroing the handle makes a second Release do nothing and a later call throw instead of using a
// dead handle.
void AndroidJavaObject::Release() {
  if (isNull()) return;
  Runtime().Release(handle_);
  handle_ = 0;
}

AndroidJavaClass::AndroidJavaClass(std::string_view className) {
  Engine* e = Engine::CurrentOrNull();
  // Checked before the runtime is touched, so a refused class leaves no line in the call log.
  if (!e || e->device().platform != RuntimePlatform::Android) {
    throw AndroidJavaException(
        "java.lang.UnsatisfiedLinkError: no Android runtime on this platform");
  }
  handle_ = Runtime().MakeClass(className);
}

AndroidJavaObject AndroidJavaClass::GetStaticObject(std::string_view field) const {
  if (isNull()) throw NullReferenceException();
  auto r = Runtime().Invoke(AndroidCall::Kind::GetStatic, handle_, field, {}, Returns::Object);
  return AndroidJavaObject(r->number);
}

AndroidJavaObject AndroidJavaClass::CallStaticObject(std::string_view method,
                                                     const std::vector<AndroidArg>& args) const {
  if (isNull()) throw NullReferenceException();
  auto r = Runtime().Invoke(AndroidCall::Kind::CallStatic, handle_, method, args, Returns::Object);
  return AndroidJavaObject(r->number);
}

int64_t AndroidJavaClass::CallStaticLong(std::string_view method,
                                         const std::vector<AndroidArg>& args) const {
  if (isNull()) throw NullReferenceException();
  return Runtime()
      .Invoke(AndroidCall::Kind::CallStatic, handle_, method, args, Returns::Long)
      ->number;
}

int32_t AndroidJavaClass::CallStaticInt(std::string_view method,
                                        const std::vector<AndroidArg>& args) const {
  if (isNull()) throw NullReferenceException();
  return static_cast<int32_t>(
      Runtime().Invoke(AndroidCall::Kind::CallStatic, handle_, method, args, Returns::Int)->number);
}

void AndroidJavaClass::CallStatic(std::string_view method,
                                  const std::vector<AndroidArg>& args) const {
  if (isNull()) throw NullReferenceException();
  Runtime().Invoke(AndroidCall::Kind::CallStatic, handle_, method, args, Returns::Nothing);
}

// The simulated device.

AndroidRuntime& AndroidRuntime::Device() {
  // One device for the whole program, so its alarms outlive any single engine. The first use boots
  // and launches it from the real clock.
  static AndroidRuntime device;
  if (!device.booted_) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    device.Boot(std::chrono::duration_cast<std::chrono::milliseconds>(now).count(),
                DeviceConfig{}.identifier);
    device.Launch();
  }
  return device;
}

// The assignment wipes alarms, call log and counters along with the rest, so booted_ has to be set
// after it. Launch then makes the process and its activity.
void AndroidRuntime::Boot(int64_t wallClockMillis, std::string package) {
  *this = AndroidRuntime();
  booted_ = true;
  wall_millis_ = wallClockMillis;
  package_ = std::move(package);
}

// Drops the objects of the process before but keeps alarms, call log and clock. Handle numbers are
// not restarted, so an old handle cannot come to mean a new object.
void AndroidRuntime::Launch() {
  objects_.clear();
  handles_.clear();
  pid_ = next_pid_++;
  process_alive_ = true;
  finishing_ = false;
  activity_ = NewObject({Type::Activity, package_, 0});
}

void AndroidRuntime::ProcessExited(double secondsRun) {
  // A killed process stopped the clock's share of its run already.
  if (process_alive_) seconds_passed_ += secondsRun;
  process_alive_ = false;
  activity_ = 0;
  objects_.clear();
  handles_.clear();
}

// The start time plus the seconds of finished runs, plus the running engine's time while the
// process lives. From 1000000 with 3.0 seconds passed and the engine at 2.5, the result is
// 1005500.
int64_t AndroidRuntime::NowMillis() const {
  double seconds = seconds_passed_;
  if (process_alive_) {
    if (Engine* e = Engine::CurrentOrNull()) seconds += e->unscaled_time();
  }
  return wall_millis_ + std::llround(seconds * 1000.0);
}

// Takes out the earliest alarm; on a tie, the one nearer the front. It launches nothing itself.
std::optional<AndroidAlarm> AndroidRuntime::DeliverNextAlarm() {
  if (alarms_.empty()) return std::nullopt;
  size_t first = 0;
  for (size_t i = 1; i < alarms_.size(); ++i) {
    if (alarms_[i].triggerAtMillis < alarms_[first].triggerAtMillis) first = i;
  }
  AndroidAlarm alarm = alarms_[first];
  alarms_.erase(alarms_.begin() + static_cast<std::ptrdiff_t>(first));
  const int64_t now = NowMillis();
  // Moves the clock forward to the alarm: at 1005500, one set for 1010000 adds 4.5 seconds. An
  // overdue alarm leaves the clock alone.
  if (alarm.triggerAtMillis > now) {
    seconds_passed_ += static_cast<double>(alarm.triggerAtMillis - now) / 1000.0;
  }
  return alarm;
}

std::vector<std::string> AndroidRuntime::CallLines() const {
  std::vector<std::string> out;
  for (const auto& c : calls_) out.push_back(c.Describe());
  return out;
}

// Holds one failure per name, and a second for the same name replaces the first. The name may be a
// class, a method or a static field, and the failure is used up when it fires.
void AndroidRuntime::FailNext(std::string name, std::string exception) {
  fail_next_[std::move(name)] = std::move(exception);
}

int64_t AndroidRuntime::NewObject(Object o) {
  int64_t id = next_object_++;
  objects_.emplace(id, std::move(o));
  return id;
}

// An object can have several handles, and each needs its own Release.
int64_t AndroidRuntime::NewHandle(int64_t object) {
  int64_t h = next_handle_++;
  handles_[h] = object;
  ++objects_.at(object).handles;
  return h;
}

// The returned index is good only until the next Record, which may drop the oldest call and shift
// the rest down by one.
size_t AndroidRuntime::Record(AndroidCall call) {
  if (calls_.size() >= kCallsKept) calls_.pop_front();
  calls_.push_back(std::move(call));
  return calls_.size() - 1;
}

// Does not return. The exception goes into the log entry first, so CallLines shows it even if the
// caller swallows it.
void AndroidRuntime::Throw(size_t call, std::string exception) {
  calls_[call].thrown = exception;
  throw AndroidJavaException(exception);
}

int64_t AndroidRuntime::MakeClass(std::string_view className) {
  const size_t call = Record({AndroidCall::Kind::MakeClass, 0, std::string(className), {}, {}, {}});
  // Looked up before the class table, so a planned failure also works for a class the device does
  // not have.
  if (auto it = fail_next_.find(className); it != fail_next_.end()) {
    std::string e = it->second;
    fail_next_.erase(it);
    Throw(call, e);
  }
  static const std::pair<std::string_view, Type> kClasses[] = {
      {kAndroidPlayerClass, Type::PlayerClass},
      {"android.app.PendingIntent", Type::PendingIntentClass},
      {"java.lang.System", Type::SystemClass},
      {"android.os.Process", Type::ProcessClass}};
  for (const auto& [name, type] : kClasses) {
    if (name == className) {
      // Each request makes a fresh class object; asking twice for one name gives two unrelated
      // handles.
      int64_t h = NewHandle(NewObject({type, {}, 0}));
      calls_[call].result = AndroidArg(AndroidJavaObject(h));
      return h;
    }
  }
  Throw(call, "java.lang.ClassNotFoundException: " + std::string(className));
}

// An unknown handle is logged and otherwise ignored.
void AndroidRuntime::Release(int64_t handle) {
  Record({AndroidCall::Kind::Release, handle, {}, {}, {}, {}});
  auto h = handles_.find(handle);
  if (h == handles_.end()) return;
  auto o = objects_.find(h->second);
  handles_.erase(h);
  // The last handle takes the object with it, except for the activity, which belongs to the
  // process and must be there for the next currentActivity.
  if (o != objects_.end() && --o->second.handles == 0 && o->first != activity_) objects_.erase(o);
}

std::optional<AndroidArg> AndroidRuntime::Invoke(AndroidCall::Kind kind, int64_t target,
                                                 std::string_view name,
                                                 const std::vector<AndroidArg>& args,
                                                 Returns returns) {
  const size_t call = Record({kind, target, std::string(name), args, {}, {}});
  auto r = Run(kind, target, name, args, returns);
  // Not reached when Run throws, so a log entry has a result or an exception but not both.
  calls_[call].result = r;
  return r;
}

std::optional<AndroidArg> AndroidRuntime::Run(AndroidCall::Kind kind, int64_t self,
                                              std::string_view name,
                                              const std::vector<AndroidArg>& args,
                                              Returns returns) {
  // The entry Invoke has just added. Run must not record another call before it is finished with
  // this index.
  const size_t call = calls_.size() - 1;
  auto h = handles_.find(self);
  if (h == handles_.end()) Throw(call, "java.lang.IllegalStateException: invalid handle");
  const Type type = objects_.at(h->second).type;
  const int64_t selfObject = h->second;
  // After the handle check, so a call on a dead handle leaves the planned failure waiting; before
  // the signature check, so it fires whatever the arguments are.
  if (auto it = fail_next_.find(name); it != fail_next_.end()) {
    std::string e = it->second;
    fail_next_.erase(it);
    Throw(call, e);
  }

  struct Signature {
    Type type;
    AndroidCall::Kind kind;
    std::string_view name;
    std::vector<Kind> params;
    Returns returns;
  };
  using K = AndroidCall::Kind;
  // What the device can do. A method added here also needs a branch below, or it ends in the last
  // Throw.
  static const Signature kMethods[] = {
      {Type::PlayerClass, K::GetStatic, "currentActivity", {}, Returns::Object},
      {Type::Activity, K::Call, "getPackageManager", {}, Returns::Object},
      {Type::Activity, K::Call, "getSystemService", {Kind::Text}, Returns::Object},
      {Type::Activity, K::Call, "finish", {}, Returns::Nothing},
      {Type::PackageManager, K::Call, "getLaunchIntentForPackage", {Kind::Text}, Returns::Object},
      {Type::Intent, K::Call, "setFlags", {Kind::Int}, Returns::Object},
      {Type::PendingIntentClass,
       K::CallStatic,
       "getActivity",
       {Kind::Object, Kind::Int, Kind::Object, Kind::Int},
       Returns::Object},
      {Type::AlarmManager, K::Call, "set", {Kind::Int, Kind::Long, Kind::Object}, Returns::Nothing},
      {Type::SystemClass, K::CallStatic, "currentTimeMillis", {}, Returns::Long},
      {Type::ProcessClass, K::CallStatic, "myPid", {}, Returns::Int},
      {Type::ProcessClass, K::CallStatic, "killProcess", {Kind::Int}, Returns::Nothing},
  };
  const Signature* sig = nullptr;
  for (const auto& m : kMethods) {
    if (m.type != type || m.kind != kind || m.name != name) continue;
    // Kinds must match exactly, with no widening. Calling set with an int time fails as "set(int,
    // int, object) returning void", because the table asks for a long.
    bool same = m.returns == returns && m.params.size() == args.size();
    for (size_t i = 0; same && i < args.size(); ++i) same = m.params[i] == args[i].kind;
    if (same) sig = &m;
  }
  if (!sig) {
    std::string wanted = std::string(name) + "(";
    for (size_t i = 0; i < args.size(); ++i) wanted += (i ? ", " : "") + KindName(args[i].kind);
    wanted += ") returning " + ReturnsName(returns);
    Throw(call, "java.lang.NoSuchMethodError: " + wanted);
  }

  // An object argument: the object it stands for, or nothing for null.
  auto objectArg = [&](size_t i, Type want) -> int64_t {
    // Null, a dead handle and an object of the wrong type each throw a different exception.
    if (args[i].number == 0) Throw(call, "java.lang.NullPointerException");
    auto a = handles_.find(args[i].number);
    if (a == handles_.end()) Throw(call, "java.lang.IllegalStateException: invalid handle");
    if (objects_.at(a->second).type != want) Throw(call, "java.lang.ClassCastException");
    return a->second;
  };
  auto object = [&](int64_t objectId) {
    // Returning an object makes a new handle even if the caller already has one for it.
    return AndroidArg(AndroidJavaObject(NewHandle(objectId)));
  };
  const AndroidArg null{AndroidJavaObject()};

  // From here the name alone picks the branch, since no two rows of the table share one.
  if (name == "currentActivity") return activity_ ? object(activity_) : null;
  if (name == "getPackageManager") return object(NewObject({Type::PackageManager, {}, 0}));
  if (name == "getSystemService") {
    // Other services come back as null, not as an exception.
    if (args[0].text != "alarm") return null;
    return object(NewObject({Type::AlarmManager, {}, 0}));
  }
  if (name == "finish") {
    // Only notes the request; the process and its activity stay.
    finishing_ = true;
    return std::nullopt;
  }
  if (name == "getLaunchIntentForPackage") {
    if (args[0].text != package_) return null;
    return object(NewObject({Type::Intent, package_, 0}));
  }
  if (name == "setFlags") {
    objects_.at(selfObject).flags = static_cast<int32_t>(args[0].number);
    return object(selfObject);  // the same intent
  }
  if (name == "getActivity") {
    // Called for its checks alone; the activity is not kept. The two int arguments are not used
    // either.
    objectArg(0, Type::Activity);
    const int64_t intent = objectArg(2, Type::Intent);
    // Copies the package out of the intent, so the pending intent still works once the intent is
    // released.
    return object(NewObject({Type::PendingIntent, objects_.at(intent).package, 0}));
  }
  if (name == "set") {
    const int64_t pending = objectArg(2, Type::PendingIntent);
    AndroidAlarm alarm{static_cast<int>(args[0].number), args[1].number,
                       objects_.at(pending).package};
    // The same pending intent again replaces its earlier alarm.
    std::erase_if(alarms_, [&](const AndroidAlarm& a) { return a.package == alarm.package; });
    alarms_.push_back(alarm);
    if (Engine::CurrentOrNull()) {
      PlatformReport("alarm booked: launch " + alarm.package + " at " +
                     std::to_string(alarm.triggerAtMillis));
    }
    return std::nullopt;
  }
  if (name == "currentTimeMillis") return AndroidArg(NowMillis());
  if (name == "myPid") return AndroidArg(static_cast<int32_t>(pid_));
  if (name == "killProcess") {
    // Another pid, or a second kill, changes nothing.
    if (args[0].number == pid_ && process_alive_) {
      Engine* e = Engine::CurrentOrNull();
      // NowMillis stops adding the engine's time once the process is dead, so that time is banked
      // here. With 3.0 seconds passed and the engine at 2.5, the total is 5.5 before and after,
      // and the clock does not jump back.
      seconds_passed_ += e ? e->unscaled_time() : 0.0;
      process_alive_ = false;
      if (e) {
        PlatformReport("process " + std::to_string(pid_) + " killed");
        // The kill returns to its caller; the engine is only asked to quit.
        e->RequestQuit();
      }
    }
    return std::nullopt;
  }
  Throw(call, "java.lang.NoSuchMethodError: " + std::string(name));
}

}  // namespace engine
