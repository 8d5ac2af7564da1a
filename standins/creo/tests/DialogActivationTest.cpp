// Activation modes, nesting, the display callback, the scripted user and its guards, listener
// ownership and scenario files.
#include "DialogTestSupport.h"

#include <atomic>
#include <stdexcept>
#include <thread>

namespace dialogtest {
namespace {

// A progress-like dialog: returning while it works, success buttons hidden until the end.
const char* kProgressResource = R"((Dialog Progress (Title "Progress") (Activation Returning)
  (Label Status (Text "Working"))
  (Layout Success (Visible False)
    (PushButton Close (Text "Close")))))";

// Fixture that adds a filter over the full event log.
class DialogActivation : public DialogTest {
 protected:
  // Returns the events of one kind for one dialog, in recording order.
  std::vector<dlg::DialogEvent> eventsOf(dlg::EventKind kind, const std::string& dialog) {
    std::vector<dlg::DialogEvent> result;
    for (const auto& e : dlg::events()) {
      if (e.kind == kind && e.dialog == dialog) {
        result.push_back(e);
      }
    }
    return result;
  }
};

TEST_F(DialogActivation, ReturningDialogsReturnWhileDisplayedBlockingOnesNeedAnExit) {
  // A Returning dialog's activation returns 0 at once and leaves the dialog displayed, with no
  // failure.
  createFrom("Progress", kProgressResource);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(uifcActivateDialog("Progress"), 0);
  }
  EXPECT_TRUE(dlg::dialog("Progress")->displayed);
  EXPECT_TRUE(dlg::failures().empty());

  createFrom("Form", kFormResource);
  // A Blocking dialog runs the queued press: the Ok listener exits with 3, the activation returns
  // that status, and the dialog is no longer displayed.
  auto* ok = new ButtonListener(exitWith(3));
  uifcPushButtonFind("Form", "Ok")->AddActionListener(ok);
  dlg::pressButton("Form", "Ok");
  EXPECT_EQ(uifcActivateDialog("Form"), 3);
  EXPECT_FALSE(dlg::dialog("Form")->displayed);
  EXPECT_TRUE(dlg::failures().empty());
  uifcDestroyDialog("Form");
  delete ok;
}

TEST_F(DialogActivation, StyleFourMakesAReturningDialogBlock) {
  createFrom("Progress", kProgressResource);
  auto* close = new ButtonListener(exitWith(7));
  uifcPushButtonFind("Progress", "Close")->AddActionListener(close);
  dlg::pressButton("Progress", "Close");  // for the success state; working activations leave it
  EXPECT_EQ(uifcActivateDialog("Progress"), 0);
  EXPECT_EQ(uifcActivateDialog("Progress"), 0);
  // Both working activations returned without using the Close press, so it is still queued.
  EXPECT_EQ(dlg::pendingActions("Progress").size(), 1u);

  // Setting the parent-and-menu-modal style switches the dialog to Blocking. Making Success
  // visible lets the queued Close press act, so this activation returns 7.
  uifcDialogFind("Progress", "Progress")->SetDialogStyle(uifcDIALOG_STYLE_PARENT_AND_MENU_MODAL);
  uifcLayoutFind("Progress", "Success")->SetIsVisible(true);
  EXPECT_EQ(dlg::dialog("Progress")->mode, dlg::ActivationMode::Blocking);
  EXPECT_EQ(uifcActivateDialog("Progress"), 7);
  // The caller exits once more after the activation returned: tolerated, recorded.
  uifcExitDialog("Progress", 0);
  // Two Exit events: the listener's exit during the activation, and the later one, whose value is
  // "no activation".
  const auto exits = eventsOf(dlg::EventKind::Exit, "Progress");
  ASSERT_EQ(exits.size(), 2u);
  EXPECT_EQ(exits[1].value, "no activation");
  uifcDestroyDialog("Progress");
  delete close;
  EXPECT_TRUE(dlg::failures().empty());
}

