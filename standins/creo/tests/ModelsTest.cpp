// Models, the class graph, assemblies, family tables, Windchill, export, browser, faults.
#include <ProAsmcomp.h>
#include <pfcComponentFeat.h>
#include <pfcExport.h>
#include <pfcFamily.h>
#include <pfcSolid.h>
#include <wfcAssembly.h>

#include <creo_standin/Calls.h>

#if defined(_WIN32)
#include <windows.h>
#endif

#include "WorldFixture.h"

#include <functional>
#include <stdexcept>
#include <thread>

namespace {

using creotest::TempDir;
using creotest::TinyWorld;

// A null xstring becomes an empty std::string; its CastToCString gives a null pointer, which
// cannot build a std::string.
std::string text(const xstring& value) {
  return value.IsNull() ? std::string() : value.CastToCString();
}

// "toolkit:<kind>", "runtime", "fault" or "none": which handler row a call would reach.
std::string outcomeOf(const std::function<void()>& action) {
  // std::exception is tried before xthrowable and the catch-all last, so a processor fault, which
  // is neither, reports "fault"; "none" means the action returned.
  try {
    action();
  } catch (const std::exception&) {
    return "runtime";
  } catch (const xthrowable& e) {
    // Toolkit exceptions are told apart by class name, e.g. "toolkit:xBadCast" or
    // "toolkit:pfcXToolkitNotFound".
    return "toolkit:" + text(e.GetXClassName());
  } catch (...) {
    return "fault";
  }
  return "none";
}

// Milliseconds since 1970 of a file's last write. mingw's std::filesystem reads whole seconds
// only, so Windows asks the system.
long long lastWriteMilliseconds(const std::filesystem::path& path) {
#if defined(_WIN32)
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.wstring().c_str(), GetFileExInfoStandard, &data)) {
    // -1 on failure can never equal the expected millisecond value, so a missing file fails the
    // comparison.
    return -1;
  }
  // FILETIME splits its 64-bit count of 100-nanosecond ticks since 1601 into two 32-bit halves;
  // shifting and or-ing rebuilds it.
  const long long ticks = (static_cast<long long>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                          data.ftLastWriteTime.dwLowDateTime;
  // Subtracting the ticks between 1601 and 1970 and dividing by 10000 ticks per millisecond gives
  // milliseconds since 1970.
  return (ticks - 116444736000000000LL) / 10000;
#else
  const auto fileTime = std::filesystem::last_write_time(path);
  // Converting the system clock's epoch into file-clock time makes the difference milliseconds
  // since 1970 whatever epoch the file clock itself uses.
  const auto epoch = creostandin::toFileTime(std::chrono::system_clock::time_point());
  return std::chrono::duration_cast<std::chrono::milliseconds>(fileTime - epoch).count();
#endif
}

using Graph = TinyWorld;

TEST_F(Graph, CastsThePlugInMakesSucceedAndOthersThrow) {
  const pfcModel_ptr part = bolt.handle();
  const pfcModel_ptr assembly = drive.handle();
  const pfcModel_ptr sheetModel = sheet.handle();
  struct Case {
    const char* name;
    std::function<void()> cast;
    const char* outcome;
  };
  // Each row runs one cast through outcomeOf: parts and drawings reach wfcWModel, only an assembly
  // reaches wfcWAssembly, a drawing is not a pfcSolid, a notAModel object fails even the wfcWModel
  // cast, and an empty handle casts to an empty handle.
  const Case cases[] = {
      {"part to wfcWModel", [&] { wfcWModel::cast(part); }, "none"},
      {"part to pfcSolid", [&] { pfcSolid::cast(part); }, "none"},
      {"part to pfcFamilyMember", [&] { pfcFamilyMember::cast(part); }, "none"},
      {"part to pfcParameterOwner", [&] { pfcParameterOwner::cast(part); }, "none"},
      {"part to wfcWAssembly", [&] { wfcWAssembly::cast(part); }, "toolkit:xBadCast"},
      {"assembly to wfcWAssembly", [&] { wfcWAssembly::cast(assembly); }, "none"},
      {"assembly to pfcSolid", [&] { pfcSolid::cast(wfcWAssembly::cast(assembly)); }, "none"},
      {"drawing to wfcWModel", [&] { wfcWModel::cast(sheetModel); }, "none"},
      {"drawing to pfcSolid", [&] { pfcSolid::cast(sheetModel); }, "toolkit:xBadCast"},
      {"not a model to wfcWModel",
       [&] { wfcWModel::cast(creostandin::notAModel("sketch").handle()); }, "toolkit:xBadCast"},
      {"empty handle", [&] { EXPECT_TRUE(wfcWModel::cast(pfcModel_ptr()).isnull()); }, "none"},
  };
  for (const Case& c : cases) {
    // The row name is streamed with each check so a failing row can be identified.
    EXPECT_EQ(outcomeOf(c.cast), c.outcome) << c.name;
  }
}

