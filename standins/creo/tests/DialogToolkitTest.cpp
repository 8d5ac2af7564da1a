// Look-ups, properties, the record and injected failures of the dialog toolkit.
#include "DialogTestSupport.h"

#include <thread>

namespace dialogtest {
namespace {

// Every test here starts with Form already created from kFormResource.
class DialogToolkit : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    createFrom("Form", kFormResource);
  }
};

TEST_F(DialogToolkit, LookUpsFailForMissingDialogsComponentsAndOtherKinds) {
  using Lookup = std::function<void()>;
  // Each look-up throws uifcXNotFound when the dialog is missing, the component is missing, or the
  // component exists but is of another kind. A dialog is found only under its own name.
  const std::pair<const char*, Lookup> cases[] = {
      {"missing dialog", [] { uifcLabelFind("Nope", "Heading"); }},
      {"missing component", [] { uifcLabelFind("Form", "Nope"); }},
      {"button looked up as label", [] { uifcLabelFind("Form", "Ok"); }},
      {"label looked up as button", [] { uifcPushButtonFind("Form", "Heading"); }},
      {"layout looked up as option menu", [] { uifcOptionMenuFind("Form", "Buttons"); }},
      {"menu looked up as layout", [] { uifcLayoutFind("Form", "Choice"); }},
      {"component looked up as the dialog", [] { uifcDialogFind("Form", "Heading"); }},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(c.second(), uifcXNotFound) << c.first;
  }
  EXPECT_EQ(text(uifcDialogFind("Form", "Form")->GetDialogName()), "Form");
  // A component handle reports the dialog it belongs to.
  EXPECT_EQ(text(uifcPushButtonFind("Form", "Ok")->GetDialogName()), "Form");
}

TEST_F(DialogToolkit, PropertiesAreKeptReadBackAndRecorded) {
  uifcLabel_ptr label = uifcLabelFind("Form", "Heading");
  label->SetText("bracket.prt  \xe2\x86\x92  Design");
  label->SetImage("pic.svg");
  uifcLayout_ptr layout = uifcLayoutFind("Form", "Extra");
  layout->SetDoesReserveSpace(false);
  layout->SetIsVisible(true);
  uifcPushButton_ptr button = uifcPushButtonFind("Form", "Later");
  button->SetText("Upload");
  button->SetIsEnabled(true);
  button->SetBackgroundColor(uifcColor::Create(0, 108, 224));
  uifcDialogFind("Form", "Form")->SetDialogStyle(uifcDIALOG_STYLE_PARENT_AND_MENU_MODAL);

  EXPECT_EQ(text(label->GetText()), "bracket.prt  \xe2\x86\x92  Design");
  EXPECT_EQ(text(label->GetImage()), "pic.svg");
  EXPECT_FALSE(layout->GetDoesReserveSpace());
  EXPECT_TRUE(layout->GetIsVisible());
  EXPECT_EQ(text(button->GetText()), "Upload");
  EXPECT_TRUE(button->GetIsEnabled());
  EXPECT_EQ(button->GetBackgroundColor()->GetGreen(), 108);
  EXPECT_EQ(uifcDialogFind("Form", "Form")->GetDialogStyle(), uifcDIALOG_STYLE_PARENT_AND_MENU_MODAL);

  std::vector<std::string> written;
  for (const auto& e : dlg::propertyWrites("Form")) {
    written.push_back(e.component + "." + e.property + "=" + e.value);
  }
  // Writes are recorded in call order, with values as text: booleans as true/false, colours as
  // "(r, g, b)" and the dialog style as its number, 4.
  EXPECT_EQ(written, (std::vector<std::string>{
                         "Heading.Text=bracket.prt  \xe2\x86\x92  Design", "Heading.Image=pic.svg",
                         "Extra.DoesReserveSpace=false", "Extra.IsVisible=true", "Later.Text=Upload",
                         "Later.IsEnabled=true", "Later.BackgroundColor=(0, 108, 224)", "Form.DialogStyle=4"}));
  // Each colour channel must be within 0 to 255, so 256 throws.
  EXPECT_THROW(uifcColor::Create(0, 256, 0), uifcXOperationFailed);
}

TEST_F(DialogToolkit, OptionMenuSelectionFollowsItsItems) {
  createFrom("Empty", "(Dialog Empty (OptionMenu M))");
  EXPECT_TRUE(uifcOptionMenuFind("Empty", "M")->GetSelectedItemNameArray().isnull());

  uifcOptionMenu_ptr menu = uifcOptionMenuFind("Form", "Choice");
  menu->SetSelectedItemNameArray(xstringsequence_ptr());
  xstringsequence_ptr none = menu->GetSelectedItemNameArray();
  ASSERT_FALSE(none.isnull());
  EXPECT_EQ(none->getarraysize(), 0);

  xstringsequence_ptr names = xstringsequence::create();
  names->append("__select_placeholder__");
  names->append("Design");
  menu->SetItemNameArray(names);
  // Setting items while nothing is selected selects the first item.
  EXPECT_EQ(text(menu->GetSelectedItemNameArray()->get(0)), "__select_placeholder__");

  xstringsequence_ptr pick = xstringsequence::create();
  pick->append("Design");
  menu->SetSelectedItemNameArray(pick);
  names->append("Marketing");
  menu->SetItemNameArray(names);  // still listed: kept
  // A selection that stays listed after the items change is kept.
  EXPECT_EQ(text(menu->GetSelectedItemNameArray()->get(0)), "Design");

  xstringsequence_ptr unknown = xstringsequence::create();
  unknown->append("Elsewhere");
  // Selecting a name that is not among the items throws.
  EXPECT_THROW(menu->SetSelectedItemNameArray(unknown), uifcXOperationFailed);
}