// Only a returning dialog's activation while it is up from an earlier one is a loop repetition;
// its first activation and a blocking one (the success state) are counted calls.
TEST_F(DialogActivation, ReactivationsOfADisplayedReturningDialogAreLoopRepetitions) {
  createFrom("Progress", kProgressResource);
  auto* close = new ButtonListener(exitWith(7));
  uifcPushButtonFind("Progress", "Close")->AddActionListener(close);
  dlg::pressButton("Progress", "Close");
  // Clears the call log so that only the four activations below are examined.
  creostandin::clearCallLog();
  uifcActivateDialog("Progress");
  uifcActivateDialog("Progress");
  uifcActivateDialog("Progress");
  uifcDialogFind("Progress", "Progress")->SetDialogStyle(uifcDIALOG_STYLE_PARENT_AND_MENU_MODAL);
  uifcActivateDialog("Progress");
  std::vector<bool> repetitions;
  for (const auto& call : creostandin::callLog()) {
    if (call.call == "uifcActivateDialog") {
      repetitions.push_back(call.repetition);
    }
  }
  // The first Returning activation is a counted call, the next two repeat it while the dialog is
  // up, and the Blocking activation after the style change is counted again.
  EXPECT_EQ(repetitions, (std::vector<bool>{false, true, true, false}));
  uifcDestroyDialog("Progress");
  delete close;
}

TEST_F(DialogActivation, TestsCanForceTheModeOfADialog) {
  // The mode is forced before the dialog exists and takes effect at creation; forcing it again
  // changes the existing dialog.
  dlg::setActivationMode("Form", dlg::ActivationMode::Returning);
  createFrom("Form", kFormResource);
  EXPECT_EQ(uifcActivateDialog("Form"), 0);
  dlg::setActivationMode("Form", dlg::ActivationMode::Blocking);
  // A Blocking activation with nothing queued returns -1 and records UnscriptedActivation.
  EXPECT_EQ(uifcActivateDialog("Form"), -1);  // unscripted: the guard ends it
  EXPECT_EQ(failureKinds(), std::vector<dlg::FailureKind>{dlg::FailureKind::UnscriptedActivation});
}

TEST_F(DialogActivation, ADialogShownFromACallbackRunsToItsEndFirst) {
  createFrom("Outer", "(Dialog Outer (PushButton Go (Text \"Go\")) (PushButton Done (Text \"Done\")))");
  // Inner exists only as a resource file until the Go callback creates it.
  writeFile("Inner.res", "(Dialog Inner (PushButton Ok (Text \"OK\")))");
  std::vector<std::string> stackInside;
  auto* innerOk = new ButtonListener([&](uifcPushButton_ptr b) {
    stackInside = dlg::activationStack();
    uifcExitDialog(b->GetDialogName(), 0);
  });
  auto* go = new ButtonListener([&](uifcPushButton_ptr) {
    uifcCreateDialog("Inner", "Inner");
    uifcPushButtonFind("Inner", "Ok")->AddActionListener(innerOk);
    uifcActivateDialog("Inner");
    uifcDestroyDialog("Inner");
  });
  auto* done = new ButtonListener(exitWith(0));
  uifcPushButtonFind("Outer", "Go")->AddActionListener(go);
  uifcPushButtonFind("Outer", "Done")->AddActionListener(done);
  dlg::pressButton("Outer", "Go");
  dlg::pressButton("Outer", "Done");
  dlg::pressButton("Inner", "Ok");  // queued last, taken by the nested activation

  // Outer's activation takes the Go press. Its callback activates Inner, whose nested activation
  // takes Inner's Ok ahead of Outer's Done. After Inner ends and is destroyed, Outer takes Done
  // and exits.
  uifcActivateDialog("Outer");
  uifcDestroyDialog("Outer");
  // Inside Inner's callback the stack lists the outermost activation first.
  EXPECT_EQ(stackInside, (std::vector<std::string>{"Outer", "Inner"}));
  std::vector<std::string> order;
  for (const auto& e : dlg::events()) {
    if (e.kind == dlg::EventKind::Activate || e.kind == dlg::EventKind::ActivationEnd ||
        e.kind == dlg::EventKind::Destroy) {
      order.push_back(std::string(dlg::eventKindName(e.kind)) + " " + e.dialog);
    }
  }
  // Inner is activated, ended and destroyed entirely within Outer's activation.
  EXPECT_EQ(order, (std::vector<std::string>{"activate Outer", "activate Inner", "activation-end Inner",
                                             "destroy Inner", "activation-end Outer", "destroy Outer"}));
  EXPECT_TRUE(dlg::failures().empty());
  for (auto* l : {innerOk, go, done}) {
    delete l;
  }
}