TEST_F(Graph, ComponentFeaturesCastAndOtherFeaturesDoNot) {
  // The extra features make the component-type list five long: the added other feature sits at
  // index 3, where the component cast fails, and the null feature is an empty handle at index 4.
  drive.addOtherFeature().addNullFeature();
  pfcFeatures_ptr features = wfcWAssembly::cast(drive.handle())->ListFeaturesByType(true, pfcFEATTYPE_COMPONENT);
  ASSERT_EQ(features->getarraysize(), 5);
  EXPECT_TRUE(pfcComponentFeat::cast(features->get(0)));
  // A component feature also casts to pfcObject, which wfcGetHandleFromObject needs in the
  // assembly tests.
  EXPECT_TRUE(pfcObject::cast(features->get(0)));
  EXPECT_EQ(outcomeOf([&] { pfcComponentFeat::cast(features->get(3)); }), "toolkit:xBadCast");
  EXPECT_TRUE(features->get(4).isnull());
  // Asking for extrudes finds exactly one feature, so the type filter is applied to that type.
  EXPECT_EQ(wfcWAssembly::cast(drive.handle())->ListFeaturesByType(true, pfcFEATTYPE_EXTRUDE)->getarraysize(), 1);
}

using ModelsOnDisk = TinyWorld;

TEST_F(ModelsOnDisk, SavedModelsHaveCreoNamesHeadersSizesAndTimes) {
  const pfcModel_ptr model = bolt.handle();
  // The file name is upper case without the version suffix and the instance name drops the
  // extension, while the origin below is the versioned file on disk.
  EXPECT_EQ(text(model->GetFileName()), "BOLT.PRT");
  EXPECT_EQ(text(model->GetInstanceName()), "BOLT");
  EXPECT_EQ(model->GetType(), pfcMDL_PART);
  const std::filesystem::path origin = std::filesystem::u8path(text(model->GetOrigin()));
  EXPECT_EQ(origin, dir.path() / "bolt.prt.3");
  const std::string content = creotest::readFile(origin);
  // rfind with position 0 can only match at the start, so this checks that the file begins with
  // the header prefix.
  EXPECT_EQ(content.rfind("#UGC:2 PART ", 0), 0u);
  EXPECT_NE(content.find("#- UOBJ_ID "), std::string::npos);
  EXPECT_NE(content.find("\n#-END_OF_UGC_HEADER\n"), std::string::npos);

  // These options override what saveIn writes: the unique id in the header, the exact file size
  // and the last-write time.
  creostandin::ModelFileOptions file;
  file.uniqueId = "959268051 1126315824 1331665901";
  file.sizeBytes = 1572864;
  file.lastWrite = creostandin::utcTime(2024, 2, 1, 9, 5, 3, 7);
  const auto gear = creostandin::part("gear").saveIn(dir.path(), 4, file);
  const auto gearPath = dir.path() / "gear.prt.4";
  EXPECT_EQ(std::filesystem::file_size(gearPath), 1572864u);
  // Millisecond precision needs lastWriteMilliseconds, because std::filesystem on Windows gives
  // whole seconds only.
  EXPECT_EQ(lastWriteMilliseconds(gearPath), 1706778303007LL) << "2024-02-01T09:05:03.007Z";
  EXPECT_NE(creotest::readFile(gearPath).find("#- UOBJ_ID 959268051 1126315824 1331665901"), std::string::npos);
  EXPECT_EQ(text(gear.handle()->GetOrigin()), gearPath.u8string());
  // The temporary handles taken for gear are already released, while `model` above still holds one
  // handle to bolt.
  EXPECT_EQ(gear.outstandingHandles(), 0);
  EXPECT_EQ(bolt.outstandingHandles(), 1) << "the test still holds `model`";
}

