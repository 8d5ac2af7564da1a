// The documents the client sends: the text the core receives for initialize and upload.

#include <nubrix/NubrixClient.h>

#include "support/ScriptedBridge.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace {

using nubrix::NubrixInitializeOptions;
using nubrix::NubrixUploadPayload;
using nubrix::NubrixUploadPayloadFile;
using nubrix_test::ScriptedBridge;

// Tests pin the exact text the client hands the scripted core for initialize and upload, comparing
// whole strings so that key order, compact spacing and omitted members are all checked at once.
// Sender wraps a ScriptedClient and returns the bridge call that carries the document.
// Table-driven tests fill options or payloads through lambdas, and SCOPED_TRACE labels each
// failing case. Further tests check the log lines and call order of a typed initialize, and check
// that a JSON type_error from invalid UTF-8 reaches the caller before anything is sent. A last
// test checks that both records convert directly through nlohmann::json.
struct Sender : nubrix_test::ScriptedClient {
  std::string initializeText(const NubrixInitializeOptions& options) {
    client.initialize(options);
    // Initialize is recorded before the AddServiceInfo registration that follows it, so index 0
    // holds the document call; at throws if nothing was recorded.
    return bridge->calls.at(0);
  }
  std::string uploadText(const NubrixUploadPayload& payload) {
    client.upload("t", payload, false);
    // The AddServiceInfo registration can be recorded before the upload, so the upload is read
    // from the end of the call list.
    return bridge->calls.back();
  }
};

// Only the filename is set, so every other member keeps its default; autodiscoverModelId therefore
// stays true and is written.
NubrixUploadPayloadFile fileNamed(const char* name) {
  NubrixUploadPayloadFile file;
  file.filename = name;
  return file;
}

TEST(InitializeOptions, WrittenCompactInKeyOrderWithUnsetAndEmptyLeftOut) {
  struct Case {
    const char* label;
    std::function<void(NubrixInitializeOptions&)> fill;
    const char* sent;
  };
  // The writer sorts keys alphabetically and skips options that are unset or hold empty text. A
  // switch that is set to false is still written, which is why "false switch" yields a document
  // and "nothing set" yields {}.
  const Case cases[] = {
      {"nothing set", [](NubrixInitializeOptions&) {}, "{}"},
      {"empty texts", [](NubrixInitializeOptions& o) { o.logFile = ""; o.logLevel = ""; }, "{}"},
      {"false switch", [](NubrixInitializeOptions& o) { o.debugMode = false; }, R"({"debugMode":false})"},
      {"external server as text",
       [](NubrixInitializeOptions& o) { o.externalServer = "https://server"; },
       R"({"externalServer":"https://server"})"},
      {"everything",
       [](NubrixInitializeOptions& o) {
         // The members are assigned in an order unlike the expected text, so the sorted output
         // shows that the writer orders keys rather than keeping assignment order.
         o.usRegion = true;
         o.serviceInfo = {{"pelorin-creo", "1.0.0"}, {"a", "2"}};
         o.logLevel = "debug";
         o.logFile = "sorvak-integration.log";
         // externalServer accepts an object as well as text, and the nested keys come out sorted
         // too.
         o.externalServer = nlohmann::json{{"ServerURL", "s"}, {"LoginURL", "l"}, {"ClientID", "c"}, {"Audience", "a"}};
         o.disableStdStreams = true;
         o.debugMode = true;
       },
       R"({"debugMode":true,"disableStdStreams":true,)"
       R"("externalServer":{"Audience":"a","ClientID":"c","LoginURL":"l","ServerURL":"s"},)"
       R"("logFile":"sorvak-integration.log","logLevel":"debug","serviceInfo":{"a":"2","pelorin-creo":"1.0.0"},)"
       R"("usRegion":true})"},
      {"non-ASCII stays UTF-8, quotes escaped",
       [](NubrixInitializeOptions& o) { o.logFile = "C:\\Temp\\\xc3\xa9t\xc3\xa9 \"x\".log"; },
       "{\"logFile\":\"C:\\\\Temp\\\\\xc3\xa9t\xc3\xa9 \\\"x\\\".log\"}"},
  };
  // Each case gets fresh options and a fresh Sender, so no recorded call carries over into the
  // next case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    NubrixInitializeOptions options;
    c.fill(options);
    Sender sender;
    // The document is placed raw inside Initialize("..."), with no second round of escaping; that
    // is why the quotes inside it appear unescaped in the expected string.
    EXPECT_EQ(sender.initializeText(options), std::string("Initialize(\"") + c.sent + "\")");
  }
}