TEST_F(DialogActivation, DisplayCallbackFiresWhenTheDialogComesOnScreen) {
  struct Case {
    const char* resource;
    const char* name;
    int activations;
    int displays;
  };
  // A returning dialog stays on screen between activations; a blocking one leaves it at exit.
  const Case cases[] = {{kProgressResource, "Progress", 3, 1}, {kFormResource, "Form", 2, 2}};
  for (const Case& c : cases) {
    createFrom(c.name, c.resource);
    int displays = 0;
    auto* listener = new DialogListener();
    // Counts displays and writes to a label, so the check below can see whether the write reached
    // the first picture.
    listener->onDisplay = [&](uifcDialog_ptr d) {
      ++displays;
      // What the display callback writes is part of what the user first sees.
      uifcLabelFind(text(d->GetDialogName()), c.name == std::string("Form") ? "Heading" : "Status")
          ->SetText("shown");
    };
    listener->onClose = exitOnClose();
    uifcDialogFind(c.name, c.name)->AddActionListener(listener);
    // Each round queues a close-box press, then activates. Form, a Blocking dialog, leaves the
    // screen at each exit and is displayed twice. Progress, a Returning dialog, is displayed once
    // over three activations.
    for (int i = 0; i < c.activations; ++i) {
      dlg::pressCloseBox(c.name);
      uifcActivateDialog(c.name);
    }
    EXPECT_EQ(displays, c.displays) << c.name;
    const auto pictures = dlg::snapshots(c.name);
    ASSERT_FALSE(pictures.empty());
    // The first snapshot already holds "shown", so the display callback runs before that snapshot
    // is taken.
    const auto* first = pictures.front().view.find(c.name == std::string("Form") ? "Heading" : "Status");
    EXPECT_EQ(first->text, "shown") << c.name;
    uifcDestroyDialog(c.name);
    delete listener;
  }
}

TEST_F(DialogActivation, SelectingAnItemUpdatesTheSelectionBeforeTheCallback) {
  createFrom("Form", kFormResource);
  std::string seen;
  auto* menu = new MenuListener([&](uifcOptionMenu_ptr m) {
    // Inside the callback the selection already reads "b".
    seen = text(m->GetSelectedItemNameArray()->get(0));
    uifcExitDialog(m->GetDialogName(), 0);
  });
  uifcOptionMenuFind("Form", "Choice")->AddActionListener(menu);
  dlg::selectItem("Form", "Choice", "b");
  uifcActivateDialog("Form");
  EXPECT_EQ(seen, "b");
  uifcDestroyDialog("Form");
  delete menu;
}

// The user picks what the screen shows: an item named by its text is selected by its name.
TEST_F(DialogActivation, AnItemMayBePickedByItsText) {
  createFrom("Form", kFormResource);
  std::vector<std::string> seen;
  auto* menu = new MenuListener([&](uifcOptionMenu_ptr m) {
    seen.push_back(text(m->GetSelectedItemNameArray()->get(0)));
    if (seen.size() == 2) {
      uifcExitDialog(m->GetDialogName(), 0);
    }
  });
  uifcOptionMenuFind("Form", "Choice")->AddActionListener(menu);
  // "Beta" is matched by item text and selected as "b"; "a" is matched by item name.
  dlg::selectItem("Form", "Choice", "Beta");
  dlg::selectItem("Form", "Choice", "a");
  uifcActivateDialog("Form");
  EXPECT_EQ(seen, (std::vector<std::string>{"b", "a"}));
  EXPECT_TRUE(dlg::failures().empty());
  uifcDestroyDialog("Form");
  delete menu;
}

