// xobject reference counting, xstring forms, the exception family.
#include <pfcExceptions.h>
#include <xobject.h>
#include <xstring.h>

#include <creo_standin/Calls.h>

#include "Text.h"

#include <cstdint>
#include <memory>
#include <string>

namespace {
// Counts every xobject built, copies included, less those destroyed, so zero means every object
// made has been destroyed.
std::atomic<long> liveCount{0};
}

namespace creostandin {
long liveObjects() {
  return liveCount.load();
}
}  // namespace creostandin

xobject::xobject() {
  ++liveCount;
}

// A copy is a new object whose reference count starts at zero; the count is not copied from the
// source.
xobject::xobject(const xobject&) {
  ++liveCount;
}

xobject::~xobject() {
  --liveCount;
}

// Relaxed ordering suffices here: whoever adds a reference already holds one, so nothing else
// needs ordering.
void xobject::xrc_addref() const noexcept {
  references_.fetch_add(1, std::memory_order_relaxed);
}

// fetch_sub returns the old count, so 1 means this was the last reference; acq_rel makes other
// holders' writes visible before the delete. An object that no handle ever held is never deleted
// here.
void xobject::xrc_release() const noexcept {
  if (references_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    delete this;
  }
}

long xobject::xrc_refcount() const noexcept {
  return references_.load();
}

void xrc_throw_bad_cast(const char* target, const std::type_info& actual) {
  throw xBadCast(std::string("cast to ") + target + " of " + actual.name());
}

// Throws the same exception type as an injected processor fault, with the handle's type name as
// where.
void xrc_throw_null_access(const char* type) {
  throw xprocessorfault{0xC0000005UL, type};
}

// A null pointer gives the null string, not an empty one.
xstring::xstring(const char* text) {
  if (text != nullptr) {
    form_ = Form::Narrow;
    narrow_ = text;
  }
}

xstring::xstring(const std::string& text) : form_(Form::Narrow), narrow_(text) {}

xstring::xstring(const wchar_t* text) {
  if (text != nullptr) {
    form_ = Form::Wide;
    wide_ = text;
  }
}

xstring::xstring(const std::wstring& text) : form_(Form::Wide), wide_(text) {}

// The null string counts as empty.
bool xstring::IsEmpty() const {
  switch (form_) {
    case Form::Narrow: return narrow_.empty();
    case Form::Wide: return wide_.empty();
    case Form::Null: break;
  }
  return true;
}

// A wide string gives null here even when it holds text; CastToCString converts it instead.
const char* xstring::GetNarrowForm() const {
  return form_ == Form::Narrow ? narrow_.c_str() : nullptr;
}

const char* xstring::CastToCString() const {
  switch (form_) {
    case Form::Narrow: return narrow_.c_str();
    // The converted text is cached in converted_. The pointer stays valid until the next
    // conversion of this string or until the string is destroyed.
    case Form::Wide:
      converted_ = creostandin::toUtf8(wide_);
      return converted_.c_str();
    case Form::Null: break;
  }
  return nullptr;
}

std::wstring xstring::ToWide() const {
  switch (form_) {
    case Form::Narrow: return creostandin::fromUtf8(narrow_);
    case Form::Wide: return wide_;
    case Form::Null: break;
  }
  return std::wstring();
}

// Null equals only null. Otherwise the UTF-8 forms are compared, so "a" equals L"a".
bool xstring::operator==(const xstring& other) const {
  if (IsNull() || other.IsNull()) {
    return IsNull() == other.IsNull();
  }
  const char* a = CastToCString();
  const char* b = other.CastToCString();
  return std::string(a) == std::string(b);
}

xstringsequence_ptr xstringsequence::create() {
  return xstringsequence_ptr(new xstringsequence());
}

void xstringsequence::append(const xstring& item) {
  items_.push_back(item);
}

// Replaces an existing element only; an index equal to the size throws rather than appending.
// Unlike handle sequences, these calls are not logged, so no fault can be injected into them.
void xstringsequence::set(xint index, const xstring& item) {
  if (index < 0 || static_cast<size_t>(index) >= items_.size()) {
    throw pfcXToolkitBadInputs("xstringsequence::set");
  }
  items_[static_cast<size_t>(index)] = item;
}

xstring xstringsequence::get(xint index) const {
  if (index < 0 || static_cast<size_t>(index) >= items_.size()) {
    throw pfcXToolkitBadInputs("xstringsequence::get");
  }
  return items_[static_cast<size_t>(index)];
}

xint xstringsequence::getarraysize() const {
  return static_cast<xint>(items_.size());
}

xthrowable::xthrowable(std::string method) : method_(std::move(method)) {}

xthrowable::~xthrowable() = default;

xstring xthrowable::GetXClassName() const {
  return "xthrowable";
}

xstring xthrowable::GetMethodName() const {
  return method_;
}

pfcXToolkitOther::pfcXToolkitOther(std::string className, std::string method)
    : pfcXToolkitError(std::move(method)), className_(std::move(className)) {}

// Keeps the class name given to xthrow_by_name, so an unknown name still reports itself.
xstring pfcXToolkitOther::GetXClassName() const {
  return className_;
}

#define THROW_IF_NAMED(Name)    \
  if (className == #Name) {     \
    throw Name(method);         \
  }

// Names are tried in the order below, and the first exact match is thrown; any other name throws
// pfcXToolkitOther carrying that name.
void xthrow_by_name(const std::string& className, const std::string& method) {
  THROW_IF_NAMED(pfcXToolkitError)
  THROW_IF_NAMED(pfcXToolkitInvalidFile)
  THROW_IF_NAMED(pfcXToolkitFound)
  THROW_IF_NAMED(pfcXToolkitMsgNotFound)
  THROW_IF_NAMED(pfcXToolkitNotFound)
  THROW_IF_NAMED(pfcXToolkitNoPermission)
  THROW_IF_NAMED(pfcXToolkitNotDisplayed)
  THROW_IF_NAMED(pfcXToolkitUnsupported)
  THROW_IF_NAMED(pfcXToolkitCantOpen)
  THROW_IF_NAMED(pfcXToolkitLineTooLong)
  THROW_IF_NAMED(pfcXToolkitInvalidDir)
  THROW_IF_NAMED(pfcXToolkitCantWrite)
  THROW_IF_NAMED(pfcXToolkitCantAccess)
  THROW_IF_NAMED(pfcXToolkitBadContext)
  THROW_IF_NAMED(pfcXToolkitGeneralError)
  THROW_IF_NAMED(pfcXToolkitBadInputs)
  THROW_IF_NAMED(xBadCast)
  THROW_IF_NAMED(uifcXNotFound)
  THROW_IF_NAMED(uifcXOperationFailed)
  throw pfcXToolkitOther(className, method);
}