TEST(InitializeOptions, TypedInitializeLogsBothStepsThenRegisters) {
  nubrix_test::ScriptedClient world;
  // With default options the client logs the typed call, then the raw call, and only then sends
  // Initialize, followed by the nubrix service registration.
  world.client.initialize(NubrixInitializeOptions{});
  EXPECT_THAT(world.bridge->calls,
              ::testing::ElementsAre("Initialize(\"{}\")", "AddServiceInfo(\"nubrix\", \"1.0.0\")"));
  EXPECT_THAT(world.logger->lines, ::testing::ElementsAre("debug: [nubrix] NubrixClient initialized (nubrix 1.0.0)",
                                                    "debug: [nubrix] Calling Initialize with typed options",
                                                    "debug: [nubrix] Calling Initialize"));
}

TEST(UploadPayload, WrittenCompactInKeyOrder) {
  struct Case {
    const char* label;
    std::function<void(NubrixUploadPayload&)> fill;
    const char* sent;
  };
  // An unset or empty upload_option becomes "individual" for zero or one file and "assembly" for
  // two, while any other text is kept. files is always written, even when it is empty. Workspace
  // ids become string keys sorted as text, so "-3" < "10" < "9".
  const Case cases[] = {
      {"empty", [](NubrixUploadPayload&) {}, R"({"files":[],"upload_option":"individual"})"},
      {"one file written with its default switch",
       [](NubrixUploadPayload& p) { p.files = {fileNamed("a.prt")}; },
       R"({"files":[{"autodiscover_model_id":true,"filename":"a.prt"}],"upload_option":"individual"})"},
      {"switch reset leaves it out",
       [](NubrixUploadPayload& p) {
         p.files = {fileNamed("a.prt")};
         // Resetting the optional removes the key entirely; a false value, as in "every member",
         // is written out instead.
         p.files[0].autodiscoverModelId.reset();
       },
       R"({"files":[{"filename":"a.prt"}],"upload_option":"individual"})"},
      {"two files make an assembly",
       [](NubrixUploadPayload& p) { p.files = {fileNamed("b.asm"), fileNamed("a.prt")}; },
       R"({"files":[{"autodiscover_model_id":true,"filename":"b.asm"},)"
       R"({"autodiscover_model_id":true,"filename":"a.prt"}],"upload_option":"assembly"})"},
      {"empty option falls back",
       [](NubrixUploadPayload& p) {
         // Empty text counts as unset, so the value is derived from the file count just as if the
         // option had never been assigned.
         p.uploadOption = "";
         p.files = {fileNamed("a.prt")};
       },
       R"({"files":[{"autodiscover_model_id":true,"filename":"a.prt"}],"upload_option":"individual"})"},
      {"set option wins", [](NubrixUploadPayload& p) { p.uploadOption = "custom"; },
       R"({"files":[],"upload_option":"custom"})"},
      {"workspace ids sort as texts and keep signs",
       [](NubrixUploadPayload& p) { p.workspaces = {{9, 1}, {10, 2}, {-3, -4}}; },
       R"({"files":[],"upload_option":"individual","workspaces":{"-3":-4,"10":2,"9":1}})"},
      {"empty optional texts left out",
       [](NubrixUploadPayload& p) {
         p.parentFile = "";
         p.sourceState = "";
         p.sourceRevisionId = "";
       },
       R"({"files":[],"upload_option":"individual"})"},
      {"every member",
       [](NubrixUploadPayload& p) {
         p.workspaces = {{7, 42}};
         p.securityAttributes = {{"level", {"a", "b"}}};
         p.parentFile = "top.asm";
         p.sourceState = "RELEASED";
         p.sourceRevisionName = "n";
         p.sourceRevisionTime = "2024-01-02T03:04:05.006Z";
         p.sourceRevisionUser = "u";
         p.sourceRevisionVersion = "A.3";
         p.sourceRevisionId = "r";
         NubrixUploadPayloadFile file;
         file.localFilePath = "/tmp/top.asm";
         file.filename = "top.asm";
         // A security attribute whose list is empty is still written, as [], rather than being
         // dropped like empty texts.
         file.securityAttributes = {{"x", {}}};
         file.sourceFilePath = "sp";
         file.sourceFileId = "sf";
         file.sourceRevisionId = "sr";
         file.sourceFolderId = "sd";
         file.sourceVersionId = "sv";
         file.autodiscoverModelId = false;
         p.files = {file};
       },
       R"({"files":[{"autodiscover_model_id":false,"filename":"top.asm","local_file_path":"/tmp/top.asm",)"
       R"("security_attributes":{"x":[]},"source_file_id":"sf","source_file_path":"sp","source_folder_id":"sd",)"
       R"("source_revision_id":"sr","source_version_id":"sv"}],"parent_file":"top.asm",)"
       R"("security_attributes":{"level":["a","b"]},"source_revision_id":"r","source_revision_name":"n",)"
       R"("source_revision_time":"2024-01-02T03:04:05.006Z","source_revision_user":"u",)"
       R"("source_revision_version":"A.3","source_state":"RELEASED","upload_option":"individual",)"
       R"("workspaces":{"7":42}})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    NubrixUploadPayload payload;
    c.fill(payload);
    Sender sender;
    // The false overwrite flag appears as 0, after the token "t" and the unescaped document.
    EXPECT_EQ(sender.uploadText(payload), std::string("Upload(\"t\", ") + c.sent + ", 0)");
  }
}

TEST(InvalidUtf8, SerialisationErrorReachesTheCallerUnchangedAndNothingIsSent) {
  const std::string broken = "C:\\models\\\xc3\x28.prt";
  Sender initializing;
  NubrixInitializeOptions options;
  options.logFile = broken;
  // Initialize serialises its options before calling the core, so the type_error escapes and the
  // recorded call list stays empty.
  EXPECT_THROW(initializing.client.initialize(options), nlohmann::json::type_error);
  EXPECT_THAT(initializing.bridge->calls, ::testing::IsEmpty());

  Sender uploading;
  NubrixUploadPayload payload;
  payload.files = {fileNamed("a.prt")};
  payload.files[0].localFilePath = broken;
  // The try/catch separates three outcomes: no throw at all, a NubrixException wrapper, and the
  // raw library error the test expects.
  try {
    uploading.client.upload("t", payload, false);
    ADD_FAILURE() << "nothing thrown";
  } catch (const nubrix::NubrixException&) {
    ADD_FAILURE() << "wrapped as a NubrixException";
  } catch (const nlohmann::json::type_error& failure) {
    // In nlohmann::json, type_error 316 is the error that dump raises for invalid UTF-8.
    EXPECT_EQ(failure.id, 316);
  }
  // Upload records its service registration before serialising, so that registration is the only
  // call; no Upload call was made.
  EXPECT_THAT(uploading.bridge->calls, ::testing::ElementsAre("AddServiceInfo(\"nubrix\", \"1.0.0\")"));
}

TEST(Writers, ConvertThroughTheJsonLibrary) {
  // The writers are found by the JSON library, so callers can embed the records in documents.
  NubrixUploadPayload payload;
  payload.files = {fileNamed("a.prt")};
  // The conversion finds the records' to_json writers by argument-dependent lookup, with no
  // explicit call.
  const nlohmann::json document = payload;
  EXPECT_EQ(document.at("files").at(0).at("filename"), "a.prt");
  EXPECT_EQ(document.at("upload_option"), "individual");
  const nlohmann::json options = NubrixInitializeOptions{};
  EXPECT_TRUE(options.is_object());
  // Default options convert to an empty object, which matches the "{}" sent by the "nothing set"
  // case.
  EXPECT_TRUE(options.empty());
}

}  // namespace
