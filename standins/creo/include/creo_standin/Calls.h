// The stand-in's record of toolkit calls and its fault injection. Every toolkit operation of
// the stand-in enters through CREO_STANDIN_CALL, which records the call (with its thread) and
// raises an injected fault when one is due.
#pragma once

#include <creo_standin/Export.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace creostandin {

enum class FaultType {
  Toolkit,       // a toolkit exception of the named class (any name; unknown names work too)
  RuntimeError,  // a std::runtime_error with the given text
  Processor,     // an xprocessorfault: reaches only catch (...)
};

struct Fault {
  FaultType type = FaultType::Toolkit;
  std::string name;  // toolkit class name, or the runtime_error's text
};

inline Fault toolkitFault(std::string className) { return {FaultType::Toolkit, std::move(className)}; }
inline Fault runtimeFault(std::string text) { return {FaultType::RuntimeError, std::move(text)}; }
inline Fault processorFault() { return {FaultType::Processor, {}}; }

// When a rule fires: the next matching call, only the n-th matching call (1-based), or every one.
enum class Trigger { Next, Nth, Every };

// `call` is "Class::Method" (e.g. "pfcModel::GetRevision"); `object` narrows it to one object by
// its name as the call log shows it (model file name, dialog or component name), empty for any.
CREO_API void injectFault(const std::string& call, const Fault& fault, Trigger trigger = Trigger::Next,
                          int n = 1, const std::string& object = std::string());
// Torture: the counted call with this number (1-based, since clearCallLog) fails.
//
// Which calls are counted: a UI-thread call that only repeats a loop is not, so the count of a
// road does not depend on how often its busy loops spin. A uifcActivateDialog of a returning
// dialog that is displayed with no activation of it under way (an earlier one returned with it
// up) is a loop re-activation: not counted, and it ends a stretch. Any other UI-thread call is a
// repetition (not counted) when the same (call, object) pair occurred anywhere in the previous
// stretch. Calls off the UI thread are always counted.
CREO_API void failCallNumber(std::uint64_t sequence, const Fault& fault);
// Called on the failing call's thread just before a numbered fault is raised (empty: none).
CREO_API void setFaultListener(std::function<void()> listener);
CREO_API void clearFaults();

struct CallRecord {
  std::uint64_t sequence = 0;  // the counted number; a repetition has that of the last counted call
  bool repetition = false;
  std::string call;
  std::string object;
  std::uint32_t thread = 0;
  bool offUiThread = false;
};

// Every call, repetitions included.
CREO_API std::vector<CallRecord> callLog();
// Counted calls since clearCallLog.
CREO_API std::uint64_t callCount();
CREO_API void clearCallLog();
// Off: calls are still counted and faults still fire, but no record is kept (for benchmarks that
// measure the plug-in's own memory over hundreds of thousands of calls). On by default.
CREO_API void setCallRecording(bool on);
// Calls made off Creo's user-interface thread (the thread that called markUiThread).
CREO_API std::vector<CallRecord> offThreadCalls();
CREO_API void markUiThread();
CREO_API bool onUiThread();
// The calling thread's id as the call log records it.
CREO_API std::uint32_t currentThreadId();

// Toolkit objects alive now (every xobject), for leak checks around a scenario.
CREO_API long liveObjects();

namespace detail {
CREO_API void enterCall(const char* call, const std::string& object, bool loopActivation = false);
}

}  // namespace creostandin

#define CREO_STANDIN_CALL(call, object) ::creostandin::detail::enterCall(call, object)