TEST_F(ModelsOnDisk, HeaderVariantsAreWrittenAsGiven) {
  creostandin::ModelFileOptions file;
  // Header lines are written verbatim, lower case and tabs included, and withoutEndMarker leaves
  // out the end-of-header line.
  file.headerLines = std::vector<std::string>{"#- uobj_id 1 2 3", "\t#-\tUOBJ_ID\t4  5\t6"};
  file.withoutEndMarker = true;
  // writeModelFile writes to the exact path given, here without a version suffix.
  creostandin::writeModelFile(dir.path() / "variant.prt", "PART", file);
  const std::string content = creotest::readFile(dir.path() / "variant.prt");
  EXPECT_NE(content.find("\n#- uobj_id 1 2 3\n\t#-\tUOBJ_ID\t4  5\t6\n"), std::string::npos);
  EXPECT_EQ(content.find("END_OF_UGC_HEADER"), std::string::npos);
}

using Assemblies = TinyWorld;

TEST_F(Assemblies, ComponentsInOrderWithStatusesDescriptorsAndEmbedding) {
  // sub holds nut, so the list below must not reach into sub: only top's four components appear.
  const auto sub = creostandin::assembly("sub").saveIn(dir.path()).addComponent(nut);
  // Each component gets its own status and embedding; the fourth uses Embedded::CallFails and a
  // third option which, per the expected row, leave it with a null descriptor and a failing
  // embedded query.
  const auto top = creostandin::assembly("top")
                       .saveIn(dir.path())
                       .addComponent(bolt, {pfcFEAT_SUPPRESSED})
                       .addComponent(instance, {pfcFEAT_FAMILY_TABLE_SUPPRESSED})
                       .addComponent(sub, {pfcFEAT_INACTIVE, creostandin::Embedded::Yes})
                       .addComponent(bolt, {pfcFEAT_ACTIVE, creostandin::Embedded::CallFails, true});
  pfcFeatures_ptr features = wfcWAssembly::cast(top.handle())->ListFeaturesByType(true, pfcFEATTYPE_COMPONENT);
  ASSERT_EQ(features->getarraysize(), 4) << "only the assembly's own components";

  struct Expected {
    pfcFeatureStatus status;
    const char* fullName;
    ProError error;
    ProBoolean embedded;
  };
  // A family-table instance's full name carries its generic in angle brackets; a null descriptor
  // is compared as an empty name.
  const Expected expected[] = {
      {pfcFEAT_SUPPRESSED, "BOLT", PRO_TK_NO_ERROR, PRO_B_FALSE},
      {pfcFEAT_FAMILY_TABLE_SUPPRESSED, "SCREW_M6<SCREW>", PRO_TK_NO_ERROR, PRO_B_FALSE},
      {pfcFEAT_INACTIVE, "SUB", PRO_TK_NO_ERROR, PRO_B_TRUE},
      {pfcFEAT_ACTIVE, "", PRO_TK_GENERAL_ERROR, PRO_B_FALSE},
  };
  for (int i = 0; i < 4; ++i) {
    pfcComponentFeat_ptr component = pfcComponentFeat::cast(features->get(i));
    EXPECT_EQ(component->GetStatus(), expected[i].status) << i;
    pfcModelDescriptor_ptr descriptor = component->GetModelDescr();
    EXPECT_EQ(descriptor.isnull() ? std::string() : text(descriptor->GetFullName()), expected[i].fullName) << i;
    // Preset so the error row has a defined value to compare.
    ProBoolean embedded = PRO_B_FALSE;
    EXPECT_EQ(ProAsmcompIsEmbedded(wfcGetHandleFromObject(pfcObject::cast(component)), &embedded), expected[i].error) << i;
    EXPECT_EQ(embedded, expected[i].embedded) << i;
  }
}

