// Export instructions; the PDF export of drawings.
#pragma once

#include <creo_standin/Export.h>
#include <xobject.h>
#include <xsequence.h>
#include <xstring.h>

#include <string>

XRC_HANDLE(pfcArgValue)
XRC_HANDLE(pfcExportInstructions)
XRC_HANDLE(pfcPDFExportInstructions)
XRC_HANDLE(pfcPDFOption)
XRC_SEQUENCE(pfcPDFOptions, pfcPDFOption)

enum pfcArgValueType {
  // GetDiscr reports which of the three kinds an argument holds, and so which getter carries its
  // value.
  pfcARG_V_INTEGER = 0,
  pfcARG_V_BOOLEAN = 1,
  pfcARG_V_STRING = 2,
};

// The option kinds a PDF export can carry; a recorded export keeps each option's kind as
// ExportOptionRecord::type.
enum pfcPDFOptionType {
  pfcPDFOPT_FONT_STROKE = 0,
  pfcPDFOPT_COLOR_DEPTH = 1,
  pfcPDFOPT_HIDDENLINE_MODE = 2,
  pfcPDFOPT_SEARCHABLE_TEXT = 3,
  pfcPDFOPT_RASTER_DPI = 4,
  pfcPDFOPT_LAUNCH_VIEWER = 5,
};

enum pfcPDFFontStrokeMode {
  pfcPDF_STROKE_ALL_FONTS = 0,
  pfcPDF_USE_TRUE_TYPE_FONTS = 1,
};

enum pfcPDFColorDepth {
  pfcPDF_CD_COLOR = 0,
  pfcPDF_CD_GRAY = 1,
  pfcPDF_CD_MONO = 2,
};

// An integer, boolean or string argument.
class CREO_API pfcArgValue : public virtual xobject {
 public:
  XRC_CAST(pfcArgValue)
  static pfcArgValue_ptr CreateIntValue(xint value);
  static pfcArgValue_ptr CreateBoolValue(xbool value);
  static pfcArgValue_ptr CreateStringValue(const xstring& value);

  // The fields start as 0, false and empty text, so the getters not matching the discriminator
  // return these defaults.
  pfcArgValueType GetDiscr() const { return type_; }
  xint GetIntValue() const { return integer_; }
  xbool GetBoolValue() const { return boolean_; }
  xstring GetStringValue() const { return xstring(text_); }

 private:
  // Private, so values are made only through the Create functions and are always handled through
  // pfcArgValue_ptr.
  pfcArgValue() = default;
  pfcArgValueType type_ = pfcARG_V_INTEGER;
  xint integer_ = 0;
  xbool boolean_ = false;
  std::string text_;
};

class CREO_API pfcExportInstructions : public virtual xobject {
 public:
  XRC_CAST(pfcExportInstructions)
};

class CREO_API pfcPDFOption : public virtual xobject {
 public:
  XRC_CAST(pfcPDFOption)
  static pfcPDFOption_ptr Create();

  void SetOptionType(pfcPDFOptionType type);
  void SetOptionValue(const pfcArgValue_ptr& value);
  pfcPDFOptionType GetOptionType() const { return type_; }
  pfcArgValue_ptr GetOptionValue() const { return value_; }

 private:
  // An option starts as font stroke with an empty value handle until SetOptionType and
  // SetOptionValue are called.
  pfcPDFOption() = default;
  pfcPDFOptionType type_ = pfcPDFOPT_FONT_STROKE;
  pfcArgValue_ptr value_;
};

// Derived from pfcExportInstructions so it can be handed to pfcModel::Export, which tells PDF
// instructions apart from other kinds.
class CREO_API pfcPDFExportInstructions : public virtual pfcExportInstructions {
 public:
  XRC_CAST(pfcPDFExportInstructions)
  static pfcPDFExportInstructions_ptr Create();

  void SetFilePath(const xstring& path);
  void SetOptions(const pfcPDFOptions_ptr& options);
  void SetProfilePath(const xstring& path);
  xstring GetFilePath() const { return filePath_; }
  pfcPDFOptions_ptr GetOptions() const { return options_; }
  xstring GetProfilePath() const { return profilePath_; }

 private:
  // File path, options and profile path all start empty; Create is the only way to make
  // instructions.
  pfcPDFExportInstructions() = default;
  xstring filePath_;
  pfcPDFOptions_ptr options_;
  xstring profilePath_;
};
