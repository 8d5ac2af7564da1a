// Every toolkit call of a dialog road may fail, with a toolkit exception, a standard exception or
// a processor-level fault: whichever fails, nothing reaches Creo, no dialog stays, and every
// listener of every showing is deleted after its dialog. The sign-in road starts completion
// threads, so the sweep runs under ThreadSanitizer too.
#include "UiTestSupport.h"

#include "ui/GenericErrorDialog.h"
#include "ui/SignInAttempts.h"
#include "ui/StartDialog.h"

#include "core/SessionManager.h"

#include <algorithm>
#include <sstream>

namespace uitest {
namespace {

struct Road {
  const char* what;
  std::function<void()> script;  // the scripted user's actions
  std::function<void()> run;
};

class FaultSweep : public UiTest {
 protected:
  // What must hold after any fault; empty when it does.
  static std::string leftovers() {
    std::ostringstream out;
    for (const std::string& name : dlg::existingDialogs()) {
      out << "dialog left: " << name << "; ";
    }
    for (const dlg::ListenerRecord& record : dlg::listenerRegistrations()) {
      if (!record.deleted || record.attached) {
        out << "listener kept on " << record.dialog << "." << record.component << "; ";
      }
    }
    for (const dlg::ScriptFailure& failure : dlg::failures()) {
      if (failure.kind == dlg::FailureKind::CallbackEscaped || failure.kind == dlg::FailureKind::ComponentHandleKept ||
          failure.kind == dlg::FailureKind::ListenerDeletedWhileAttached) {
        out << dlg::describe(failure) << "; ";
      }
    }
    if (dlg::liveListeners() != 0) {
      out << dlg::liveListeners() << " listener objects alive; ";
    }
    if (!creostandin::offThreadCalls().empty()) {
      out << "toolkit called off the UI thread; ";
    }
    return out.str();
  }

  void sweep(const Road& road) {
    dlg::reset();
    creostandin::clearFaults();
    road.script();
    creostandin::clearCallLog();
    road.run();
    const std::uint64_t calls = creostandin::callCount();
    ASSERT_GT(calls, 0u);
    ASSERT_EQ(leftovers(), "") << road.what << " unfaulted";
    const creostandin::Fault faults[] = {creostandin::toolkitFault("pfcXToolkitGeneralError"),
                                         creostandin::runtimeFault("injected fault"), creostandin::processorFault()};
    for (std::uint64_t k = 1; k <= calls; ++k) {
      for (const creostandin::Fault& fault : faults) {
        dlg::reset();
        creostandin::clearFaults();
        road.script();
        creostandin::clearCallLog();
        creostandin::failCallNumber(k, fault);
        road.run();
        EXPECT_EQ(leftovers(), "") << road.what << ": call " << k << " failing with "
                                   << (fault.name.empty() ? "a processor fault" : fault.name);
      }
    }
    creostandin::clearFaults();
    dlg::reset();
  }
};

TEST_F(FaultSweep, ThreadsEveryCallOfTheSignInRoadsMayFail) {
  client->completionWaits = false;
  sweep({"sign-in", [] { dlg::pressButton("Start", "LoginButton"); }, [] { StartDialog().showDialog(); }});
  sweep({"sign-in failed, back to sign-in",
         [] {
           markSignInFailed();
           dlg::pressButton("SignInFailed", "BackToSignInButton");
           dlg::pressCloseBox("Start");
         },
         [] { StartDialog().showDialog(); }});
  sweep({"generic error, sign-out",
         [] {
           sessionManager().setTokens(someTokens());
           dlg::pressButton("GenericError", "SignOutButton");
         },
         [] { GenericErrorDialog().showDialog("m", "t", "Again", true); }});
  sweep({"generic error, start over", [] { dlg::pressButton("GenericError", "StartOverButton"); },
         [] { GenericErrorDialog().showDialog("m", "", "", true); }});
  // Every completion thread has ended before the test does.
  EXPECT_TRUE(eventually([&] {
    const auto all = messages();
    const auto started = std::count(all.begin(), all.end(), "Waiting for authentication to complete.");
    const auto ended = std::count_if(all.begin(), all.end(), [](const std::string& line) {
      return line == "Login completed." || line == "Sign-in attempt was superseded; its tokens were discarded." ||
             line.rfind("Error during authentication completion: ", 0) == 0;
    });
    return started == ended;
  }));
}

}  // namespace
}  // namespace uitest