TEST_F(DialogToolkit, HandlesFailOnceTheirDialogIsDestroyed) {
  uifcLabel_ptr label = uifcLabelFind("Form", "Heading");
  uifcDestroyDialog("Form");
  // A handle stops working once its dialog is destroyed.
  EXPECT_THROW(label->SetText("x"), uifcXNotFound);
  // A new dialog of the same name is a new showing; the old handle does not reach it.
  uifcCreateDialog("Form", "Form");
  EXPECT_THROW(label->GetText(), uifcXNotFound);
  EXPECT_THROW(uifcDestroyDialog("Other"), uifcXNotFound);
  // Destroying an unknown dialog throws uifcXNotFound, and creating one that already exists throws
  // uifcXOperationFailed.
  EXPECT_THROW(uifcCreateDialog("Form", "Form"), uifcXOperationFailed);
}

TEST_F(DialogToolkit, InjectedFailuresHitTheNamedOperationOfTheNamedDialogOnly) {
  writeFile("Other.res", "(Dialog Other (Label Heading))");
  struct Case {
    const char* call;
    std::function<void(const std::string&)> operation;
  };
  const Case cases[] = {
      {"uifcCreateDialog", [](const std::string& d) { uifcCreateDialog(d, d); }},
      {"uifcLabelFind", [](const std::string& d) { uifcLabelFind(d, "Heading"); }},
      {"uifcLabel::SetText", [](const std::string& d) { uifcLabelFind(d, "Heading")->SetText("x"); }},
      {"uifcExitDialog", [](const std::string& d) { uifcExitDialog(d, 0); }},
      {"uifcDestroyDialog", [](const std::string& d) { uifcDestroyDialog(d); }},
  };
  for (const Case& c : cases) {
    // Each case starts with no dialogs. Only the create case leaves them uncreated, so its
    // operation does the creating.
    for (const std::string& name : dlg::existingDialogs()) {
      uifcDestroyDialog(name);
    }
    const bool creating = std::string(c.call) == "uifcCreateDialog";
    if (!creating) {
      uifcCreateDialog("Form", "Form");
      uifcCreateDialog("Other", "Other");
    }
    // The fault fires on every call to the named operation, but only for the dialog Form. Other
    // then succeeds and Form throws.
    creostandin::injectFault(c.call, creostandin::toolkitFault("uifcXOperationFailed"), creostandin::Trigger::Every,
                             1, "Form");
    EXPECT_NO_THROW(c.operation("Other")) << c.call;
    EXPECT_THROW(c.operation("Form"), uifcXOperationFailed) << c.call;
    // Faults are cleared before the next case so they do not leak into its setup.
    creostandin::clearFaults();
  }
}

TEST_F(DialogToolkit, RecordsTheThreadOfEveryOperation) {
  std::thread worker([] { uifcLabelFind("Form", "Heading")->SetText("from a worker"); });
  worker.join();
  uifcLabelFind("Form", "Heading")->SetText("from the UI thread");
  const auto writes = dlg::propertyWrites("Form", "Heading", "Text");
  ASSERT_EQ(writes.size(), 2u);
  // SetUp marked the test's own thread as the UI thread, so only the worker's write is flagged as
  // off it.
  EXPECT_TRUE(writes[0].offUiThread);
  EXPECT_FALSE(writes[1].offUiThread);
  EXPECT_NE(writes[0].thread, writes[1].thread);
  EXPECT_EQ(writes[1].thread, creostandin::currentThreadId());
}

TEST_F(DialogToolkit, RenderShowsWhatTheUserSees) {
  uifcLabelFind("Form", "Heading")->SetText("Two\nlines");
  xstringsequence_ptr pick = xstringsequence::create();
  pick->append("a");
  uifcOptionMenuFind("Form", "Choice")->SetSelectedItemNameArray(pick);
  // In the rendering, continuation lines of text line up under the text's start, the hidden Extra
  // layout and its button are left out, a disabled button is marked, and the selected item is
  // shown between asterisks.
  EXPECT_EQ(dlg::render(*dlg::dialog("Form")),
            "Dialog Form \"A form\"\n"
            "  Heading: Two\n"
            "           lines\n"
            "  Buttons\n"
            "    Ok: [OK]\n"
            "    Later: [Later] (disabled)\n"
            "  Choice: Select... | *Alpha* | Beta\n");
}

}  // namespace
}  // namespace dialogtest