TEST_F(DialogActivation, TheUserCannotDoWhatTheDialogDoesNotOffer) {
  createFrom("Form", kFormResource);
  int pressed = 0;
  auto* count = new ButtonListener([&](uifcPushButton_ptr) { ++pressed; });
  auto* ok = new ButtonListener(exitWith(0));
  for (const char* button : {"Later", "Hidden"}) {
    // The same counting listener goes on Later and Hidden, so any press that got through would
    // show in pressed.
    uifcPushButtonFind("Form", button)->AddActionListener(count);
  }
  uifcPushButtonFind("Form", "Ok")->AddActionListener(ok);
  struct Case {
    dlg::ActionKind kind;
    const char* component;
    const char* item;
    const char* why;
  };
  const Case cases[] = {
      {dlg::ActionKind::Press, "Later", "", "it is disabled"},
      {dlg::ActionKind::Press, "Hidden", "", "it is hidden"},
      {dlg::ActionKind::Press, "Nowhere", "", "the dialog has no such component"},
      {dlg::ActionKind::Press, "Heading", "", "it is a Label, not a PushButton"},
      {dlg::ActionKind::Select, "Choice", "zeta", "it has no item \"zeta\""},
  };
  for (const Case& c : cases) {
    // Every impossible action is queued ahead of the Ok press.
    c.kind == dlg::ActionKind::Press ? dlg::pressButton("Form", c.component)
                                     : dlg::selectItem("Form", c.component, c.item);
  }
  dlg::pressButton("Form", "Ok");
  EXPECT_EQ(uifcActivateDialog("Form"), 0);
  // No impossible press reached a listener, and the Ok press still ended the activation with 0.
  EXPECT_EQ(pressed, 0);
  const auto failures = dlg::failures();
  // One ActionImpossible failure per case, in queue order, each naming its reason.
  ASSERT_EQ(failures.size(), std::size(cases));
  for (std::size_t i = 0; i < failures.size(); ++i) {
    EXPECT_EQ(failures[i].kind, dlg::FailureKind::ActionImpossible);
    EXPECT_NE(failures[i].detail.find(cases[i].why), std::string::npos) << failures[i].detail;
  }
  uifcDestroyDialog("Form");
  delete count;
  delete ok;
}

TEST_F(DialogActivation, AnUnscriptedBlockingActivationClosesInsteadOfHanging) {
  createFrom("Form", kFormResource);
  int closes = 0;
  auto* close = new DialogListener();
  close->onClose = [&](uifcDialog_ptr d) {
    ++closes;
    uifcExitDialog(d->GetDialogName(), 0);
  };
  uifcDialogFind("Form", "Form")->AddActionListener(close);
  // With a close listener present, the guard ends the unscripted activation the way a close-box
  // press would.
  EXPECT_EQ(uifcActivateDialog("Form"), 0);  // closed as the close box would
  EXPECT_EQ(closes, 1);
  uifcDestroyDialog("Form");
  delete close;

  createFrom("Bare", "(Dialog Bare (Label A (Text \"no close listener\")))");
  EXPECT_EQ(uifcActivateDialog("Bare"), -1);  // nothing exits it: the guard does
  // Form's activation has already recorded one UnscriptedActivation, so Bare's is the second.
  EXPECT_EQ(failureKinds(), (std::vector<dlg::FailureKind>{dlg::FailureKind::UnscriptedActivation,
                                                           dlg::FailureKind::UnscriptedActivation}));
  EXPECT_EQ(dlg::failures()[1].dialog, "Bare");
}

TEST_F(DialogActivation, TheScriptedUserWaitsForAConditionOrReportsTheTimeOut) {
  createFrom("Form", kFormResource);
  auto* ok = new ButtonListener(exitWith(0));
  uifcPushButtonFind("Form", "Ok")->AddActionListener(ok);
  std::atomic<bool> ready{false};
  // The worker sets ready after about 20 ms. The wait polls the condition within its 30 s limit,
  // then the Ok press runs.
  std::thread worker([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ready = true;
  });
  dlg::waitFor("Form", "worker ready", [&] { return ready.load(); }, std::chrono::seconds(30));
  dlg::pressButton("Form", "Ok");
  uifcActivateDialog("Form");
  worker.join();
  EXPECT_TRUE(dlg::failures().empty());

  // This condition is never true, so the wait records WaitTimedOut after 10 ms and the Ok press
  // still runs.
  dlg::waitFor("Form", "never", [] { return false; }, std::chrono::milliseconds(10));
  dlg::pressButton("Form", "Ok");
  uifcActivateDialog("Form");
  EXPECT_EQ(failureKinds(), std::vector<dlg::FailureKind>{dlg::FailureKind::WaitTimedOut});
  uifcDestroyDialog("Form");
  delete ok;
}

