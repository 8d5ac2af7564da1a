// A Creo world from a JSON scenario, for creo-host and tests: the same features as World.h and
// Models.h. Resets the world first. Keys (all optional; unknown keys are an error):
//
// {
//   "session": "present" | "absent" | "notExtended",      "displayDateCode": "M070",
//   "textDirectory": "text",  "hiddenResources": ["pelorin_msg.txt"],  "hiddenMessageKeys": [...],
//   "existingCommands": ["pelorinRibbonButton"],
//   "modelDirectory": "models",                            (where saved models are written)
//   "models": [ { "id": "bolt", "type": "part" | "assembly" | "drawing" | "other" | "notAModel",
//       "name": "bolt", "typeNumber": 5 (for "other"),
//       "saved": { "version": 3, "uniqueId": "1 2 3", "sizeBytes": 4096,
//                  "lastWrite": "2024-02-01T09:05:03.007Z", "headerLines": [...], "withoutEndMarker": false,
//                  "directory": "sub/folder" (under the model directory; default: the model directory) },
//       "workspace": { "origin": "wtws://plm/ws/bolt.prt", ...same file keys as "saved" },
//       "origin", "fileName", "fullName", "instanceName", "versionStamp", "revision", "iteration": texts,
//       "loaded", "retrievable", "modified", "nullDescriptor", "nullFeatureList": booleans,
//       "simpRep": 0 | null,  "familyTable": 2,  "instanceOf": "<model id>",
//       "parameters": { "PTC_WM_LIFECYCLE_STATE": "RELEASED" | {"integer": 3} | {"noValue": true} },
//       "backup": "writes" | "writesNothing" | "failsAfterWriting",  "backupExtraFiles": ["x.log"],
//       "export": "writesFile" | "writesNothing",
//       "components": [ { "model": "<id>", "status": 5, "embedded": "no" | "yes" | "callFails",
//                         "nullDescriptor": false } | "null" | "other" ],
//       "window": true } ],
//   "currentModel": "<model id>",  "extraWindows": 1,  "currentWindow": 2,
//   "listModelsNull": false,  "nullInModelList": false,
//   "returningPauseMs": 2,  (how long a returning dialog activation pauses; dialogs::setReturningPause)
//   "configOptions": { "save_instance_accelerator": "NONE" },
//   "workspaceFiles": [ { "origin": "wtws://...", "content": "..." } ],
//   "copyOutcomes": { "<origin>": "copies" | "writesNothing" },
//   "files": [ { "path": "SCREW_M6.xpr", "content": "..." } ],  (under the model directory)
//   "faults": [ { "call": "pfcModel::GetRevision", "object": "BOLT.PRT",
//                 "kind": "pfcXToolkitNotFound" | "runtimeError": "text" | "processorFault": true,
//                 "trigger": "next" | "nth" | "every", "n": 2 } ]
// }
//
// Relative paths are taken from `baseDirectory`.
#pragma once

#include <creo_standin/Export.h>
#include <creo_standin/Models.h>

#include <filesystem>
#include <map>
#include <string>

namespace creostandin {

// The models by id. Throws std::invalid_argument naming the offending key.
CREO_API std::map<std::string, Model> loadScenario(const std::string& jsonText,
                                                   const std::filesystem::path& baseDirectory);
CREO_API std::map<std::string, Model> loadScenarioFile(const std::filesystem::path& file);

}  // namespace creostandin