TEST_F(Assemblies, ComponentsAreLoadedRetrievableOrMissing) {
  // nut stays retrievable but unloaded, while plate can be neither loaded nor retrieved.
  nut.loaded(false);
  plate.loaded(false).retrievable(false);
  wfcWSession_ptr s = session();
  pfcFeatures_ptr features = wfcWAssembly::cast(drive.handle())->ListFeaturesByType(true, pfcFEATTYPE_COMPONENT);
  auto descriptorAt = [&](int i) { return pfcComponentFeat::cast(features->get(i))->GetModelDescr(); };

  // Descriptor 0 finds loaded bolt; descriptor 1 finds nothing until RetrieveModel loads nut;
  // descriptor 2 finds nothing and its retrieval throws not-found.
  EXPECT_TRUE(s->GetModelFromDescr(descriptorAt(0)) == bolt.handle());
  EXPECT_TRUE(s->GetModelFromDescr(descriptorAt(1)).isnull());
  EXPECT_TRUE(s->RetrieveModel(descriptorAt(1)) == nut.handle());
  EXPECT_TRUE(s->GetModelFromDescr(descriptorAt(1)) == nut.handle()) << "retrieved models stay loaded";
  EXPECT_TRUE(s->GetModelFromDescr(descriptorAt(2)).isnull());
  EXPECT_EQ(outcomeOf([&] { s->RetrieveModel(descriptorAt(2)); }), "toolkit:pfcXToolkitNotFound");

  // plate must not be among the loaded models even after the failed retrieval.
  pfcModels_ptr loadedModels = s->ListModels();
  for (xint i = 0; i < loadedModels->getarraysize(); ++i) {
    EXPECT_FALSE(loadedModels->get(i) == plate.handle());
  }
}

using FamilyTables = TinyWorld;

TEST_F(FamilyTables, GenericsInstancesAndRows) {
  pfcFamilyMember_ptr member = pfcFamilyMember::cast(instance.handle());
  EXPECT_EQ(text(member->GetImmediateGenericInfo()->GetFullName()), "SCREW");
  EXPECT_TRUE(pfcSolid::cast(member->GetParent()) == generic.handle());
  // The generic lists two rows; bolt, outside any family table, returns null for rows and generic
  // info yet throws not-found for its parent.
  EXPECT_EQ(pfcFamilyMember::cast(generic.handle())->ListRows()->getarraysize(), 2);
  EXPECT_TRUE(pfcFamilyMember::cast(bolt.handle())->ListRows().isnull());
  EXPECT_TRUE(pfcFamilyMember::cast(bolt.handle())->GetImmediateGenericInfo().isnull());
  EXPECT_EQ(outcomeOf([&] { pfcFamilyMember::cast(bolt.handle())->GetParent(); }), "toolkit:pfcXToolkitNotFound");
}

TEST_F(FamilyTables, BackupWritesTheAcceleratorOnlyWhileTheOptionSaysAlways) {
  struct Case {
    std::optional<std::string> option;
    bool writesAccelerator;
  };
  // Only the exact upper-case value writes the accelerator. The unset case must come first because
  // the later cases leave the option set.
  const Case cases[] = {{std::nullopt, false}, {"NONE", false}, {"always", false}, {"ALWAYS", true}};
  for (const Case& c : cases) {
    if (c.option) {
      creostandin::setConfigOption("save_instance_accelerator", *c.option);
    }
    // A fresh directory each pass keeps an accelerator from an earlier pass from satisfying the
    // exists check.
    TempDir target;
    pfcModelDescriptor_ptr descriptor = instance.handle()->GetDescr();
    descriptor->SetPath(target.str());
    instance.handle()->Backup(descriptor);
    // The accelerator is named after the instance with the .xpr extension, and every backup is
    // recorded with its target directory.
    EXPECT_EQ(std::filesystem::exists(target.path() / "SCREW_M6.xpr"), c.writesAccelerator) << c.option.value_or("unset");
    EXPECT_EQ(creostandin::backups().back().directory, target.str());
  }
  TempDir target;
  pfcModelDescriptor_ptr descriptor = instance.handle()->GetDescr();
  // A target directory that does not exist makes the backup throw an invalid-directory error.
  descriptor->SetPath((target.path() / "missing").u8string());
  EXPECT_EQ(outcomeOf([&] { instance.handle()->Backup(descriptor); }), "toolkit:pfcXToolkitInvalidDir");
  // nullDescriptor(true) makes GetDescr return an empty handle.
  EXPECT_TRUE(instance.nullDescriptor(true).handle()->GetDescr().isnull());
}