TEST_F(DialogActivation, ListenersBelongToTheirCreatorNotToTheToolkit) {
  // Counts are compared with these baselines rather than with zero.
  const long before = dlg::liveListeners();
  const long objectsBefore = creostandin::liveObjects();
  createFrom("Form", kFormResource);
  auto* close = new DialogListener();
  close->onClose = exitOnClose();
  auto* ok = new ButtonListener(exitWith(0));
  auto* menu = new MenuListener([](uifcOptionMenu_ptr) {});
  {
    // Handles made and dropped around registration must not delete the listener.
    uifcDefaultPushButtonListener_ptr held(ok);
    uifcPushButtonFind("Form", "Ok")->AddActionListener(held);
  }
  uifcDialogFind("Form", "Form")->AddActionListener(close);
  uifcOptionMenuFind("Form", "Choice")->AddActionListener(menu);
  dlg::selectItem("Form", "Choice", "a");
  dlg::pressButton("Form", "Ok");
  uifcActivateDialog("Form");
  uifcDestroyDialog("Form");
  // After destroy, all three listeners still exist: destroying the dialog detaches them but never
  // deletes them.
  EXPECT_EQ(dlg::liveListeners(), before + 3);
  for (const auto& r : dlg::listenerRegistrations()) {
    EXPECT_FALSE(r.attached) << r.component;
    EXPECT_FALSE(r.deleted) << r.component;
  }
  delete close;
  delete ok;
  delete menu;
  // Only the creator's deletes bring both counts back to the baselines, and each record is then
  // marked deleted.
  EXPECT_EQ(dlg::liveListeners(), before);
  EXPECT_EQ(creostandin::liveObjects(), objectsBefore);
  const auto records = dlg::listenerRegistrations();
  ASSERT_EQ(records.size(), 3u);
  for (const auto& r : records) {
    EXPECT_TRUE(r.deleted) << r.component;
  }
  EXPECT_TRUE(dlg::failures().empty());
}

TEST_F(DialogActivation, AListenerDeletedBeforeDestroyIsReportedAndNeverCalled) {
  createFrom("Form", kFormResource);
  int calls = 0;
  auto* early = new ButtonListener([&](uifcPushButton_ptr) { ++calls; });
  auto* ok = new ButtonListener(exitWith(0));
  uifcPushButtonFind("Form", "Ok")->AddActionListener(early);
  uifcPushButtonFind("Form", "Ok")->AddActionListener(ok);
  // Deleted while still attached: the press never calls it, still reaches ok, and
  // ListenerDeletedWhileAttached is recorded.
  delete early;
  dlg::pressButton("Form", "Ok");
  uifcActivateDialog("Form");
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(failureKinds(), std::vector<dlg::FailureKind>{dlg::FailureKind::ListenerDeletedWhileAttached});
  uifcDestroyDialog("Form");
  delete ok;
}

TEST_F(DialogActivation, FaultsOfCallbacksAreReportedAndTheActivationGoesOn) {
  createFrom("Form", kFormResource);
  uifcPushButton_ptr kept;
  // The exception is caught and recorded as CallbackEscaped with its message, and the next
  // listener still runs.
  auto* throws = new ButtonListener([](uifcPushButton_ptr) { throw std::runtime_error("listener bug"); });
  auto* keeps = new ButtonListener([&](uifcPushButton_ptr b) {
    // Keeping the button handle after the callback returns is recorded as ComponentHandleKept.
    kept = b;
    uifcExitDialog(b->GetDialogName(), 0);
  });
  uifcPushButtonFind("Form", "Ok")->AddActionListener(throws);
  uifcPushButtonFind("Form", "Ok")->AddActionListener(keeps);
  dlg::pressButton("Form", "Ok");
  uifcActivateDialog("Form");
  const auto failures = dlg::failures();
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_EQ(failures[0].kind, dlg::FailureKind::CallbackEscaped);
  EXPECT_NE(failures[0].detail.find("listener bug"), std::string::npos);
  EXPECT_EQ(failures[1].kind, dlg::FailureKind::ComponentHandleKept);
  // The kept handle is released before the dialog is destroyed.
  kept.reset();
  uifcDestroyDialog("Form");
  delete throws;
  delete keeps;
}

TEST_F(DialogActivation, ADialogCannotBeDestroyedFromItsOwnActivation) {
  createFrom("Form", kFormResource);
  bool refused = false;
  auto* ok = new ButtonListener([&](uifcPushButton_ptr b) {
    try {
      // Destroying the dialog during its own activation throws uifcXOperationFailed; the dialog
      // survives for the exit and for the destroy after the activation.
      uifcDestroyDialog(b->GetDialogName());
    } catch (const uifcXOperationFailed&) {
      refused = true;
    }
    uifcExitDialog(b->GetDialogName(), 0);
  });
  uifcPushButtonFind("Form", "Ok")->AddActionListener(ok);
  dlg::pressButton("Form", "Ok");
  uifcActivateDialog("Form");
  EXPECT_TRUE(refused);
  uifcDestroyDialog("Form");
  delete ok;
}

