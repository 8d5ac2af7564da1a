// Toolkit strings: a narrow (UTF-8) or wide form, or null.
#pragma once

#include <creo_standin/Export.h>
#include <xobject.h>

#include <string>
#include <vector>

class CREO_API xstring {
 public:
  xstring() = default;  // the null string
  xstring(const char* text);
  xstring(const std::string& text);
  xstring(const wchar_t* text);
  xstring(const std::wstring& text);

  bool IsNull() const { return form_ == Form::Null; }
  bool IsEmpty() const;
  // The narrow form the string was made with, or null when it holds none.
  const char* GetNarrowForm() const;
  // The narrow (UTF-8) form, converted from the wide form when needed; null for a null string.
  const char* CastToCString() const;
  std::wstring ToWide() const;

  bool operator==(const xstring& other) const;
  bool operator!=(const xstring& other) const { return !(*this == other); }

 private:
  enum class Form { Null, Narrow, Wide };
  Form form_ = Form::Null;
  std::string narrow_;
  std::wstring wide_;
  mutable std::string converted_;
};

XRC_HANDLE(xstringsequence)

class CREO_API xstringsequence : public virtual xobject {
 public:
  static xstringsequence_ptr create();
  XRC_CAST(xstringsequence)

  void append(const xstring& item);
  void set(xint index, const xstring& item);
  xstring get(xint index) const;
  xint getarraysize() const;

 private:
  std::vector<xstring> items_;
};