// A backup that fails half-way has written its files before it throws.
TEST_F(FamilyTables, ABackupCanFailAfterWriting) {
  creostandin::setConfigOption("save_instance_accelerator", "ALWAYS");
  // The backup is set to throw after writing the accelerator and the listed file, which appear in
  // the record in that order.
  instance.backupOutcome(creostandin::BackupOutcome::FailsAfterWriting, {"screw.prt.2"});
  TempDir target;
  pfcModelDescriptor_ptr descriptor = instance.handle()->GetDescr();
  descriptor->SetPath(target.str());
  EXPECT_EQ(outcomeOf([&] { instance.handle()->Backup(descriptor); }), "toolkit:pfcXToolkitGeneralError");
  EXPECT_TRUE(std::filesystem::exists(target.path() / "SCREW_M6.xpr"));
  EXPECT_TRUE(std::filesystem::exists(target.path() / "screw.prt.2"));
  EXPECT_EQ(creostandin::backups().back().written, (std::vector<std::string>{"SCREW_M6.xpr", "screw.prt.2"}));
}

TEST_F(FamilyTables, ModelsOfAnEarlierWorldAreRejected) {
  // After resetWorld, models built for the earlier world throw std::logic_error on any use.
  creostandin::resetWorld();
  EXPECT_THROW(bolt.handle(), std::logic_error);
  EXPECT_THROW(bolt.modified(true), std::logic_error);
}

TEST_F(FamilyTables, ConfigOptionsReadUnsetAsEmptyAndRecordWrites) {
  wfcWSession_ptr s = session();
  // An unset option reads as an empty string, and setting it to "" reads back empty as well.
  EXPECT_EQ(text(s->GetConfigOption("save_instance_accelerator")), "");
  s->SetConfigOption("save_instance_accelerator", "ALWAYS");
  s->SetConfigOption("save_instance_accelerator", "");
  EXPECT_EQ(creostandin::configOption("save_instance_accelerator"), std::string());
  // Both writes are recorded in order, including the one that set an empty value.
  ASSERT_EQ(creostandin::configOptionHistory().size(), 2u);
  EXPECT_EQ(creostandin::configOptionHistory()[0].value, "ALWAYS");
  // The faulted third write throws and leaves the history at two entries, so a write that fails is
  // not recorded.
  creostandin::injectFault("pfcBaseSession::SetConfigOption", creostandin::toolkitFault("pfcXToolkitLineTooLong"));
  EXPECT_EQ(outcomeOf([&] { s->SetConfigOption("save_instance_accelerator", "ALWAYS"); }),
            "toolkit:pfcXToolkitLineTooLong");
  EXPECT_EQ(creostandin::configOptionHistory().size(), 2u);
}

using Windchill = TinyWorld;

TEST_F(Windchill, CopyFileFromWSWritesTheLocalNameOfTheOrigin) {
  // The text after the bar in the origin is not part of the file name, so the copy lands as
  // "wheel.prt".
  const auto wsPart = creostandin::part("wheel").inWorkspace("wtws://plm/ws1/wheel.prt|A.3").revision("A").iteration("3");
  wfcWSession_ptr s = session();
  TempDir staging;
  s->CopyFileFromWS("wtws://plm/ws1/wheel.prt|A.3", staging.str());
  const std::string copied = creotest::readFile(staging.path() / "wheel.prt");
  EXPECT_EQ(copied.rfind("#UGC:2 PART ", 0), 0u);
  // Copies are counted per origin.
  EXPECT_EQ(creostandin::workspaceCopyCount("wtws://plm/ws1/wheel.prt|A.3"), 1);
  EXPECT_EQ(text(wsPart.handle()->GetRevision()), "A");
  EXPECT_EQ(text(wsPart.handle()->GetVersion()), "3");

  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string origin;
    std::string directory;
    const char* outcome;
  };
  // Unknown origin and missing directory each have their own toolkit error; the third row injects
  // a fault limited to this origin for its next call only.
  const Case cases[] = {
      {"unknown origin", [] {}, "wtpub://plm/lib/none.prt", staging.str(), "toolkit:pfcXToolkitInvalidFile"},
      {"missing directory", [] {}, "wtws://plm/ws1/wheel.prt|A.3", (staging.path() / "no").u8string(),
       "toolkit:pfcXToolkitInvalidDir"},
      {"injected", [] {
         creostandin::injectFault("pfcBaseSession::CopyFileFromWS", creostandin::toolkitFault("pfcXToolkitCantAccess"),
                                  creostandin::Trigger::Next, 1, "wtws://plm/ws1/wheel.prt|A.3");
       }, "wtws://plm/ws1/wheel.prt|A.3", staging.str(), "toolkit:pfcXToolkitCantAccess"},
  };
  for (const Case& c : cases) {
    c.arrange();
    EXPECT_EQ(outcomeOf([&] { s->CopyFileFromWS(c.origin.c_str(), c.directory.c_str()); }), c.outcome) << c.name;
  }

  TempDir empty;
  // WritesNothing lets the call return normally while nothing reaches the directory.
  creostandin::setCopyOutcome("wtws://plm/ws1/wheel.prt|A.3", creostandin::CopyOutcome::WritesNothing);
  s->CopyFileFromWS("wtws://plm/ws1/wheel.prt|A.3", empty.str());
  EXPECT_TRUE(std::filesystem::is_empty(empty.path()));
}

