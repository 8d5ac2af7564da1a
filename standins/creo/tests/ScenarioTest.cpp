// The JSON scenario loader builds the same world the C++ API does, and rejects mistakes loudly.
#include <creo_standin/Calls.h>
#include <creo_standin/Scenario.h>
#include <creo_standin/World.h>
#include <pfcComponentFeat.h>
#include <pfcGlobal.h>
#include <wfcAssembly.h>

#include <gtest/gtest.h>

#include "TempDir.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

using creotest::TempDir;

// Turns a null xstring into an empty string, because its CastToCString gives a null pointer.
std::string text(const xstring& value) {
  return value.IsNull() ? std::string() : value.CastToCString();
}

// In components, the string "null" becomes a null feature and the numeric status is read as an
// enum value; wheel lives in a workspace and is not loaded; the fault turns every GetVersion on
// WHEEL.PRT into a processor fault.
const char* const kScenario = R"({
  "displayDateCode": "M090",
  "modelDirectory": "models",
  "models": [
    {"id": "top", "type": "assembly", "name": "top", "saved": {"version": 2},
     "components": [{"model": "gear"}, {"model": "gear", "status": 5}, "null", {"model": "wheel", "embedded": "yes"}],
     "window": true},
    {"id": "gear", "name": "gear", "saved": {"version": 4, "uniqueId": "1 2 3", "sizeBytes": 5243,
                                              "lastWrite": "2024-03-05T14:07:00Z"}, "modified": true},
    {"id": "wheel", "name": "wheel", "workspace": {"origin": "wtws://plm/ws/wheel.prt"}, "revision": "B",
     "parameters": {"PTC_WM_LIFECYCLE_STATE": "INWORK"}, "loaded": false},
    {"id": "screw_m6", "name": "screw_m6", "instanceOf": "screw"},
    {"id": "screw", "name": "screw", "familyTable": 1}
  ],
  "currentModel": "top",
  "configOptions": {"save_instance_accelerator": "NONE"},
  "copyOutcomes": {"wtws://plm/ws/wheel.prt": "writesNothing"},
  "faults": [{"call": "pfcModel::GetVersion", "object": "WHEEL.PRT", "processorFault": true, "trigger": "every"}]
})";

TEST(Scenario, BuildsModelsRelationsOptionsAndFaults) {
  TempDir base;
  // Models are returned by id, and modelDirectory is resolved against the base directory.
  const auto models = creostandin::loadScenario(kScenario, base.path());
  wfcWSession_ptr session = wfcWSession::cast(pfcGetCurrentSessionWithCompatibility(pfcC4Compatible));
  EXPECT_EQ(text(session->GetDisplayDateCode()), "M090");
  EXPECT_TRUE(session->GetCurrentModel() == models.at("top").handle());
  // The saved version is the file suffix, and sizeBytes sets its exact size.
  EXPECT_EQ(std::filesystem::file_size(base.path() / "models" / "gear.prt.4"), 5243u);
  EXPECT_EQ(text(session->GetConfigOption("save_instance_accelerator")), "NONE");

  pfcFeatures_ptr features = wfcWAssembly::cast(models.at("top").handle())->ListFeaturesByType(true, pfcFEATTYPE_COMPONENT);
  ASSERT_EQ(features->getarraysize(), 4);
  // Status 5 reads back as pfcFEAT_SUPPRESSED, and the "null" entry is an empty handle.
  EXPECT_EQ(features->get(1)->GetStatus(), pfcFEAT_SUPPRESSED);
  EXPECT_TRUE(features->get(2).isnull());
  pfcModelDescriptor_ptr wheel = pfcComponentFeat::cast(features->get(3))->GetModelDescr();
  // wheel is not loaded, so its descriptor finds no model.
  EXPECT_TRUE(session->GetModelFromDescr(wheel).isnull());

  EXPECT_EQ(text(pfcFamilyMember::cast(models.at("screw_m6").handle())->GetImmediateGenericInfo()->GetFullName()), "SCREW");
  EXPECT_TRUE(session->GetModelWindow(models.at("top").handle()));

  TempDir staging;
  session->CopyFileFromWS("wtws://plm/ws/wheel.prt", staging.str());
  // The copy outcome from the scenario leaves the staging directory empty.
  EXPECT_TRUE(std::filesystem::is_empty(staging.path()));
  bool faulted = false;
  // A processor fault is neither an xthrowable nor a std::exception, so only the catch-all sets
  // the flag.
  try {
    models.at("wheel").handle()->GetVersion();
  } catch (const xthrowable&) {
  } catch (const std::exception&) {
  } catch (...) {
    faulted = true;
  }
  EXPECT_TRUE(faulted);
}

