// The call log and fault injection behind CREO_STANDIN_CALL.
#include <creo_standin/Calls.h>

#include <pfcExceptions.h>
#include <xobject.h>

#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <utility>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace creostandin {
namespace {

// A fault rule from injectFault. It matches calls named call, and also the object unless object is
// empty; seen counts the matching calls the rule has examined, and Nth compares that with n.
struct Rule {
  std::string call;
  std::string object;
  Fault fault;
  Trigger trigger;
  int n;
  int seen = 0;
};

// Process-wide state shared by every function here; each reads or writes it only while holding
// mutex.
struct Registry {
  std::mutex mutex;
  std::vector<Rule> rules;
  std::vector<std::pair<std::uint64_t, Fault>> numbered;
  std::vector<CallRecord> log;
  std::uint64_t sequence = 0;  // counted calls
  // UI-thread (call, object) pairs of the stretch before the last loop re-activation, and of the
  // stretch since it.
  std::set<std::pair<std::string, std::string>> previousStretch;
  std::set<std::pair<std::string, std::string>> currentStretch;
  std::function<void()> faultListener;
  bool recording = true;
  bool uiThreadSet = false;
  std::thread::id uiThread;
};

Registry& registry() {
  static Registry instance;
  return instance;
}

// Toolkit faults are thrown as the toolkit exception whose class name is fault.name; a processor
// fault carries the call name as where.
[[noreturn]] void raise(const Fault& fault, const char* call) {
  switch (fault.type) {
    case FaultType::RuntimeError: throw std::runtime_error(fault.name);
    case FaultType::Processor: throw xprocessorfault{0xC0000005UL, call};
    case FaultType::Toolkit: break;
  }
  xthrow_by_name(fault.name, call);
}

}  // namespace

// Asked once per thread: every toolkit call records it.
std::uint32_t currentThreadId() {
#if defined(_WIN32)
  // Cached per thread. This OS thread id goes into each record, while the UI-thread checks compare
  // std::thread::id instead.
  thread_local const auto id = static_cast<std::uint32_t>(GetCurrentThreadId());
#else
  thread_local const auto id = static_cast<std::uint32_t>(syscall(SYS_gettid));
#endif
  return id;
}

// An n below 1 is raised to 1, so an Nth rule with n 0 fires on the first matching call.
void injectFault(const std::string& call, const Fault& fault, Trigger trigger, int n, const std::string& object) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.rules.push_back(Rule{call, object, fault, trigger, n < 1 ? 1 : n});
}

// Numbers count from the last clearCallLog. Repetitions never match, and the entry is dropped once
// it fires.
void failCallNumber(std::uint64_t sequence, const Fault& fault) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.numbered.emplace_back(sequence, fault);
}

// Rules go together with their seen counts; the log and the call numbering stay.
void clearFaults() {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.rules.clear();
  r.numbered.clear();
}

std::vector<CallRecord> callLog() {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.log;
}

std::uint64_t callCount() {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.sequence;
}

// Numbering restarts, so the next counted call is 1. With the stretches forgotten, no call counts
// as a repetition until the next loop activation.
void clearCallLog() {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.log.clear();
  r.sequence = 0;
  r.previousStretch.clear();
  r.currentStretch.clear();
}

void setFaultListener(std::function<void()> listener) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.faultListener = std::move(listener);
}

// Turning this off stops only the log; calls are still numbered and faults still fire.
void setCallRecording(bool on) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.recording = on;
}

std::vector<CallRecord> offThreadCalls() {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  std::vector<CallRecord> result;
  for (const CallRecord& record : r.log) {
    if (record.offUiThread) {
      result.push_back(record);
    }
  }
  return result;
}

void markUiThread() {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.uiThreadSet = true;
  r.uiThread = std::this_thread::get_id();
}

// Before markUiThread is called, any thread counts as the UI thread.
bool onUiThread() {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  return !r.uiThreadSet || r.uiThread == std::this_thread::get_id();
}

namespace detail {

// Everything is decided under the lock. The listener and the throw run after it is released, so
// they may call back into these functions without deadlocking on the non-recursive mutex.
void enterCall(const char* call, const std::string& object, bool loopActivation) {
  Registry& r = registry();
  Fault due;
  bool fire = false;
  std::function<void()> listener;
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    CallRecord record;
    record.call = call;
    record.object = object;
    record.thread = currentThreadId();
    // Calls off the UI thread are never repetitions and leave both stretches as they are.
    record.offUiThread = r.uiThreadSet && r.uiThread != std::this_thread::get_id();
    if (!record.offUiThread) {
      if (loopActivation) {
        record.repetition = true;
        // The moved-from set is cleared because its contents after a move are unspecified.
        r.previousStretch = std::move(r.currentStretch);
        r.currentStretch.clear();
      } else {
        std::pair<std::string, std::string> key(call, object);
        record.repetition = r.previousStretch.count(key) != 0;
        r.currentStretch.insert(std::move(key));
      }
    }
    // A repetition reuses the last number instead of taking a new one. E.g. GetType and
    // GetFullName are 1 and 2; a loop re-activation and a second GetType both log as 2; the next
    // new call is 3.
    record.sequence = record.repetition ? r.sequence : ++r.sequence;
    if (r.recording) {
      r.log.push_back(record);
    }

    // Repetitions skip call-number faults, though the name rules below still see them.
    for (auto it = r.numbered.begin(); !record.repetition && it != r.numbered.end(); ++it) {
      if (it->first == record.sequence) {
        due = it->second;
        fire = true;
        listener = r.faultListener;
        r.numbered.erase(it);
        break;
      }
    }
    // A call-number fault wins, and then the rules are not examined and their seen counts do not
    // advance. The first matching rule that fires ends the search.
    for (auto it = r.rules.begin(); !fire && it != r.rules.end(); ++it) {
      if (it->call != call || (!it->object.empty() && it->object != object)) {
        continue;
      }
      ++it->seen;
      switch (it->trigger) {
        case Trigger::Every: fire = true; break;
        case Trigger::Next: fire = true; break;
        case Trigger::Nth: fire = it->seen == it->n; break;
      }
      if (fire) {
        due = it->fault;
        // Every rules stay and fire on each match; Next and Nth rules are removed once fired.
        if (it->trigger != Trigger::Every) {
          r.rules.erase(it);
        }
        break;
      }
    }
  }
  if (fire) {
    if (listener) {
      listener();
    }
    raise(due, call);
  }
}

}  // namespace detail
}  // namespace creostandin