TEST_F(Windchill, CopyKeepsTheWorkspaceFilesModificationTime) {
  creostandin::ModelFileOptions file;
  file.lastWrite = creostandin::utcTime(2023, 6, 7, 8, 9, 10, 11);
  creostandin::part("wheel").inWorkspace("wtws://plm/ws1/wheel.prt", file);
  TempDir staging;
  session()->CopyFileFromWS("wtws://plm/ws1/wheel.prt", staging.str());
  // Whole seconds: mingw's filesystem library reads no finer.
  EXPECT_EQ(std::chrono::floor<std::chrono::seconds>(std::filesystem::last_write_time(staging.path() / "wheel.prt")),
            std::chrono::floor<std::chrono::seconds>(creostandin::toFileTime(*file.lastWrite)));
}

TEST(WorkspaceNames, LocalNameOfAnOrigin) {
  // The local name is the text after the last slash and before any bar, e.g. "part.prt" from the
  // second origin; the third shows no slash is needed.
  EXPECT_EQ(creostandin::workspaceLocalName("wtws://server/ws/part.prt"), "part.prt");
  EXPECT_EQ(creostandin::workspaceLocalName("wtws://server/ws/part.prt|rev=A"), "part.prt");
  EXPECT_EQ(creostandin::workspaceLocalName("part.prt|x"), "part.prt");
}

using Parameters = TinyWorld;

TEST_F(Parameters, LifecycleStateReadsThroughTheBaseParameter) {
  bolt.parameter("PTC_WM_LIFECYCLE_STATE", creostandin::stringParam("RELEASED"));
  nut.parameter("PTC_WM_LIFECYCLE_STATE", creostandin::integerParam(3));
  plate.parameter("PTC_WM_LIFECYCLE_STATE", creostandin::valuelessParam());
  // Tells apart a missing parameter, a parameter without a value and a value that is not a string,
  // as bolt, nut, plate and drive show in turn.
  auto read = [](const creostandin::Model& model) -> std::string {
    pfcParameter_ptr parameter = pfcParameterOwner::cast(model.handle())->GetParam("PTC_WM_LIFECYCLE_STATE");
    if (parameter.isnull()) {
      return "<none>";
    }
    pfcParamValue_ptr value = parameter->GetValue();
    if (value.isnull()) {
      return "<no value>";
    }
    return value->GetParamValueType() == pfcPARAM_STRING ? text(value->GetStringValue()) : "<other type>";
  };
  EXPECT_EQ(read(bolt), "RELEASED");
  EXPECT_EQ(read(nut), "<other type>");
  EXPECT_EQ(read(plate), "<no value>");
  EXPECT_EQ(read(drive), "<none>");
}

using Export = TinyWorld;