// A designer's folders: models in several of them, and other files lying beside the models.
TEST(Scenario, PlacesModelsInFoldersAndFilesBesideThem) {
  TempDir base;
  // saved.directory and file paths are resolved under modelDirectory, and the copy of the
  // accelerator lets the test read its content back.
  const auto models = creostandin::loadScenario(R"({
    "modelDirectory": "models",
    "models": [
      {"id": "screw", "name": "screw", "familyTable": 1, "saved": {"version": 2, "directory": "lib/fasteners"}},
      {"id": "m6", "name": "screw_m6", "instanceOf": "screw",
       "backup": "failsAfterWriting"}
    ],
    "files": [{"path": "lib/fasteners/SCREW_M6.xpr", "content": "accelerator"}, {"path": "notes.txt", "content": ""}]
  })", base.path());
  const auto folder = base.path() / "models" / "lib" / "fasteners";
  EXPECT_TRUE(std::filesystem::is_regular_file(folder / "screw.prt.2"));
  EXPECT_EQ(text(models.at("screw").handle()->GetOrigin()), (folder / "screw.prt.2").u8string());
  std::ifstream in(folder / "SCREW_M6.xpr");
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "accelerator");
  EXPECT_TRUE(std::filesystem::exists(base.path() / "models" / "notes.txt"));

  creostandin::setConfigOption("save_instance_accelerator", "ALWAYS");
  pfcModelDescriptor_ptr descriptor = models.at("m6").handle()->GetDescr();
  descriptor->SetPath(base.str());
  // With the option at ALWAYS, the backup set to fail after writing still leaves the accelerator
  // in the target before it throws.
  EXPECT_THROW(models.at("m6").handle()->Backup(descriptor), pfcXToolkitGeneralError);
  EXPECT_TRUE(std::filesystem::exists(base.path() / "SCREW_M6.xpr"));
  // Resetting keeps this scenario's models and options out of later tests.
  creostandin::resetWorld();
}

TEST(Scenario, MistakesNameTheirKey) {
  TempDir base;
  // Each bad document pairs with text its message must contain, given as a path such as
  // models[0].components[0].embedded; two models with the same name and no id collide, so a
  // model's id defaults to its name.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"sesion": "absent"})", "unknown key \"sesion\""},
      {R"({"models": [{"name": "a", "instanceOf": "b"}]})", "models[0].instanceOf: no model with id \"b\""},
      {R"({"models": [{"name": "a", "type": "sketch"}]})", "models[0].type"},
      {R"({"models": [{"name": "a", "components": [{"model": "a", "embedded": "maybe"}]}]})",
       "models[0].components[0].embedded"},
      {R"({"faults": [{"call": "pfcModel::GetType"}]})", "faults[0]"},
      {R"({"models": [{"name": "a"}, {"name": "a"}]})", "duplicate id"},
      {R"({"models": [{"name": "a", "backup": "sometimes"}]})", "models[0].backup"},
      {R"({"files": [{"path": "a.txt"}]})", "files[0]"},
      {"{", "document"},
  };
  for (const auto& c : cases) {
    try {
      creostandin::loadScenario(c.first, base.path());
      // ADD_FAILURE, unlike FAIL, does not return, so the remaining cases still run.
      ADD_FAILURE() << "accepted " << c.first;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.second), std::string::npos) << e.what();
    }
  }
  creostandin::resetWorld();
}

}  // namespace
