// The resource reader's errors, and the product's seven dialog resources: every component the
// plug-in addresses is declared with the kind it is looked up as, every image exists.
#include "DialogTestSupport.h"

#include <sstream>

namespace dialogtest {
namespace {

// Returns the text of the runtime_error that parseResourceText throws, or "(no error)" when the
// text parses. The file name is passed on because the parser puts it in front of each position and
// checks it against the dialog's declared name.
std::string parseError(const std::string& resource, const std::string& file = "Form.res") {
  try {
    dlg::parseResourceText(resource, file);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "(no error)";
}

// One malformed resource: a label that names the case in failure output, the resource text, and a
// substring the error must contain.
struct BadResource {
  const char* what;
  const char* text;
  const char* message;  // expected in the error, position first
};

TEST(DialogResourceSyntax, EveryFaultIsReportedWithItsPosition) {
  // Messages are matched as substrings, so a case whose message starts with "Form.res:line:col:"
  // also fixes the reported position, while the others check only the wording. Columns are 1-based
  // and point at the offending token: on the line "  (Label A (Txt", column 12 is the attribute's
  // parenthesis and column 13 is the T of Txt. In "(Dialog Form) (Dialog Form)", column 15 is the
  // second opening parenthesis.
  const BadResource cases[] = {
      {"unknown attribute", "(Dialog Form\n  (Label A (Txt \"x\")))", "Form.res:2:13: Label has no attribute Txt"},
      {"attribute of another kind", "(Dialog Form\n  (Label A (Enabled False)))", "Form.res:2:13: Label has no attribute Enabled"},
      {"children in a label", "(Dialog Form\n  (Label A (Label B)))", "Form.res:2:13: only a Layout holds components"},
      {"missing parenthesis", "(Dialog Form\n  (Label A (Text \"x\"))", "a closing parenthesis is missing"},
      {"unterminated string", "(Dialog Form\n  (Label A (Text \"x)))", "Form.res:2:18: unterminated string"},
      {"duplicate name", "(Dialog Form\n  (Label A)\n  (Layout L (PushButton A)))", "Form.res:3:25: the name \"A\" is declared twice"},
      {"file and dialog names differ", "(Dialog Other)", "Form.res:1:9: the file declares dialog \"Other\"; its name must be \"Form\""},
      {"not a dialog", "(Window Form)", "Form.res:1:2: a resource starts with (Dialog <name> ...)"},
      {"bad boolean", "(Dialog Form (Label A (Visible yes)))", "Form.res:1:32: Visible takes True or False"},
      {"colour out of range", "(Dialog Form (PushButton B (Background 0 300 0)))", "Background takes a whole number from 0 to 255"},
      {"bad activation", "(Dialog Form (Activation Sometimes))", "Activation takes Blocking or Returning"},
      {"style out of range", "(Dialog Form (DialogStyle 5))", "DialogStyle takes a whole number from 0 to 4"},
      {"unknown look word", "(Dialog Form (Label A (Font Huge)))", "Font takes one of Title|Heading|Body|Caption"},
      {"attribute twice", "(Dialog Form (Label A (Text \"a\") (Text \"b\")))", "attribute Text is given twice"},
      {"selected item not listed", "(Dialog Form (OptionMenu M (Item a \"A\") (Selected z)))", "selects \"z\", which is not one of its items"},
      {"text after the dialog", "(Dialog Form) (Dialog Form)", "Form.res:1:15: text after the dialog's closing parenthesis"},
      {"unknown escape", "(Dialog Form (Label A (Text \"a\\q\")))", "unknown escape \\q"},
  };
  // The case label and the full error go to the failure output, so a failing case names itself.
  for (const BadResource& c : cases) {
    const std::string error = parseError(c.text);
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": got \"" << error << "\"";
  }
}

// A file of layouts nested `levels` deep, each with a name of its own.
std::string nestedLayouts(int levels) {
  // Each layout gets its own name (L0, L1, ...), so the duplicate-name check cannot fire before
  // the depth limit does.
  std::string text = "(Dialog Form";
  for (int i = 0; i < levels; ++i) {
    text += " (Layout L" + std::to_string(i);
  }
  // Closes every layout and then the dialog. For example, 2 levels gives "(Dialog Form (Layout L0
  // (Layout L1)))".
  return text + std::string(static_cast<std::size_t>(levels), ')') + ")";
}

// 64 levels is the deepest nesting accepted, and one more is rejected with a positioned error.
TEST(DialogResourceSyntax, NestingIsBoundedInsteadOfExhaustingTheStack) {
  EXPECT_EQ(parseError(nestedLayouts(64)), "(no error)");
  // The position is worked out as follows. "(Dialog Form" is 12 characters, L0 to L9 add 11 each
  // and L10 to L63 add 12 each, so the text reaches column 770. The 65th layout starts with a
  // space at 771 and "(" at 772, so column 780 is the L of its name, L64.
  EXPECT_NE(parseError(nestedLayouts(65)).find("Form.res:1:780: layouts nested more than 64 deep"), std::string::npos)
      << parseError(nestedLayouts(65));
  // A depth far beyond the limit must still give the same error rather than crash.
  EXPECT_NE(parseError(nestedLayouts(100000)).find("layouts nested more than 64 deep"), std::string::npos);
}

TEST(DialogResourceSyntax, ReadsComponentsAttributesAndComments) {
  // A semicolon starts a comment that runs to the end of the line, both before the dialog and
  // after attributes. The raw string leaves \" and \n for the parser to decode, as the title check
  // shows.
  const dlg::DialogView v = dlg::parseResourceText(R"(; a comment
(Dialog Form (Title "T \"q\"\nx") (Activation Returning) (DialogStyle 1) (Width 300)
  (Layout L (Visible False) (ReserveSpace False) (Spacing 8)   ; trailing comment
    (PushButton B (Text "Go") (Enabled False) (Background 1 2 3)))
  (OptionMenu M (Item a "A") (Item b "B") (Selected b)))
)",
                                                   "dir/Form.res");
  EXPECT_EQ(v.title, "T \"q\"\nx");
  EXPECT_EQ(v.mode, dlg::ActivationMode::Returning);
  EXPECT_EQ(v.style, 1);
  // Components come back flattened in declaration order, and the dialog itself is not one of them:
  // L is 0, B (inside L) is 1 and M is 2.
  ASSERT_EQ(v.components.size(), 3u);
  const dlg::ComponentView& layout = v.components[0];
  EXPECT_FALSE(layout.visible);
  EXPECT_FALSE(layout.reservesSpace);
  // Look attributes such as Spacing are kept as their source text.
  EXPECT_EQ(layout.look.at("Spacing"), "8");
  const dlg::ComponentView& button = v.components[1];
  EXPECT_EQ(button.parent, "L");
  // Depth counts layouts above the component, so B directly inside L has depth 1.
  EXPECT_EQ(button.depth, 1);
  EXPECT_FALSE(button.enabled);
  ASSERT_TRUE(button.background.has_value());
  EXPECT_EQ(button.background->blue, 3);
  const dlg::ComponentView& menu = v.components[2];
  EXPECT_EQ(menu.itemNames, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(menu.selectedNames, std::vector<std::string>{"b"});
}

// Uses the base fixture's private text directory, so dialogs are read from files the test writes
// itself.
class DialogResourceFiles : public DialogTest {};

TEST_F(DialogResourceFiles, MissingAndMalformedResourcesFailAtCreate) {
  // With no Absent.res the create throws uifcXNotFound. Broken.res lacks its final parenthesis, so
  // it throws uifcXOperationFailed instead.
  EXPECT_THROW(uifcCreateDialog("Absent", "Absent"), uifcXNotFound);
  writeFile("Broken.res", "(Dialog Broken (Label A (Text \"x\"))");
  EXPECT_THROW(uifcCreateDialog("Broken", "Broken"), uifcXOperationFailed);
  // A create that fails leaves no dialog behind.
  EXPECT_TRUE(dlg::existingDialogs().empty());
  const auto failures = dlg::failures();
  // Both failures are also recorded, in the order they happened, and the malformed file's detail
  // carries its line and column.
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_EQ(failures[0].kind, dlg::FailureKind::ResourceInvalid);
  EXPECT_NE(failures[0].detail.find("Absent.res"), std::string::npos);
  EXPECT_NE(failures[1].detail.find("Broken.res:1:"), std::string::npos);
}

TEST_F(DialogResourceFiles, AnImageWithoutAFileIsReported) {
  writeFile("present.svg", "<svg/>");
  // B names an image with no file, so creating the dialog records the first failure. A's image
  // exists and records nothing.
  createFrom("Form", "(Dialog Form (Label A (Image \"present.svg\")) (Label B (Image \"absent.svg\")))");
  // Setting a missing image at run time is recorded too, after the failure from the create.
  uifcLabelFind("Form", "A")->SetImage("also_absent.png");
  const auto failures = dlg::failures();
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_EQ(failures[0].component, "B");
  EXPECT_EQ(failures[1].component, "A");
  EXPECT_EQ(failures[1].kind, dlg::FailureKind::MissingImage);
}

// ---- The product's resources ------------------------------------------------------------

using Kind = dlg::ComponentKind;

// One component the product's dialogs must declare, with the kind it must have so that the
// matching Find call succeeds.
struct Expected {
  const char* dialog;
  const char* component;
  Kind kind;
};

// What the plug-in addresses (and what the dialogs are said to contain).
const Expected kProductComponents[] = {
    {"Start", "LoginButton", Kind::PushButton},
    {"SignInFailed", "BackToSignInButton", Kind::PushButton},
    {"SignInFailed", "ErrorMessageLabel", Kind::Label},
    {"SignInFailed", "ErrorTitleLabel", Kind::Label},
    {"GenericError", "ErrorTitleLabel", Kind::Label},
    {"GenericError", "ErrorMessageLabel", Kind::Label},
    {"GenericError", "UserEmailLabel", Kind::Label},
    {"GenericError", "IntegrationVersionLabel", Kind::Label},
    {"GenericError", "StartOverButton", Kind::PushButton},
    {"GenericError", "SignOutButton", Kind::PushButton},
    {"StartFileUpload", "FileNameValue", Kind::Label},
    {"StartFileUpload", "SizeValue", Kind::Label},
    {"StartFileUpload", "LastModifiedValue", Kind::Label},
    {"StartFileUpload", "ModelIconLabel", Kind::Label},
    {"StartFileUpload", "DrwWarningLayout", Kind::Layout},
    {"StartFileUpload", "UnsavedModelWarningLayout", Kind::Layout},
    {"StartFileUpload", "ExistingRevisionLayout", Kind::Layout},
    {"StartFileUpload", "WelcomeBackLabel", Kind::Label},
    {"StartFileUpload", "UserEmailLabel", Kind::Label},
    {"StartFileUpload", "IntegrationVersionLabel", Kind::Label},
    {"StartFileUpload", "WorkspaceDropdown", Kind::OptionMenu},
    {"StartFileUpload", "NoWorkspacesLayout", Kind::Layout},
    {"StartFileUpload", "ButtonsLayout", Kind::Layout},
    {"StartFileUpload", "UploadButton", Kind::PushButton},
    {"StartFileUpload", "CancelButton", Kind::PushButton},
    {"StartFileUpload", "KnowledgeCenterButton", Kind::PushButton},
    {"StartFileUpload", "SignOutButton", Kind::PushButton},
    {"UploadFailed", "ModelWorkspaceLabel", Kind::Label},
    {"UploadFailed", "ErrorMessageLabel", Kind::Label},
    {"UploadFailed", "ErrorTitleLabel", Kind::Label},
    {"UploadFailed", "UserEmailLabel", Kind::Label},
    {"UploadFailed", "IntegrationVersionLabel", Kind::Label},
    {"UploadFailed", "CancelButton", Kind::PushButton},
    {"UploadFailed", "RetryUploadButton", Kind::PushButton},
    {"UploadFailed", "SignOutButton", Kind::PushButton},
    {"Upload", "ModelNameLabel", Kind::Label},
    {"Upload", "WorkspaceNameLabel", Kind::Label},
    {"Upload", "ModelSizeLabel", Kind::Label},
    {"Upload", "UserEmailLabel", Kind::Label},
    {"Upload", "IntegrationVersionLabel", Kind::Label},
    {"Upload", "PrimaryStatusLabel", Kind::Label},
    {"Upload", "SecondaryStatusLabel", Kind::Label},
    {"Upload", "ProgressAnimationLabel", Kind::Label},
    {"Upload", "FooterLayout", Kind::Layout},
    {"Upload", "SuccessActionsLayout", Kind::Layout},
    {"Upload", "OpenInPelorinButtonLayout", Kind::Layout},
    {"Upload", "CloseButton", Kind::PushButton},
    {"Upload", "OpenInPelorinButton", Kind::PushButton},
    {"Upload", "UploadAnotherWorkspaceButton", Kind::PushButton},
};

// Loading has no entries in kProductComponents. It is only loaded and checked for its mode, its
// title and failures.
const char* const kProductDialogs[] = {"Loading", "Start", "SignInFailed", "GenericError",
                                       "StartFileUpload", "UploadFailed", "Upload"};

class ProductResources : public DialogTest {
 protected:
  // Points the text directory at the shipped resources instead of the empty temporary one. The
  // base SetUp still creates that directory and TearDown still removes it.
  void SetUp() override {
    DialogTest::SetUp();
    creostandin::setTextDirectory(CREO_STANDIN_RESOURCES_DIR);
  }
};

TEST_F(ProductResources, AllSevenLoadWithTheirImagesAndTheirOwnActivationMode) {
  for (const char* name : kProductDialogs) {
    ASSERT_NO_THROW(uifcCreateDialog(name, name)) << name;
    const auto view = dlg::dialog(name);
    ASSERT_TRUE(view.has_value());
    // Only Loading and Upload use Returning activation. The other five must be Blocking.
    const bool returning = std::string(name) == "Loading" || std::string(name) == "Upload";
    EXPECT_EQ(view->mode, returning ? dlg::ActivationMode::Returning : dlg::ActivationMode::Blocking) << name;
    EXPECT_FALSE(view->title.empty()) << name;
  }
  // Any failure recorded while loading, such as a missing image, fails the test with its
  // description.
  for (const auto& f : dlg::failures()) {
    ADD_FAILURE() << dlg::describe(f);
  }
}

TEST_F(ProductResources, EveryAddressedComponentExistsWithItsKind) {
  for (const char* name : kProductDialogs) {
    // All dialogs are created first because several dialogs declare components with the same
    // names.
    uifcCreateDialog(name, name);
  }
  for (const Expected& e : kProductComponents) {
    const auto view = dlg::dialog(e.dialog);
    ASSERT_TRUE(view.has_value()) << e.dialog;
    // find returns null for an undeclared name, and the ASSERT then ends the test.
    const dlg::ComponentView* c = view->find(e.component);
    ASSERT_NE(c, nullptr) << e.dialog << "." << e.component << " is not declared";
    EXPECT_EQ(c->kind, e.kind) << e.dialog << "." << e.component;
  }
  // The Upload dialog must also be found as a dialog under its own name.
  EXPECT_NO_THROW(uifcDialogFind("Upload", "Upload"));
}

TEST_F(ProductResources, DefaultsMatchWhatTheWorkflowsExpect) {
  for (const char* name : {"StartFileUpload", "Upload"}) {
    uifcCreateDialog(name, name);
  }
  const auto upload = dlg::dialog("StartFileUpload");
  // upload is the StartFileUpload view. Its option menu must start with the placeholder item whose
  // text is "Select...".
  const dlg::ComponentView* menu = upload->find("WorkspaceDropdown");
  ASSERT_FALSE(menu->itemNames.empty());
  EXPECT_EQ(menu->itemNames.front(), "__select_placeholder__");
  EXPECT_EQ(menu->itemTexts.front(), "Select...");
  // Hidden layouts take no room until the workflow shows them; Cancel stays reachable
  // when ButtonsLayout is hidden for an account without workspaces.
  for (const char* layout : {"DrwWarningLayout", "UnsavedModelWarningLayout", "ExistingRevisionLayout",
                             "NoWorkspacesLayout"}) {
    // Each warning layout starts hidden and takes no space.
    EXPECT_FALSE(upload->shows(layout)) << layout;
    EXPECT_FALSE(upload->find(layout)->reservesSpace) << layout;
  }
  uifcLayoutFind("StartFileUpload", "ButtonsLayout")->SetIsVisible(false);
  // The dialog is looked up again after the change. UploadButton is hidden with ButtonsLayout,
  // while CancelButton still shows.
  EXPECT_TRUE(dlg::dialog("StartFileUpload")->shows("CancelButton"));
  EXPECT_FALSE(dlg::dialog("StartFileUpload")->shows("UploadButton"));

  const auto progress = dlg::dialog("Upload");
  // Upload starts with CloseButton hidden, the footer shown and the spinner image on the animation
  // label.
  EXPECT_FALSE(progress->shows("CloseButton"));
  EXPECT_TRUE(progress->shows("FooterLayout"));
  EXPECT_EQ(progress->find("ProgressAnimationLabel")->image, "pelorin_upload_spinner.gif");
}

}  // namespace
}  // namespace dialogtest