TEST_F(Export, PdfExportWritesTheFileAndRecordsTheInstructions) {
  TempDir temp;
  pfcPDFExportInstructions_ptr instructions = pfcPDFExportInstructions::Create();
  instructions->SetFilePath(temp.str());
  pfcPDFOptions_ptr options = pfcPDFOptions::create();
  const std::pair<pfcPDFOptionType, pfcArgValue_ptr> wanted[] = {
      {pfcPDFOPT_FONT_STROKE, pfcArgValue::CreateIntValue(pfcPDF_STROKE_ALL_FONTS)},
      {pfcPDFOPT_COLOR_DEPTH, pfcArgValue::CreateIntValue(pfcPDF_CD_MONO)},
      {pfcPDFOPT_LAUNCH_VIEWER, pfcArgValue::CreateBoolValue(false)}};
  for (const auto& entry : wanted) {
    pfcPDFOption_ptr option = pfcPDFOption::Create();
    option->SetOptionType(entry.first);
    option->SetOptionValue(entry.second);
    options->append(option);
  }
  instructions->SetOptions(options);
  const std::string target = (temp.path() / "drive.pdf").u8string();
  // Export takes the base instruction type, so the PDF instructions are cast up.
  sheet.handle()->Export(target.c_str(), pfcExportInstructions::cast(instructions));

  // The written file must start with the PDF signature.
  EXPECT_EQ(creotest::readFile(temp.path() / "drive.pdf").rfind("%PDF-", 0), 0u);
  ASSERT_EQ(creostandin::exports().size(), 1u);
  const creostandin::ExportRecord record = creostandin::exports()[0];
  EXPECT_EQ(record.path, target);
  EXPECT_EQ(record.filePath, temp.str());
  EXPECT_FALSE(record.profilePathSet);
  ASSERT_EQ(record.options.size(), 3u);
  // Options are recorded in the order appended, their types as numeric enum values and their
  // values as a kind and a text, e.g. "integer=2" for the colour depth.
  EXPECT_EQ(record.options[0].type, 0);
  EXPECT_EQ(record.options[1].kind + "=" + record.options[1].value, "integer=2");
  EXPECT_EQ(record.options[2].type, 5);
  EXPECT_EQ(record.options[2].kind + "=" + record.options[2].value, "boolean=false");

  // Removing the first file makes the later exists check show that WritesNothing wrote nothing,
  // not the earlier output.
  std::filesystem::remove(target);
  sheet.exportOutcome(creostandin::ExportOutcome::WritesNothing);
  sheet.handle()->Export(target.c_str(), pfcExportInstructions::cast(instructions));
  EXPECT_FALSE(std::filesystem::exists(target));
  // bolt is a part and cannot be exported with PDF instructions, so the export is rejected as
  // unsupported.
  EXPECT_EQ(outcomeOf([&] { bolt.handle()->Export(target.c_str(), pfcExportInstructions::cast(instructions)); }),
            "toolkit:pfcXToolkitUnsupported");
}

using Browser = TinyWorld;

TEST_F(Browser, NavigationsAreRecordedPerWindowWithTheBrowserSize) {
  const int other = creostandin::addWindow();
  const int driveWindow = drive.openWindow();
  std::vector<std::string> heard;
  creostandin::setNavigationListener([&](const std::string& url) { heard.push_back(url); });

  wfcWSession_ptr s = session();
  // The window from addWindow is current; opening drive's window does not change that.
  EXPECT_EQ(s->GetCurrentWindow()->GetId(), other);
  pfcWindow_ptr window = s->GetModelWindow(drive.handle());
  ASSERT_FALSE(window.isnull());
  EXPECT_TRUE(s->GetModelWindow(bolt.handle()).isnull());
  // Only this explicit change is listed by currentWindowChanges.
  s->SetCurrentWindow(window);
  // The browser size is set before navigating and stored with the navigation.
  window->SetBrowserSize(50.0);
  window->SetURL("https://app.pelorin.example/signin?state=1");
  // drive's window is now current, so this second navigation is also recorded against driveWindow
  // and heard by the listener.
  s->GetCurrentWindow()->SetURL("https://app.pelorin.example/help");

  ASSERT_EQ(creostandin::navigations().size(), 2u);
  EXPECT_EQ(creostandin::navigations()[0].windowId, driveWindow);
  EXPECT_EQ(creostandin::navigations()[0].browserSize, 50.0);
  EXPECT_EQ(creostandin::navigations()[1].windowId, driveWindow);
  EXPECT_EQ(creostandin::currentWindowChanges(), std::vector<int>{driveWindow});
  EXPECT_EQ(heard.size(), 2u);
}

