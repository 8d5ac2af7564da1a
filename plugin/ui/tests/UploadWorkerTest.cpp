// The upload worker over a fake client: every way an attempt ends, the code and text it leaves,
// the one request it makes, the staging it clears (and only that), and that it never calls the
// toolkit.
#include "UploadTestSupport.h"

#include "core/ClientProvider.h"
#include "core/SessionManager.h"
#include "core/SessionTempDirectory.h"
#include "ui/UploadWorker.h"

#include <creo_standin/Calls.h>
#include <gmock/gmock.h>

#include <fstream>
#include <stdexcept>
#include <thread>

using ::testing::_;
using ::testing::Return;
using ::testing::Throw;

namespace {

namespace fs = std::filesystem;


// Root id 1001 is why a successful payload maps workspace 101 to 1001.
NubrixDirectory rootDirectory() {
  NubrixDirectory directory;
  directory.id = 1001;
  directory.name = "Gearbox";
  return directory;
}

class UploadWorkerTest : public coretest::CoreTest {
 public:  // the failure table arranges through the fixture
  UploadWorkerTest() {
    sessionManager().clear();
    sessionManager().setTokens(NubrixLocalAuthTokens{"access-1", "refresh-1", "soon"});
    ClientProvider::replaceForTesting(client);
    setUploadStatusPause(std::chrono::milliseconds(0));
    setLevel("DEBUG");
    creostandin::markUiThread();

    // The staging directory's scope matches `state->scopeKey`. The neighbour directory lies
    // outside it and must survive every run.
    staging = getScopedSessionTempDirectory("upload-test-scope");
    model = staging / "bolt.prt";
    std::ofstream(model, std::ios::binary) << "#UGC:2 PART\n";
    neighbour = coretest::sessionBase() / "pelorin-neighbour-keep";
    fs::create_directories(neighbour);
    std::ofstream(neighbour / "designer.prt", std::ios::binary) << "mine";

    // The state describes a finished export: one staged file, type 1 (a part, as
    // `deriveUploadModelKind` maps it) and a source revision with version "1".
    state = std::make_shared<UploadOperationState>();
    state->workspace.id = 101;
    state->workspace.name = "Gearbox";
    state->workspace.uuid = "u-101";
    state->metadata.fileName = "bolt.prt";
    state->metadata.uniqueId = "1 2 3";
    state->metadata.sourceRevisionId = "7";
    state->metadata.modelPath = model;
    state->primaryModelPath = model;
    state->exportedFiles = {ExportedFile{model, "", "", ""}};
    state->scopeKey = "upload-test-scope";
    state->stagingDirectory = staging;
    state->modelType = 1;
    state->modelOrigin = model.string();
    state->sourceRevision = SourceRevision{"7", "1"};
    state->lastWriteTime = "2024-02-01T09:05:03.007Z";
  }
  ~UploadWorkerTest() override {
    ClientProvider::replaceForTesting(nullptr);
    sessionManager().clear();
    cleanupSessionTempDirectory();
    std::error_code ignored;
    fs::remove_all(neighbour, ignored);
    setUploadStatusPause(std::chrono::milliseconds(1000));
  }

  // Runs the worker on a thread of its own, as the progress dialog does.
  void runWorker() {
    // Counting toolkit calls before and after proves the worker made none. It must also have
    // marked the state done before the join returned.
    const std::uint64_t callsBefore = creostandin::callCount();
    std::thread(uploadWorker, state).join();
    EXPECT_TRUE(state->isDone());
    EXPECT_EQ(creostandin::callCount(), callsBefore);
    EXPECT_TRUE(creostandin::offThreadCalls().empty());
  }

  // The staging directory is gone and the staging fields are reset, while the neighbour's file is
  // untouched.
  void expectStagingCleared() {
    EXPECT_FALSE(fs::exists(staging));
    EXPECT_TRUE(state->exportedFiles.empty());
    EXPECT_FALSE(state->primaryModelPath);
    EXPECT_TRUE(state->scopeKey.empty());
    EXPECT_TRUE(fs::exists(neighbour / "designer.prt"));
  }

