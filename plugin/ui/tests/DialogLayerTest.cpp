// The dialog layer over the toolkit stand-in: what each facade operation does to a component,
// and the two close listeners, which must never let a failure into Creo.
#include "UiTestSupport.h"

#include "ui/DialogCloseActions.h"
#include "ui/UIFacade.h"

#include <memory>

namespace uitest {
namespace {

using creostandin::Fault;

class DialogLayer : public UiTest {};

TEST_F(DialogLayer, HiddenLayoutFreesItsRoomOnlyThroughShowLayout) {
  IUIFacade& ui = uiFacade();
  ui.CreateDialog("StartFileUpload", "StartFileUpload");
  ui.ShowLayout("StartFileUpload", "ExistingRevisionLayout", false);
  ui.SetLayoutVisible("StartFileUpload", "WorkspaceLayout", false);
  const auto view = dlg::dialog("StartFileUpload");
  ASSERT_TRUE(view);
  const auto* shown = view->find("ExistingRevisionLayout");
  const auto* kept = view->find("WorkspaceLayout");
  EXPECT_FALSE(shown->visible);
  EXPECT_FALSE(shown->reservesSpace);
  EXPECT_FALSE(kept->visible);
  EXPECT_TRUE(kept->reservesSpace);
  ui.DestroyDialog("StartFileUpload");
}

TEST_F(DialogLayer, ComponentPropertiesReachTheToolkit) {
  IUIFacade& ui = uiFacade();
  ui.CreateDialog("StartFileUpload", "StartFileUpload");
  ui.SetButtonBackgroundColor("StartFileUpload", "UploadButton", 0, 108, 224);
  ui.SetButtonEnabled("StartFileUpload", "UploadButton", false);
  ui.SetButtonText("StartFileUpload", "UploadButton", "Upload now");
  ui.SetLabelText("StartFileUpload", "UserEmailLabel", "ada@acme.example");
  ui.SetLabelImage("StartFileUpload", "ModelIconLabel", "pelorin_file_upload_asm_icon.svg");
  ui.SetDialogModality("StartFileUpload", 4);
  auto names = xstringsequence::create();
  auto texts = xstringsequence::create();
  names->append("__select_placeholder__");
  texts->append("Select...");
  names->append("Main");
  texts->append("Main (Acme)");
  ui.SetOptionMenuItems("StartFileUpload", "WorkspaceDropdown", names, texts);
  EXPECT_EQ(names->xrc_refcount(), 1) << "the facade keeps no reference to the sequences";

  const auto view = dlg::dialog("StartFileUpload");
  ASSERT_TRUE(view);
  const auto* upload = view->find("UploadButton");
  ASSERT_TRUE(upload->background);
  EXPECT_EQ(upload->background->red, 0);
  EXPECT_EQ(upload->background->green, 108);
  EXPECT_EQ(upload->background->blue, 224);
  EXPECT_FALSE(upload->enabled);
  EXPECT_EQ(upload->text, "Upload now");
  EXPECT_EQ(view->find("UserEmailLabel")->text, "ada@acme.example");
  EXPECT_EQ(view->find("ModelIconLabel")->image, "pelorin_file_upload_asm_icon.svg");
  EXPECT_EQ(view->style, 4);
  EXPECT_EQ(view->find("WorkspaceDropdown")->itemTexts, (std::vector<std::string>{"Select...", "Main (Acme)"}));
  const xstringsequence_ptr selected = ui.GetOptionMenuSelection("StartFileUpload", "WorkspaceDropdown");
  ASSERT_TRUE(selected);
  ASSERT_EQ(selected->getarraysize(), 1);
  EXPECT_STREQ(selected->get(0).CastToCString(), "__select_placeholder__");
  ui.DestroyDialog("StartFileUpload");
}

TEST_F(DialogLayer, AnOptionMenuWithoutItemsHasNoSelection) {
  IUIFacade& ui = uiFacade();
  ui.CreateDialog("StartFileUpload", "StartFileUpload");
  ui.SetOptionMenuItems("StartFileUpload", "WorkspaceDropdown", xstringsequence::create(), xstringsequence::create());
  const xstringsequence_ptr selected = ui.GetOptionMenuSelection("StartFileUpload", "WorkspaceDropdown");
  EXPECT_TRUE(!selected || selected->getarraysize() == 0);
  ui.DestroyDialog("StartFileUpload");
}

TEST_F(DialogLayer, MissingComponentsFailAsToolkitErrors) {
  IUIFacade& ui = uiFacade();
  ui.CreateDialog("Start", "Start");
  EXPECT_THROW(ui.SetLabelText("Start", "NoSuchLabel", "x"), xthrowable);
  EXPECT_THROW(ui.SetButtonVisible("Start", "HintLabel", false), xthrowable) << "a label is no push button";
  ui.DestroyDialog("Start");
  EXPECT_THROW(ui.ActivateDialog("Start"), xthrowable);
}

// One showing of SignInFailed closed by the user: with the close box or CancelButton-like push
// button, the close listener ends the activation with status 0.
int showClosedBy(const std::string& dialog, const std::string& button) {
  IUIFacade& ui = uiFacade();
  auto closeBox = std::make_unique<DialogCloseAction>();
  auto closeButton = std::make_unique<PushButtonCloseAction>();
  ui.CreateDialog(dialog, dialog);
  ui.AddDialogListener(dialog, closeBox.get());
  ui.AddPushButtonListener(dialog, button, closeButton.get());
  const int status = ui.ActivateDialog(dialog);
  ui.DestroyDialog(dialog);
  return status;
}

TEST_F(DialogLayer, CloseBoxAndCloseButtonEndTheActivationWithStatusZero) {
  dlg::pressCloseBox("StartFileUpload");
  dlg::pressButton("StartFileUpload", "CancelButton");
  EXPECT_EQ(showClosedBy("StartFileUpload", "CancelButton"), 0);
  EXPECT_EQ(showClosedBy("StartFileUpload", "CancelButton"), 0);
  expectClean();
}

struct CloseFault {
  const char* what;
  Fault fault;
  const char* closeBoxText;
  const char* buttonText;
};

class CloseListenerFaults : public UiTest, public ::testing::WithParamInterface<CloseFault> {};

TEST_P(CloseListenerFaults, AreLoggedAndNeverReachCreo) {
  const CloseFault& c = GetParam();
  // The first try of each close fails; the user tries again and the second one closes.
  creostandin::injectFault("uifcExitDialog", c.fault);
  dlg::pressCloseBox("StartFileUpload");
  dlg::pressCloseBox("StartFileUpload");
  EXPECT_EQ(showClosedBy("StartFileUpload", "CancelButton"), 0);
  creostandin::injectFault("uifcExitDialog", c.fault);
  dlg::pressButton("StartFileUpload", "CancelButton");
  dlg::pressButton("StartFileUpload", "CancelButton");
  EXPECT_EQ(showClosedBy("StartFileUpload", "CancelButton"), 0);
  EXPECT_TRUE(logged(c.closeBoxText)) << ::testing::PrintToString(messages());
  EXPECT_TRUE(logged(c.buttonText)) << ::testing::PrintToString(messages());
  expectClean();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CloseListenerFaults,
    ::testing::Values(
        CloseFault{"Standard", creostandin::runtimeFault("injected"),
                   "Unhandled exception in DialogCloseAction::OnClose: injected",
                   "Error while closing dialog using push button: injected"},
        CloseFault{"Toolkit", creostandin::toolkitFault("uifcXOperationFailed"),
                   "Creo toolkit error detected in DialogCloseAction::OnClose.",
                   "Creo toolkit error detected in PushButtonCloseAction::OnActivate."},
        CloseFault{"Processor", creostandin::processorFault(), "Unknown error detected in DialogCloseAction::OnClose.",
                   "Unknown error detected in PushButtonCloseAction::OnActivate."}),
    [](const ::testing::TestParamInfo<CloseFault>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace uitest
