// Sequences of toolkit handles (pfcModels, pfcFeatures, pfcPDFOptions, ...): count, element
// access, creation and append. Elements may be null handles.
#pragma once

#include <creo_standin/Calls.h>
#include <pfcExceptions.h>
#include <xobject.h>

#include <string>
#include <vector>

template <class T, class Self>
class xhandlesequence : public virtual xobject {
 public:
  static xrchandle<Self> create() { return xrchandle<Self>(new Self()); }

  // Logged as "<Sequence>::getarraysize" and "<Sequence>::get", so faults can be injected.
  xint getarraysize() const {
    CREO_STANDIN_CALL(callName("::getarraysize").c_str(), std::string());
    return static_cast<xint>(items_.size());
  }
  xrchandle<T> get(xint index) const {
    CREO_STANDIN_CALL(callName("::get").c_str(), std::string());
    if (index < 0 || static_cast<size_t>(index) >= items_.size()) {
      throw pfcXToolkitBadInputs(callName("::get"));
    }
    return items_[static_cast<size_t>(index)];
  }
  void set(xint index, const xrchandle<T>& item) {
    if (index < 0 || static_cast<size_t>(index) >= items_.size()) {
      throw pfcXToolkitBadInputs(callName("::set"));
    }
    items_[static_cast<size_t>(index)] = item;
  }
  void append(const xrchandle<T>& item) { items_.push_back(item); }

 private:
  static std::string callName(const char* method) { return std::string(Self::kSequenceName) + method; }
  std::vector<xrchandle<T>> items_;
};

// Declares the sequence class `Name` of `T` handles, with Name_ptr and Name::cast.
#define XRC_SEQUENCE(Name, T)                                  \
  XRC_HANDLE(Name)                                             \
  class Name : public xhandlesequence<T, Name> {               \
   public:                                                     \
    XRC_CAST(Name)                                             \
    static constexpr const char* kSequenceName = #Name;        \
  };
