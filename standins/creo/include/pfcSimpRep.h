// Simplified representations of a solid.
#pragma once

#include <creo_standin/Export.h>
#include <pfcObject.h>

XRC_HANDLE(pfcSimpRep)

enum pfcSimpRepType {
  pfcSIMPREP_MASTER = 0,
  pfcSIMPREP_GRAPHICS = 1,
  pfcSIMPREP_GEOMETRY = 2,
  pfcSIMPREP_USER_DEFINED = 3,
};

class CREO_API pfcSimpRep : public virtual pfcObject {
 public:
  XRC_CAST(pfcSimpRep)
  explicit pfcSimpRep(int type, std::string owner);
  // 0 is the master representation.
  int GetSimpRepType() const;

 private:
  // Held as a plain int; 0 equals pfcSIMPREP_MASTER, and the other enumerators number the
  // remaining representation kinds.
  int type_;
  std::string owner_;
};
