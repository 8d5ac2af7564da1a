// Export instructions and their arguments.
#include <pfcExport.h>

#include <creo_standin/Calls.h>

// Each factory logs its call with an empty object name, then sets the discriminator and the
// matching field.
pfcArgValue_ptr pfcArgValue::CreateIntValue(xint value) {
  CREO_STANDIN_CALL("pfcArgValue::CreateIntValue", std::string());
  pfcArgValue_ptr result(new pfcArgValue());
  result->type_ = pfcARG_V_INTEGER;
  result->integer_ = value;
  return result;
}

pfcArgValue_ptr pfcArgValue::CreateBoolValue(xbool value) {
  CREO_STANDIN_CALL("pfcArgValue::CreateBoolValue", std::string());
  pfcArgValue_ptr result(new pfcArgValue());
  result->type_ = pfcARG_V_BOOLEAN;
  result->boolean_ = value;
  return result;
}

// A wide value is stored as UTF-8. The null string becomes empty text, so it cannot be told apart
// from an empty one afterwards.
pfcArgValue_ptr pfcArgValue::CreateStringValue(const xstring& value) {
  CREO_STANDIN_CALL("pfcArgValue::CreateStringValue", std::string());
  pfcArgValue_ptr result(new pfcArgValue());
  result->type_ = pfcARG_V_STRING;
  const char* text = value.CastToCString();
  result->text_ = text == nullptr ? std::string() : std::string(text);
  return result;
}

pfcPDFOption_ptr pfcPDFOption::Create() {
  CREO_STANDIN_CALL("pfcPDFOption::Create", std::string());
  return pfcPDFOption_ptr(new pfcPDFOption());
}

void pfcPDFOption::SetOptionType(pfcPDFOptionType type) {
  CREO_STANDIN_CALL("pfcPDFOption::SetOptionType", std::string());
  type_ = type;
}

void pfcPDFOption::SetOptionValue(const pfcArgValue_ptr& value) {
  CREO_STANDIN_CALL("pfcPDFOption::SetOptionValue", std::string());
  value_ = value;
}

pfcPDFExportInstructions_ptr pfcPDFExportInstructions::Create() {
  CREO_STANDIN_CALL("pfcPDFExportInstructions::Create", std::string());
  return pfcPDFExportInstructions_ptr(new pfcPDFExportInstructions());
}

// The path is only stored; Export records it beside the file name passed to Export itself.
void pfcPDFExportInstructions::SetFilePath(const xstring& path) {
  CREO_STANDIN_CALL("pfcPDFExportInstructions::SetFilePath", std::string());
  filePath_ = path;
}

// Keeps a handle to the caller's sequence, so elements appended after this call are still read by
// pfcModel::Export.
void pfcPDFExportInstructions::SetOptions(const pfcPDFOptions_ptr& options) {
  CREO_STANDIN_CALL("pfcPDFExportInstructions::SetOptions", std::string());
  options_ = options;
}

// The path is kept as given; a null path is what Export records as no profile set.
void pfcPDFExportInstructions::SetProfilePath(const xstring& path) {
  CREO_STANDIN_CALL("pfcPDFExportInstructions::SetProfilePath", std::string());
  profilePath_ = path;
}
