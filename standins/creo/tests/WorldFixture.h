// A tiny Creo world: a part on disk, an assembly of three parts, a family table, a drawing.
#pragma once

#include <creo_standin/World.h>
#include <pfcGlobal.h>

#include <gtest/gtest.h>

#include "TempDir.h"

namespace creotest {

// Each test starts from a reset world holding these models saved into a directory of its own, and
// the handles are kept as fields for the test body to use.
class TinyWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    creostandin::resetWorld();
    bolt = creostandin::part("bolt").saveIn(dir.path(), 3);
    nut = creostandin::part("nut").saveIn(dir.path(), 1);
    plate = creostandin::part("plate").saveIn(dir.path(), 2);
    // Each addComponent returns the builder, so the three parts become components of the one
    // assembly in call order.
    drive = creostandin::assembly("drive").saveIn(dir.path(), 5).addComponent(bolt).addComponent(nut).addComponent(plate);
    generic = creostandin::part("screw").saveIn(dir.path()).familyTable(2);
    // The instance's origin is a path inside the fixture directory, named after the generic.
    instance = creostandin::part("screw_m6").instanceOf(generic).origin((dir.path() / "screw.prt.1").u8string());
    sheet = creostandin::drawing("drive").saveIn(dir.path(), 7);
  }
  // Resetting again on teardown keeps these models out of the next test, before TempDir removes
  // their files.
  void TearDown() override { creostandin::resetWorld(); }

  static wfcWSession_ptr session() {
    return wfcWSession::cast(pfcGetCurrentSessionWithCompatibility(pfcC4Compatible));
  }

  TempDir dir;
  creostandin::Model bolt, nut, plate, drive, generic, instance, sheet;
};

}  // namespace creotest