TEST_F(DialogActivation, SnapshotsFoldRepeatsAndRenderAsShown) {
  createFrom("Progress", kProgressResource);
  // Forty activations with an unchanged view fold into one snapshot. After SetText, the next
  // activation adds a second snapshot.
  for (int i = 0; i < 40; ++i) {
    uifcActivateDialog("Progress");
  }
  uifcLabelFind("Progress", "Status")->SetText("Done");
  uifcActivateDialog("Progress");
  const auto pictures = dlg::snapshots("Progress");
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_EQ(pictures[0].seen, 40);
  EXPECT_EQ(pictures[0].moment, "activation");
  // The rendering omits Close, which sits in the hidden Success layout.
  EXPECT_EQ(dlg::render(pictures[1].view), "Dialog Progress \"Progress\"\n  Status: Done\n");
}

TEST_F(DialogActivation, ScenarioFilesQueueActionsOrNameTheirFault) {
  const std::size_t queued = dlg::loadScenario(R"([
    {"dialog": "Form", "action": "select", "component": "Choice", "item": "a"},
    {"dialog": "Form", "action": "wait", "condition": "ready", "timeoutMs": 100, "duringReturning": true},
    {"dialog": "Form", "action": "press", "component": "Ok"},
    {"dialog": "Other", "action": "close"}])");
  // Four actions are queued, three of them for Form.
  EXPECT_EQ(queued, 4u);
  const auto pending = dlg::pendingActions("Form");
  ASSERT_EQ(pending.size(), 3u);
  EXPECT_EQ(pending[0].item, "a");
  EXPECT_EQ(pending[1].kind, dlg::ActionKind::Wait);
  EXPECT_EQ(pending[1].timeout, std::chrono::milliseconds(100));
  EXPECT_TRUE(pending[1].duringReturning);

  // Each bad scenario is paired with a fragment its error message must contain.
  const std::pair<const char*, const char*> bad[] = {
      {"{}", "must be a JSON array"},
      {"[1", "not valid JSON"},
      {R"([{"action": "close"}])", "action 0: needs \"dialog\""},
      {R"([{"dialog": "A", "action": "close"}, {"dialog": "A", "action": "jump"}])", "action 1: \"action\" must be"},
      {R"([{"dialog": "A", "action": "press"}])", "action 0: needs \"component\""},
      {R"([{"dialog": "A", "action": "close", "colour": 1}])", "unknown key \"colour\""},
      {R"([{"dialog": "A", "action": "wait", "condition": "c", "timeoutMs": -4}])", "\"timeoutMs\" must be"},
  };
  for (const auto& c : bad) {
    try {
      dlg::loadScenario(c.first);
      ADD_FAILURE() << c.first << " was accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.second), std::string::npos) << e.what();
    }
  }
  // The count is still 4 from the first load, because a rejected scenario queues none of its
  // actions.
  EXPECT_EQ(dlg::pendingActions().size(), 4u);  // nothing of the bad ones was queued
}

TEST_F(DialogActivation, AScenarioDrivesTheActivationWithNamedConditions) {
  createFrom("Form", kFormResource);
  std::string chosen;
  auto* ok = new ButtonListener([&](uifcPushButton_ptr b) {
    chosen = text(uifcOptionMenuFind("Form", "Choice")->GetSelectedItemNameArray()->get(0));
    uifcExitDialog(b->GetDialogName(), 0);
  });
  uifcPushButtonFind("Form", "Ok")->AddActionListener(ok);
  // The scenario's wait refers to this condition by its registered name.
  dlg::registerCondition("ready", [] { return true; });
  dlg::loadScenario(R"([
    {"dialog": "Form", "action": "wait", "condition": "ready"},
    {"dialog": "Form", "action": "select", "component": "Choice", "item": "b"},
    {"dialog": "Form", "action": "press", "component": "Ok"}])");
  uifcActivateDialog("Form");
  EXPECT_EQ(chosen, "b");
  EXPECT_TRUE(dlg::failures().empty());
  // The activation used up all three scenario actions.
  EXPECT_TRUE(dlg::pendingActions().empty());
  uifcDestroyDialog("Form");
  delete ok;
}

}  // namespace
}  // namespace dialogtest
