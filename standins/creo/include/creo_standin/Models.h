// Building the models of the simulated session: parts, assemblies, drawings and other kinds, on
// real files or not, from the local disk or a Windchill workspace, with family tables,
// components, parameters and the outcomes of their toolkit calls.
//
//   auto gear = creostandin::part("gear").saveIn(dir, 4);          // dir/gear.prt.4, GEAR.PRT
//   auto asm1 = creostandin::assembly("drive").saveIn(dir).addComponent(gear).addComponent(gear);
//   creostandin::setCurrentModel(asm1);
#pragma once

#include <creo_standin/Export.h>
#include <pfcFeature.h>
#include <pfcModel.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace creostandin {

// ---- Model files on disk --------------------------------------------------------------------

struct ModelFileOptions {
  // "a b c" for the UOBJ_ID line; empty: made from the file name.
  std::string uniqueId;
  // Header lines placed between the first line and the end marker instead of the usual ones
  // (VERS, HOST, ..., UOBJ_ID): for header variants. Each is written as given.
  std::optional<std::vector<std::string>> headerLines;
  // Leave out the "#-END_OF_UGC_HEADER" line.
  bool withoutEndMarker = false;
  // Exact file size in bytes (the content is padded or cut); default: header plus a short body.
  std::optional<std::uint64_t> sizeBytes;
  // Last-write time; default: now.
  std::optional<std::chrono::system_clock::time_point> lastWrite;
};

// Writes a model file with a Creo header ("#UGC:2 PART ...", "#- UOBJ_ID ...",
// "#-END_OF_UGC_HEADER"). `kind` is the word of the first line: PART, ASSEMBLY, DRAWING.
CREO_API void writeModelFile(const std::filesystem::path& path, const std::string& kind,
                             const ModelFileOptions& options = {});
// The file-system time of a system-clock time, exact to the millisecond.
CREO_API std::filesystem::file_time_type toFileTime(std::chrono::system_clock::time_point time);
// A UTC calendar time.
CREO_API std::chrono::system_clock::time_point utcTime(int year, int month, int day, int hour, int minute,
                                                       int second, int millisecond = 0);

// ---- Models ---------------------------------------------------------------------------------

// FailsAfterWriting: writes what Writes would, then throws pfcXToolkitGeneralError (a backup
// that fails half-way, e.g. on a full disk).
enum class BackupOutcome { Writes, WritesNothing, FailsAfterWriting };
enum class ExportOutcome { WritesFile, WritesNothing };
enum class Embedded { No, Yes, CallFails };

struct ComponentOptions {
  int status = pfcFEAT_ACTIVE;
  Embedded embedded = Embedded::No;
  bool nullDescriptor = false;
};

struct ParameterValue {
  enum class Kind { String, Integer, NoValue } kind = Kind::String;
  std::string text;
  int number = 0;
};
inline ParameterValue stringParam(std::string text) { return {ParameterValue::Kind::String, std::move(text), 0}; }
inline ParameterValue integerParam(int number) { return {ParameterValue::Kind::Integer, {}, number}; }
inline ParameterValue valuelessParam() { return {ParameterValue::Kind::NoValue, {}, 0}; }

// A model of the simulated session. Copies refer to the same model; setters return *this. Using
// a model made before the last resetWorld throws std::logic_error.
class CREO_API Model {
 public:
  Model() = default;

  // ---- Where it lives
  // Writes <dir>/<name>.<ext>.<version> (no suffix for version 0) and makes that path the origin.
  Model& saveIn(const std::filesystem::path& directory, int version = 1, const ModelFileOptions& file = {});
  // A workspace model: sets the origin (e.g. "wtws://srv/ws1/gear.prt") and stores a model file
  // in the workspace for CopyFileFromWS.
  Model& inWorkspace(const std::string& origin, const ModelFileOptions& file = {});
  Model& origin(const std::string& text);
  Model& loaded(bool inSession);      // default true: GetModelFromDescr and ListModels find it
  Model& retrievable(bool canRetrieve);  // default true: RetrieveModel loads it when not loaded

  // ---- What the toolkit reports
  Model& fileName(const std::string& text);
  Model& fullName(const std::string& text);
  Model& instanceName(const std::string& text);
  Model& versionStamp(const std::string& text);
  Model& revision(const std::string& text);
  Model& iteration(const std::string& text);  // GetVersion
  Model& modified(bool isModified);
  Model& simpRep(std::optional<int> type);  // none: no active representation
  Model& parameter(const std::string& name, const ParameterValue& value);

  // ---- Family tables
  Model& familyTable(int rows);          // a generic with this many rows (0: an empty table)
  Model& instanceOf(const Model& generic);  // GetImmediateGenericInfo and GetParent give the generic
  Model& nullDescriptor(bool none);       // GetDescr gives an empty handle
  Model& backupOutcome(BackupOutcome outcome, std::vector<std::string> extraFiles = {});

  // ---- Assemblies
  Model& addComponent(const Model& child, const ComponentOptions& options = {});
  Model& addNullFeature();
  Model& addOtherFeature();  // a feature that is not a component, listed among the components
  Model& nullFeatureList(bool none);

  // ---- Drawings
  Model& exportOutcome(ExportOutcome outcome);

  // ---- Windows
  // Opens a window showing the model; gives its id. The first window becomes the current one.
  int openWindow();

  // The model's toolkit object, and the name its calls are logged under (the file name).
  pfcModel_ptr handle() const;
  std::string objectName() const;
  int serial() const { return serial_; }
  // Handles on the model held outside the simulated session (0 once the plug-in released all).
  long outstandingHandles() const;
  // Throws std::logic_error for a model of an earlier world (before resetWorld).
  void checkCurrent() const;

 private:
  friend struct ModelFactory;
  Model(int serial, int generation) : serial_(serial), generation_(generation) {}
  int serial_ = 0;
  int generation_ = 0;
};

// New models, loaded in the session and not saved: file name "<NAME>.<EXT>", instance name
// "<NAME>", version stamp "1".
CREO_API Model part(const std::string& name);
CREO_API Model assembly(const std::string& name);
CREO_API Model drawing(const std::string& name);
CREO_API Model otherModel(const std::string& name, int type);  // a type other than 0-2
// An object the session reports as current that is not a model (the cast to wfcWModel throws).
CREO_API Model notAModel(const std::string& name);

CREO_API void setCurrentModel(const Model& model);
CREO_API void clearCurrentModel();

// ListModels gives an empty handle / gives an empty handle as its first element.
CREO_API void setListModelsNull(bool none);
CREO_API void addNullToModelList(bool add);

}  // namespace creostandin
