// Shared by the upload road's tests: a mock of the service client, and a fixture with the Creo
// stand-in over the product's resources, a signed-in session and the dialogs' pictures.
#pragma once

#include "FakeNubrixClient.h"
#include "TestSupport.h"

#include "core/ClientProvider.h"
#include "core/SessionManager.h"
#include "ui/UploadWorker.h"

#include <creo_standin/Calls.h>
#include <creo_standin/Dialogs.h>
#include <creo_standin/Models.h>
#include <creo_standin/TextDirectory.h>
#include <creo_standin/World.h>
#include <gmock/gmock.h>

#include <stdexcept>

namespace uploadtest {

namespace fs = std::filesystem;
namespace dlg = creostandin::dialogs;

using MockNubrixClient = coretest::FakeClient;

// The uuid comes from the id, so 101 gives "uuid-101", the value the progress tests expect in the
// workspace page address.
inline NubrixWorkspace workspace(std::int64_t id, const std::string& name) {
  NubrixWorkspace w;
  w.id = id;
  w.name = name;
  w.uuid = "uuid-" + std::to_string(id);
  return w;
}

// Throws rather than returning null, so a missing component fails the test with its name instead
// of dereferencing null.
inline const dlg::ComponentView& componentOf(const dlg::DialogView& view, const std::string& name) {
  const dlg::ComponentView* component = view.find(name);
  if (component == nullptr) {
    throw std::runtime_error("no component " + name);
  }
  return *component;
}

class UploadDialogTest : public coretest::CoreTest {
 protected:
  // Resets the world, the dialogs and the faults before marking this thread as the UI thread, so
  // no earlier test's state or injected faults carry over.
  UploadDialogTest() {
    creostandin::resetWorld();
    dlg::reset();
    creostandin::clearFaults();
    creostandin::markUiThread();
    creostandin::setTextDirectory(PELORIN_RESOURCES_DIR);
    sessionManager().clear();
    // "access-1" is the token the tests' expectations match on.
    sessionManager().setTokens(NubrixLocalAuthTokens{"access-1", "refresh-1", "soon"});
    NubrixUser user;
    user.email = "dana.ortiz@harrow.example";
    user.firstName = "Dana";
    sessionManager().setUser(user);
    // Routes the code under test to this fixture's client; the destructor sets it back to nullptr.
    ClientProvider::replaceForTesting(client);
    // A zero pause keeps status steps from slowing the tests; the destructor restores 1000 ms.
    setUploadStatusPause(std::chrono::milliseconds(0));
    setLevel("DEBUG");
    fs::create_directories(models());
  }
  ~UploadDialogTest() override {
    ClientProvider::replaceForTesting(nullptr);
    sessionManager().clear();
    dlg::reset();
    creostandin::resetWorld();
    setUploadStatusPause(std::chrono::milliseconds(1000));
  }

  fs::path models() const { return workDirectory() / "models"; }

  void openAssemblyOfThree() {
    const auto a = creostandin::part("a").saveIn(models());
    const auto b = creostandin::part("b").saveIn(models());
    // Adding "a" twice and "b" once gives three components from two distinct parts.
    const auto drive = creostandin::assembly("drive").saveIn(models(), 2).addComponent(a).addComponent(b).addComponent(a);
    creostandin::setCurrentModel(drive);
  }

  void queue(const std::string& actions) { dlg::loadScenario(actions); }

  // The dialog as the user saw it when taking the scripted action `action` ("press CancelButton",
  // "select WorkspaceDropdown workspace-101", "close"): the last picture taken before it.
  dlg::DialogView before(const std::string& dialog, const std::string& action) const {
    // `at` stays 0 when no user action on `dialog` matches. Then no snapshot qualifies and the
    // method throws instead of returning a picture.
    std::uint64_t at = 0;
    for (const dlg::DialogEvent& event : dlg::events()) {
      if (event.kind != dlg::EventKind::UserAction || event.dialog != dialog) {
        continue;
      }
      // Builds the same text callers pass, for example "select WorkspaceDropdown workspace-101" or
      // "press CancelButton".
      const std::string text = event.property == "close"    ? "close"
                               : event.property == "select" ? "select " + event.component + " " + event.value
                                                            : event.property + " " + event.component;
      if (text == action) {
        at = event.sequence;
        break;
      }
    }
    const dlg::Snapshot* last = nullptr;
    // The snapshots are kept in `pictures_`, so `last` points into storage that outlives the loop.
    pictures_ = dlg::snapshots(dialog);
    for (const dlg::Snapshot& snapshot : pictures_) {
      // Only pictures strictly earlier in sequence count, and the last one in list order wins.
      if (at != 0 && snapshot.sequence < at) {
        last = &snapshot;
      }
    }
    if (last == nullptr) {
      throw std::runtime_error("no picture of " + dialog + " before " + action);
    }
    return last->view;
  }

  // Reports each script failure, then requires that no dialog remains, every queued action was
  // used, and no toolkit call came from another thread.
  void expectCleanEnd() {
    for (const dlg::ScriptFailure& failure : dlg::failures()) {
      ADD_FAILURE() << dlg::describe(failure);
    }
    EXPECT_TRUE(dlg::existingDialogs().empty());
    EXPECT_TRUE(dlg::pendingActions().empty());
    EXPECT_TRUE(creostandin::offThreadCalls().empty());
  }

  // A NiceMock, so calls with no expectation pass quietly; tests add expectations where a call
  // matters.
  std::shared_ptr<MockNubrixClient> client = std::make_shared<::testing::NiceMock<MockNubrixClient>>();
  // `mutable` so the const `before` can refill it.
  mutable std::vector<dlg::Snapshot> pictures_;
};

}  // namespace uploadtest
