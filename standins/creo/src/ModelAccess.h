// Runs a toolkit operation on a model: world lock, call record (and injected fault), then `body`.
#pragma once

#include <creo_standin/Calls.h>

#include "WorldState.h"

namespace creostandin::detail {

template <class Body>
auto onModel(const pfcModel& model, const char* call, Body body) {
  WorldLock lock(worldMutex());
  ModelData& data = Access::data(model);
  CREO_STANDIN_CALL(call, objectName(data));
  return body(data);
}

}  // namespace creostandin::detail