  // A StrictMock, so any client call a case did not expect fails the test.
  std::shared_ptr<uploadtest::MockNubrixClient> client = std::make_shared<::testing::StrictMock<uploadtest::MockNubrixClient>>();
  std::shared_ptr<UploadOperationState> state;
  fs::path staging;
  fs::path model;
  fs::path neighbour;
};

TEST_F(UploadWorkerTest, SuccessLeavesTheAddressesAndTheCompleteStatus) {
  NubrixUploadPayload sent;
  NubrixUploadResult result;
  // The address comes with surrounding spaces and a revisionId query. The stored file address has
  // both removed, and the workspace address is the part up to the workspace's uuid.
  result.fileUrls = {{"bolt.prt", " https://app.example/workspace/u-101/files/5?revisionId=9 "}};
  EXPECT_CALL(*client, getRootDirectory("access-1", 101)).WillOnce(Return(rootDirectory()));
  EXPECT_CALL(*client, upload("access-1", _, false)).WillOnce(::testing::DoAll(::testing::SaveArg<1>(&sent), Return(result)));
  runWorker();

  EXPECT_EQ(state->failure().code, UploadFailureCode::None);
  EXPECT_EQ(state->status().primary, "Upload Complete!");
  EXPECT_EQ(state->status().secondary, "Uploaded");
  EXPECT_EQ(state->addresses().uploadedFileUrl, "https://app.example/workspace/u-101/files/5");
  EXPECT_EQ(state->addresses().workspaceUrl, "https://app.example/workspace/u-101");
  EXPECT_EQ(state->uploadModelKind(), UploadModelKind::Part);
  // Exactly one workspace entry, 101 to its root 1001.
  EXPECT_EQ(sent.workspaces, (std::map<std::int64_t, std::int64_t>{{101, 1001}}));
  ASSERT_EQ(sent.files.size(), 1u);
  EXPECT_EQ(sent.files[0].filename, "bolt.prt");
  // The source revision time is taken unchanged from `lastWriteTime`.
  EXPECT_EQ(sent.sourceRevisionTime, "2024-02-01T09:05:03.007Z");
  expectStagingCleared();
  EXPECT_TRUE(coretest::anyMessageContains(log(), "Background (Upload) thread terminated"));
}

// `name` becomes the test's parameter name; `arrange` sets expectations or state before the worker
// runs.
struct FailureCase {
  const char* name;
  std::function<void(UploadWorkerTest&)> arrange;
  UploadFailureCode code;
  std::string message;
};

class UploadWorkerFailures : public UploadWorkerTest, public ::testing::WithParamInterface<FailureCase> {};

const std::string kUnexpected = "An unexpected error occurred. Please try again.";
const std::string kWorkspaceGone =
    "The selected workspace is no longer accessible.\nPlease choose another workspace to continue.";
const std::string kExpired = "Your session has expired.\nPlease sign in again to continue.";

NubrixUploadResult refused() {
  NubrixUploadResult result;
  result.errors = {"bolt.prt: unsupported"};
  return result;
}

TEST_P(UploadWorkerFailures, EndsWithTheCodeAndClearsItsStaging) {
  // Runs first so every expectation exists before the worker thread starts.
  GetParam().arrange(*this);
  runWorker();
  EXPECT_EQ(state->failure().code, GetParam().code);
  EXPECT_EQ(state->failure().message, GetParam().message);
  EXPECT_NE(state->status().primary, "Upload Complete!");
  expectStagingCleared();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UploadWorkerFailures,
    ::testing::Values(
        FailureCase{"ExportFailed",
                    [](UploadWorkerTest& t) {
                      // With an export error already recorded, the worker ends with that message
                      // as Unexpected and, under the strict client, makes no request.
                      t.state->exportErrorMessage = "We couldn't export the drawing.";
                      t.state->exportErrorReason = "pdf export failed";
                    },
                    UploadFailureCode::Unexpected, "We couldn't export the drawing."},
        FailureCase{"WorkspaceGone",
                    [](UploadWorkerTest& t) {
                      // A "404: Not Found" on both root lookups ends as WorkspaceNotAccessible,
                      // and the lookup is made twice.
                      EXPECT_CALL(*t.client, getRootDirectory(_, 101))
                          .Times(2)
                          .WillRepeatedly(Throw(std::runtime_error("404: Not Found")));
                    },
                    UploadFailureCode::WorkspaceNotAccessible, kWorkspaceGone},
        FailureCase{"RootOnlyFailedOnce",
                    [](UploadWorkerTest& t) {
                      // A timeout followed by a successful second lookup ends as Unexpected, not
                      // as a gone workspace.
                      EXPECT_CALL(*t.client, getRootDirectory(_, 101))
                          .WillOnce(Throw(std::runtime_error("timeout")))
                          .WillOnce(Return(rootDirectory()));
                    },
                    UploadFailureCode::Unexpected, kUnexpected},
        FailureCase{"SignedOut", [](UploadWorkerTest&) { sessionManager().clear(); },
                    UploadFailureCode::SessionExpired, kExpired},
        FailureCase{"OtherModelType",
                    [](UploadWorkerTest& t) {
                      EXPECT_CALL(*t.client, getRootDirectory(_, 101)).WillOnce(Return(rootDirectory()));
                      // Model type 5 is not a supported kind, so the worker stops after the root
                      // lookup and never uploads.
                      t.state->modelType = 5;
                    },
                    UploadFailureCode::UnsupportedModel, "This model type is not supported for upload."},
        FailureCase{"NothingStaged",
                    [](UploadWorkerTest& t) {
                      EXPECT_CALL(*t.client, getRootDirectory(_, 101)).WillOnce(Return(rootDirectory()));
                      // No exported files means nothing is sent and the no-files message is used.
                      t.state->exportedFiles.clear();
                    },
                    UploadFailureCode::Unexpected, "No files were available to upload. Please try again."},
        FailureCase{"NoVersionLocal",
                    [](UploadWorkerTest& t) {
                      EXPECT_CALL(*t.client, getRootDirectory(_, 101)).WillOnce(Return(rootDirectory()));
                      // An empty version with a local file origin gives the plain revision
                      // message.
                      t.state->sourceRevision.version.clear();
                    },
                    UploadFailureCode::Unexpected,
                    "We couldn't read the source revision information required for upload.\nPlease reopen the "
                    "model and try again."},
        FailureCase{"NoVersionWindchill",
                    [](UploadWorkerTest& t) {
                      EXPECT_CALL(*t.client, getRootDirectory(_, 101)).WillOnce(Return(rootDirectory()));
                      t.state->sourceRevision.version.clear();
                      t.state->modelOrigin = "wtws://plm/ws/bolt.prt";
                    },
                    UploadFailureCode::Unexpected,
                    "We couldn't read the Windchill revision information required for upload.\nPlease reopen "
                    "the model and try again."},
        FailureCase{"ServerRefusedAFile",
                    [](UploadWorkerTest& t) {
                      // On a refusal the root is looked up twice, and the refusal is reported only
                      // as Unexpected.
                      EXPECT_CALL(*t.client, getRootDirectory(_, 101)).Times(2).WillRepeatedly(Return(rootDirectory()));
                      EXPECT_CALL(*t.client, upload(_, _, false)).WillOnce(Return(refused()));
                    },
                    UploadFailureCode::Unexpected, kUnexpected},
        FailureCase{"RefusedAfterSignOut",
                    [](UploadWorkerTest& t) {
                      EXPECT_CALL(*t.client, getRootDirectory(_, 101)).WillOnce(Return(rootDirectory()));
                      // The session is cleared while the upload is in flight, so the same refusal
                      // is reported as SessionExpired.
                      EXPECT_CALL(*t.client, upload(_, _, false)).WillOnce(::testing::Invoke([](auto&&...) {
                        sessionManager().clear();
                        return refused();
                      }));
                    },
                    UploadFailureCode::SessionExpired, kExpired},
        FailureCase{"UploadThrew",
                    [](UploadWorkerTest& t) {
                      // A throwing upload also leads to a second root lookup and ends as
                      // Unexpected.
                      EXPECT_CALL(*t.client, getRootDirectory(_, 101)).Times(2).WillRepeatedly(Return(rootDirectory()));
                      EXPECT_CALL(*t.client, upload(_, _, false)).WillOnce(Throw(std::runtime_error("500")));
                    },
                    UploadFailureCode::Unexpected, kUnexpected}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// A failure to read the source revision on Creo's thread ends the worker as that exception
// would have: a toolkit one with the unknown-error line, a standard one with its text.
TEST_F(UploadWorkerTest, ASourceRevisionFailureIsLoggedByItsKind) {
  // `line` must be logged, and `notLogged` must not appear in the log checked after that case's
  // run.
  struct Case {
    bool toolkit;
    const char* line;
    const char* notLogged;
  };
  const Case cases[] = {{true, "Unknown error during upload.", "Unhandled error during upload"},
                        {false, "Unhandled error during upload: origin unreadable", "Background (Upload)"}};
  // Four lookups cover two runs, two per run.
  EXPECT_CALL(*client, getRootDirectory(_, 101)).Times(4).WillRepeatedly(Return(rootDirectory()));
  for (const Case& c : cases) {
    // The previous run marked the state done and cleared its staging fields, so both are restored
    // before the next run.
    state->clearDone();
    state->exportedFiles = {ExportedFile{model, "", "", ""}};
    state->primaryModelPath = model;
    state->sourceRevisionError = "origin unreadable";
    state->sourceRevisionToolkitError = c.toolkit;
    runWorker();
    EXPECT_EQ(state->failure().code, UploadFailureCode::Unexpected) << c.line;
    EXPECT_TRUE(coretest::anyMessageContains(log(), c.line)) << c.line;
    EXPECT_FALSE(coretest::anyMessageContains(log(), c.notLogged)) << c.line;
  }
}

// A directory made for another scope stays after this attempt's failure; it is removed at the end
// by the full session cleanup.
TEST_F(UploadWorkerTest, LeavesADirectoryMadeForAnotherScopeSinceAlone) {
  const fs::path other = getScopedSessionTempDirectory("another-scope");
  ASSERT_NE(other, staging);
  // An export error ends the worker without any client request, so the strict client needs no
  // expectations.
  state->exportErrorMessage = "failed";
  runWorker();
  EXPECT_TRUE(fs::exists(other));
  cleanupSessionTempDirectory();
}

// Type 1 is a part, 0 an assembly and 2 a drawing whatever the family flags; 3 has no kind. When
// both flags are set, the instance kind wins over the generic one.
TEST(UploadModelKind, InstanceBeforeGenericAndDrawingAlone) {
  ModelMetadata both;
  both.isFamilyTableGeneric = true;
  both.isFamilyTableInstance = true;
  ModelMetadata generic;
  generic.isFamilyTableGeneric = true;
  EXPECT_EQ(deriveUploadModelKind(1, both), UploadModelKind::PartFamilyInstance);
  EXPECT_EQ(deriveUploadModelKind(0, both), UploadModelKind::AssemblyFamilyInstance);
  EXPECT_EQ(deriveUploadModelKind(0, generic), UploadModelKind::AssemblyFamilyGeneric);
  EXPECT_EQ(deriveUploadModelKind(1, generic), UploadModelKind::PartFamilyGeneric);
  EXPECT_EQ(deriveUploadModelKind(0, ModelMetadata()), UploadModelKind::Assembly);
  EXPECT_EQ(deriveUploadModelKind(2, both), UploadModelKind::Drawing);
  EXPECT_EQ(deriveUploadModelKind(3, ModelMetadata()), std::nullopt);
}

// The status lines and the done flag cross threads: a reader sees whole texts, and after the
// flag every result the worker wrote before it.
TEST(UploadOperationStateThreads, ReaderSeesWholeTextsAndEveryResultAfterDone) {
  // The writer alternates 200 'a' and 300 'b' texts between the two lines. A torn read would show
  // a mix or a length matching neither.
  UploadOperationState state;
  const std::string a(200, 'a');
  const std::string b(300, 'b');
  std::thread writer([&] {
    for (int i = 0; i < 2000; ++i) {
      state.setStatus(i % 2 ? a : b, i % 2 ? b : a);
    }
    state.setAddresses("https://file", "https://workspace");
    state.setFailure(UploadFailureCode::None, "");
    state.markDone();
  });
  // Reads run while the writer works and stop once done is seen.
  while (!state.isDone()) {
    const UploadStatusLines lines = state.status();
    ASSERT_TRUE(lines.primary.empty() || lines.primary == a || lines.primary == b);
    ASSERT_TRUE(lines.secondary.empty() || lines.secondary == a || lines.secondary == b);
  }
  // Checked before the join, so the address can only be seen through the ordering the done flag
  // gives, not through the join.
  EXPECT_EQ(state.addresses().uploadedFileUrl, "https://file");
  writer.join();
}

}  // namespace
