// Shared by the dialog toolkit tests: a fixture with a private text directory and listeners
// whose callbacks are lambdas.
#pragma once

#include <creo_standin/Calls.h>
#include <creo_standin/Dialogs.h>
#include <creo_standin/TextDirectory.h>
#include <uifc.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace dialogtest {

namespace dlg = creostandin::dialogs;

inline std::string text(const xstring& s) {
  const char* c = s.CastToCString();
  return c != nullptr ? c : std::string();
}

// A fresh toolkit and a private text directory per test.
class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dlg::reset();
    creostandin::clearFaults();
    creostandin::markUiThread();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           (std::string("pelorin-dialog-test-") + info->test_suite_name() + "-" + info->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    creostandin::setTextDirectory(dir_.u8string());
  }

  void TearDown() override {
    dlg::reset();
    creostandin::clearFaults();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  void writeFile(const std::string& name, const std::string& content) {
    std::ofstream(dir_ / name, std::ios::binary) << content;
  }

  // Writes "<name>.res" and creates the dialog from it.
  void createFrom(const std::string& name, const std::string& resource) {
    writeFile(name + ".res", resource);
    uifcCreateDialog(name, name);
  }

  std::vector<dlg::FailureKind> failureKinds() const {
    std::vector<dlg::FailureKind> kinds;
    for (const auto& f : dlg::failures()) {
      kinds.push_back(f.kind);
    }
    return kinds;
  }

  std::filesystem::path dir_;
};

class ButtonListener : public uifcDefaultPushButtonListener {
 public:
  explicit ButtonListener(std::function<void(uifcPushButton_ptr)> onActivate) : onActivate_(std::move(onActivate)) {}
  void OnActivate(uifcPushButton_ptr button) override { onActivate_(button); }

 private:
  std::function<void(uifcPushButton_ptr)> onActivate_;
};

class MenuListener : public uifcDefaultOptionMenuListener {
 public:
  explicit MenuListener(std::function<void(uifcOptionMenu_ptr)> onSelect) : onSelect_(std::move(onSelect)) {}
  void OnSelect(uifcOptionMenu_ptr menu) override { onSelect_(menu); }

 private:
  std::function<void(uifcOptionMenu_ptr)> onSelect_;
};

class DialogListener : public uifcDefaultDialogListener {
 public:
  std::function<void(uifcDialog_ptr)> onClose;
  std::function<void(uifcDialog_ptr)> onDisplay;
  void OnClose(uifcDialog_ptr d) override {
    if (onClose) {
      onClose(d);
    }
  }
  void OnDisplay(uifcDialog_ptr d) override {
    if (onDisplay) {
      onDisplay(d);
    }
  }
};

// The close action every product dialog carries: the close box exits with status 0.
inline std::function<void(uifcDialog_ptr)> exitOnClose() {
  return [](uifcDialog_ptr d) { uifcExitDialog(d->GetDialogName(), 0); };
}

// A button action that exits the button's own dialog with a status.
inline std::function<void(uifcPushButton_ptr)> exitWith(int status) {
  return [status](uifcPushButton_ptr b) { uifcExitDialog(b->GetDialogName(), status); };
}

// A small dialog used by most tests.
inline const char* kFormResource = R"((Dialog Form
  (Title "A form")
  (Label Heading (Text "Hello"))
  (Layout Buttons (Orientation Horizontal)
    (PushButton Ok (Text "OK") (Style Primary))
    (PushButton Later (Text "Later") (Enabled False)))
  (Layout Extra (Visible False)
    (PushButton Hidden (Text "Hidden")))
  (OptionMenu Choice (Item none "Select...") (Item a "Alpha") (Item b "Beta"))))";

}  // namespace dialogtest
