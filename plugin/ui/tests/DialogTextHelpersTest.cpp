// The texts of the upload dialogs and the existing-revision look-up.
#include "TestSupport.h"
#include "FakeNubrixClient.h"
#include "core/WideText.h"

#include "ui/DialogTextHelpers.h"

#include <gmock/gmock.h>

namespace fs = std::filesystem;
using ::testing::_;
using ::testing::Return;

namespace {

// Suffix shared by every unsupported-type message; it begins with a newline, so it always forms a
// second line under the sentence that names the type.
constexpr char kSupported[] = "\nPelorin supports only PRT, ASM, and DRW files.";

// A supported type gives an empty text unless it has a simplified representation. The type check
// ignores case and a trailing numeric suffix: "drive.asm.12" and "drive.ASM.3" both count as
// assemblies. An unsupported extension is repeated in lower case with its dot, so "housing.STEP"
// becomes ".step", and the simplified flag then changes nothing. A name with no extension gets the
// generic sentence.
TEST(DialogTexts, UnsupportedModelMessages) {
  // One input pair and its expected message, where an empty text means the file is accepted.
  struct Case {
    const char* fileName;
    bool simplified;
    std::string text;
  };
  // Common tail of the simplified-representation message; the noun in front of it ("This part",
  // "This assembly", "This drawing") follows the file type.
  const std::string simplified = " has an active simplified representation.\nSimplified representations are not "
                                 "supported in Pelorin.";
  const Case cases[] = {
      {"drive.asm.12", false, ""},
      {"BOLT.PRT", false, ""},
      {"sheet.drw", false, ""},
      {"bolt.prt", true, "This part" + simplified},
      {"drive.ASM.3", true, "This assembly" + simplified},
      {"sheet.drw", true, "This drawing" + simplified},
      {"housing.STEP", false, std::string(".step files are not supported in Pelorin.") + kSupported},
      {"housing.step", true, std::string(".step files are not supported in Pelorin.") + kSupported},
      {"README", false, std::string("This file type is not supported in Pelorin.") + kSupported},
      {"", false, std::string("This file type is not supported in Pelorin.") + kSupported},
      {"bolt.prt.", false, std::string(". files are not supported in Pelorin.") + kSupported},
  };
  for (const Case& c : cases) {
    // Streaming the file name labels a failing case, since the cases are not otherwise named.
    EXPECT_EQ(unsupportedModelMessage(c.fileName, c.simplified), c.text) << c.fileName;
  }
}

// Empty text means no problem. An empty path means the model was never saved, and any existing
// path, file or directory, passes. A path that does not exist yields the unreachable message.
TEST(DialogTexts, ModelFileProblems) {
  coretest::ScratchDirectory folder("texts");
  const fs::path file = folder.path() / "bolt.prt.1";
  // The file must really exist, because the check looks at the file system, not at the name.
  coretest::writeTextFile(file, "x");
  const std::string unsaved = "The current model has not been saved yet.\nPlease save the file and try again.";
  const std::string unreachable = "We couldn't access the model file at its saved location.\nReconnect the drive or "
                                  "reopen and save the model, then try again.";
  EXPECT_EQ(modelFileProblemMessage(""), unsaved);
  // The empty path is not reported as inaccessible; only modelFileProblemMessage turns it into the
  // unsaved text.
  EXPECT_EQ(inaccessibleModelFileMessage(""), "");
  EXPECT_EQ(modelFileProblemMessage(pathToUtf8(file)), "");
  EXPECT_EQ(modelFileProblemMessage(pathToUtf8(folder.path())), "") << "a directory counts as reachable";
  EXPECT_EQ(modelFileProblemMessage(pathToUtf8(folder.path() / "gone.prt.1")), unreachable);
  // The UTF-8 bytes are built with a hex escape, and the literal is split so that the digits "20"
  // are not absorbed into that escape. The check proves that a non-ASCII name round-trips through
  // pathFromUtf8 and pathToUtf8 and is still found.
  const fs::path nonAscii = folder.path() / pathFromUtf8("Lagerbock-\xC3\x98" "20.prt.2");
  coretest::writeTextFile(nonAscii, "x");
  EXPECT_EQ(modelFileProblemMessage(pathToUtf8(nonAscii)), "");
}

// Zero and negative sizes read "undefined". Any positive size gets two decimals and " MB", so
// 0.004 becomes "0.00 MB" rather than "undefined".
TEST(DialogTexts, SizesGreetingsAndWorkspaceNames) {
  EXPECT_EQ(sizeText(0.0), "undefined");
  EXPECT_EQ(sizeText(-1.0), "undefined");
  EXPECT_EQ(sizeText(0.004), "0.00 MB");
  EXPECT_EQ(sizeText(1.5), "1.50 MB");

  // With no user there is no e-mail, and the line drops the comma form.
  const Greeting anonymous = welcomeText(std::nullopt);
  EXPECT_EQ(anonymous.email, "");
  EXPECT_EQ(anonymous.line, "Welcome back!");
  NubrixUser user;
  user.email = "ada@example.com";
  // Once a user exists, the line ends in ", " even when the first name is empty; the e-mail is
  // kept in its own field, not in the line.
  EXPECT_EQ(welcomeText(user).line, "Welcome back, ");
  user.firstName = "Ada";
  EXPECT_EQ(welcomeText(user).email, "ada@example.com");
  EXPECT_EQ(welcomeText(user).line, "Welcome back, Ada");

  // Workspace 2 has no name, and workspaces 1 and 3 share one.
  std::vector<NubrixWorkspace> workspaces(3);
  workspaces[0].id = 1;
  workspaces[0].name = "Design";
  workspaces[1].id = 2;
  workspaces[2].id = 3;
  workspaces[2].name = "Design";
  // Duplicate names are listed as they are, and an unnamed workspace gets a placeholder.
  EXPECT_EQ(workspaceDisplayNames(workspaces), (std::vector<std::string>{"Design", "(unnamed workspace)", "Design"}));
  // The look-up by display name returns the first match (id 1, not 3). The placeholder also finds
  // its workspace, and the match is case-sensitive, so "design" finds nothing.
  EXPECT_EQ(findWorkspaceByDisplayName(workspaces, "Design")->id, 1);
  EXPECT_EQ(findWorkspaceByDisplayName(workspaces, "(unnamed workspace)")->id, 2);
  EXPECT_FALSE(findWorkspaceByDisplayName(workspaces, "design"));
}

using coretest::FakeClient;

// Two workspaces share the name "Design" (ids 11 and 12), so the tests can see which one a look-up
// picks. The StrictMock client fails the test on any call that no EXPECT_CALL allows.
class ExistingRevision : public coretest::CoreTest {
 protected:
  ExistingRevision() {
    workspaces.resize(2);
    workspaces[0].id = 11;
    workspaces[0].name = "Design";
    workspaces[1].id = 12;
    workspaces[1].name = "Design";
    // Access token "access" is what the client is expected to receive.
    tokens = std::make_shared<const NubrixLocalAuthTokens>(NubrixLocalAuthTokens{"access", "refresh", ""});
    // The DEBUG level makes the look-up's messages reach log() for the checks below.
    setLevel("DEBUG");
  }
  std::vector<NubrixWorkspace> workspaces;
  // A null pointer stands for having no tokens; the look-up then returns nullopt.
  std::shared_ptr<const NubrixLocalAuthTokens> tokens;
  ::testing::StrictMock<FakeClient> client;
};

// The model key is uniqueId alone, except for a family table instance, where "_" and the file name
// are appended: "1 2 3" + "_" + "screw_m6.prt". The revision id and version come from the
// SourceRevision's first and second members.
TEST_F(ExistingRevision, KeyOfAnInstanceCarriesItsFileName) {
  ModelMetadata metadata;
  metadata.uniqueId = "1 2 3";
  metadata.fileName = "screw_m6.prt";
  const SourceRevision revision{"B", "4"};
  EXPECT_EQ(revisionLookupKey(metadata, revision).modelKey, "1 2 3");
  metadata.isFamilyTableInstance = true;
  const RevisionLookupKey key = revisionLookupKey(metadata, revision);
  EXPECT_EQ(key.modelKey, "1 2 3_screw_m6.prt");
  EXPECT_EQ(key.sourceRevisionId, "B");
  EXPECT_EQ(key.sourceRevisionVersion, "4");
}

// The access token and the first workspace named "Design" (id 11) are passed. The version is
// passed before the revision id, the reverse of the key's order, and the trailing arguments are
// pinned exactly. A non-empty result gives true; an empty one gives false and logs a line.
TEST_F(ExistingRevision, AsksTheFirstWorkspaceOfTheNameWithExactArguments) {
  const RevisionLookupKey key{"1 2 3", "B", "4"};
  EXPECT_CALL(client, findRevision("access", 11, "1 2 3", "4", "B", "", false, true, false, true))
      .WillOnce(Return(std::vector<NubrixFindRevisionResult>(1)))
      .WillOnce(Return(std::vector<NubrixFindRevisionResult>()));
  EXPECT_EQ(lookUpExistingRevision(std::string("Design"), workspaces, tokens, key, client), true);
  EXPECT_EQ(lookUpExistingRevision(std::string("Design"), workspaces, tokens, key, client), false);
  EXPECT_TRUE(coretest::anyMessageContains(log(), "Existing revision for model not found in selected workspace"));
}

// There are three outcomes. With no selection, an empty selection or no tokens, the result is
// nullopt. An incomplete key (empty revision id here) or a name missing from the list gives false.
// Because no EXPECT_CALL is set on the strict client, every case also proves that findRevision is
// never called.
TEST_F(ExistingRevision, NothingIsAskedWithoutSelectionTokensOrACompleteKey) {
  const RevisionLookupKey key{"1 2 3", "B", "4"};
  EXPECT_EQ(lookUpExistingRevision(std::nullopt, workspaces, tokens, key, client), std::nullopt);
  EXPECT_EQ(lookUpExistingRevision(std::string(), workspaces, tokens, key, client), std::nullopt);
  EXPECT_EQ(lookUpExistingRevision(std::string("Design"), workspaces, nullptr, key, client), std::nullopt);
  EXPECT_EQ(lookUpExistingRevision(std::string("Design"), workspaces, tokens, {"1 2 3", "", "4"}, client), false);
  EXPECT_TRUE(coretest::anyMessageContains(log(), "Existing revision lookup input is incomplete; skipping existing revision lookup."));
  EXPECT_EQ(lookUpExistingRevision(std::string("Other"), workspaces, tokens, key, client), false);
  EXPECT_TRUE(coretest::anyMessageContains(log(), "Selected workspace not found in workspace list."));
}

}  // namespace
