#include "CreoModelQueries.h"

#include "core/Logging.h"
#include "core/ToolkitText.h"

#include <pfcExceptions.h>

namespace {

using ModelText = xstring (pfcModel::*)() const;

// One guarded read; `name` is the query's name in the log lines ("GetRevision").
CreoQueryResult guardedQuery(const wfcWModel_ptr& model, ModelText query, const char* name) {
  if (!model) {
    return {CreoQueryStatus::Empty, std::string(), std::string()};
  }
  const std::string prefix = std::string("CreoModelQueries: ") + name + "() ";
  std::string text;
  try {
    text = toStdString(((*model).*query)());
  } catch (const xthrowable& error) {
    std::string kind = toolkitErrorText(error);
    logWarning(prefix, "threw toolkit exception: ", kind);
    return {CreoQueryStatus::ToolkitError, std::string(), std::move(kind)};
  } catch (...) {
    // A processor-level fault inside Creo arrives here too; the model was most likely never
    // checked in.
    logWarning(prefix,
               "raised a structured exception while querying Creo. The model may not have been checked in to "
               "Windchill.");
    return {CreoQueryStatus::UnexpectedError, std::string(), std::string()};
  }
  if (text.empty()) {
    return {CreoQueryStatus::Empty, std::string(), std::string()};
  }
  logDebug(prefix, "returned: ", text);
  return {CreoQueryStatus::Value, std::move(text), std::string()};
}

}  // namespace

namespace CreoModelQueries {

CreoQueryResult GetRevision(const wfcWModel_ptr& model) {
  return guardedQuery(model, &pfcModel::GetRevision, "GetRevision");
}

CreoQueryResult GetVersion(const wfcWModel_ptr& model) {
  return guardedQuery(model, &pfcModel::GetVersion, "GetVersion");
}

}  // namespace CreoModelQueries
