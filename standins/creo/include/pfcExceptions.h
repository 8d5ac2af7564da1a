// The toolkit's exception family. xthrowable is deliberately not a std::exception, so handlers
// for standard, toolkit and other exceptions are each reachable.
#pragma once

#include <creo_standin/Export.h>
#include <xstring.h>

#include <string>

class CREO_API xthrowable {
 public:
  explicit xthrowable(std::string method = std::string());
  xthrowable(const xthrowable&) = default;
  xthrowable& operator=(const xthrowable&) = default;
  virtual ~xthrowable();

  // The exact class name of the dynamic type, from the toolkit's own type information.
  virtual xstring GetXClassName() const;
  // The toolkit call that failed.
  xstring GetMethodName() const;

 private:
  std::string method_;
};

#define PFC_DECLARE_EXCEPTION(Name, Base)                         \
  class CREO_API Name : public Base {                             \
   public:                                                        \
    explicit Name(std::string method = std::string())             \
        : Base(std::move(method)) {}                              \
    xstring GetXClassName() const override { return #Name; }      \
  };

PFC_DECLARE_EXCEPTION(pfcXToolkitError, xthrowable)
PFC_DECLARE_EXCEPTION(pfcXToolkitInvalidFile, pfcXToolkitError)
PFC_DECLARE_EXCEPTION(pfcXToolkitFound, pfcXToolkitError)
PFC_DECLARE_EXCEPTION(pfcXToolkitMsgNotFound, pfcXToolkitError)
PFC_DECLARE_EXCEPTION(pfcXToolkitNotFound, pfcXToolkitError)
PFC_DECLARE_EXCEPTION(pfcXToolkitNoPermission, pfcXToolkitError)
PFC_DECLARE_EXCEPTION(pfcXToolkitNotDisplayed, pfcXToolkitError)
PFC_DECLARE_EXCEPTION(pfcXToolkitUnsupported, pfcXToolkitError)
PFC_DECLARE_EXCEPTION(pfcXToolkitCantOpen, pfcXToolkitError)
PFC_DECLARE_EXCEPTION(pfcXToolkitLineTooLong, pfcXToolkitError)
PFC_DECLARE_EXCEPTION(pfcXToolkitInvalidDir, pfcXToolkitError)
PFC_DECLARE_EXCEPTION(pfcXToolkitCantWrite, pfcXToolkitError)
PFC_DECLARE_EXCEPTION(pfcXToolkitCantAccess, pfcXToolkitError)
PFC_DECLARE_EXCEPTION(pfcXToolkitBadContext, pfcXToolkitError)
PFC_DECLARE_EXCEPTION(pfcXToolkitGeneralError, pfcXToolkitError)
PFC_DECLARE_EXCEPTION(pfcXToolkitBadInputs, pfcXToolkitError)

// A failed checked down-cast.
PFC_DECLARE_EXCEPTION(xBadCast, xthrowable)

// Dialog toolkit failures: a dialog or component that does not exist (or is of another kind),
// and a dialog operation that the toolkit refused.
PFC_DECLARE_EXCEPTION(uifcXNotFound, xthrowable)
PFC_DECLARE_EXCEPTION(uifcXOperationFailed, xthrowable)

// Any other kind, by name (what fault injection throws for a name not declared above).
class CREO_API pfcXToolkitOther : public pfcXToolkitError {
 public:
  pfcXToolkitOther(std::string className, std::string method);
  xstring GetXClassName() const override;

 private:
  std::string className_;
};

// Throws the toolkit exception whose class name is `className`.
[[noreturn]] CREO_API void xthrow_by_name(const std::string& className, const std::string& method);