TEST_F(Browser, CurrentModelAndWindowCanBeAbsentOrNotAModel) {
  wfcWSession_ptr s = session();
  // By default there is neither a current model nor a current window.
  EXPECT_TRUE(s->GetCurrentModel().isnull());
  EXPECT_TRUE(s->GetCurrentWindow().isnull());
  // With a non-model as current model, GetCurrentModel still returns it and only the cast to
  // wfcWModel throws.
  creostandin::setCurrentModel(creostandin::notAModel("layout"));
  EXPECT_EQ(outcomeOf([&] { wfcWModel::cast(s->GetCurrentModel()); }), "toolkit:xBadCast");
  creostandin::setCurrentModel(drive);
  EXPECT_TRUE(wfcWModel::cast(s->GetCurrentModel()) == drive.handle());
}

using Faults = TinyWorld;

TEST_F(Faults, InjectedOnANamedOperationOfOneObject) {
  const pfcModel_ptr boltModel = bolt.handle();
  const pfcModel_ptr nutModel = nut.handle();
  struct Case {
    creostandin::Fault fault;
    const char* outcome;
  };
  // An unknown toolkit kind still throws under its own name; a runtime fault arrives as a
  // std::exception and a processor fault only through the catch-all.
  const Case cases[] = {{creostandin::toolkitFault("pfcXToolkitGeneralError"), "toolkit:pfcXToolkitGeneralError"},
                        {creostandin::toolkitFault("pfcXToolkitNeverHeardOf"), "toolkit:pfcXToolkitNeverHeardOf"},
                        {creostandin::runtimeFault("boom"), "runtime"},
                        {creostandin::processorFault(), "fault"}};
  for (const Case& c : cases) {
    // The object name restricts the fault to bolt, so nut's call does not use it up; Next with 1
    // fires on bolt's next call only, and each row arms it again.
    creostandin::injectFault("pfcModel::GetRevision", c.fault, creostandin::Trigger::Next, 1, "BOLT.PRT");
    EXPECT_EQ(outcomeOf([&] { nutModel->GetRevision(); }), "none");
    EXPECT_EQ(outcomeOf([&] { boltModel->GetRevision(); }), c.outcome);
    EXPECT_EQ(outcomeOf([&] { boltModel->GetRevision(); }), "none") << "next call only";
  }
}

TEST_F(Faults, StillFireAndCountWithRecordingOff) {
  creostandin::clearCallLog();
  // With recording off, calls are still counted and faults still fire, but nothing is logged until
  // recording is switched back on.
  creostandin::setCallRecording(false);
  const pfcModel_ptr model = drive.handle();
  creostandin::injectFault("pfcModel::GetOrigin", creostandin::toolkitFault("pfcXToolkitBadContext"));
  EXPECT_EQ(outcomeOf([&] { model->GetType(); }), "none");
  EXPECT_EQ(outcomeOf([&] { model->GetOrigin(); }), "toolkit:pfcXToolkitBadContext");
  EXPECT_EQ(creostandin::callCount(), 2u);
  EXPECT_TRUE(creostandin::callLog().empty());
  creostandin::setCallRecording(true);
  model->GetType();
  EXPECT_EQ(creostandin::callLog().size(), 1u);
}

TEST_F(Faults, InjectedByCallNumberAndRecordedWithTheThread) {
  // Calls from threads other than the one marked here are collected by offThreadCalls.
  creostandin::markUiThread();
  creostandin::clearCallLog();
  const pfcModel_ptr model = drive.handle();
  // Call 2 is GetOrigin, after GetType.
  creostandin::failCallNumber(2, creostandin::toolkitFault("pfcXToolkitBadContext"));
  EXPECT_EQ(outcomeOf([&] { model->GetType(); }), "none");
  EXPECT_EQ(outcomeOf([&] { model->GetOrigin(); }), "toolkit:pfcXToolkitBadContext");
  std::thread worker([&] { model->GetVersion(); });
  // Joined before reading the log so the worker's call is recorded.
  worker.join();
  const auto log = creostandin::callLog();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[1].call, "pfcModel::GetOrigin");
  EXPECT_EQ(log[1].object, "DRIVE.ASM");
  const auto off = creostandin::offThreadCalls();
  ASSERT_EQ(off.size(), 1u);
  EXPECT_EQ(off[0].call, "pfcModel::GetVersion");
}

}  // namespace
