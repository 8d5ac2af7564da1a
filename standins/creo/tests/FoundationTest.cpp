#include <pfcExceptions.h>
#include <xobject.h>
#include <xstring.h>

#include <creo_standin/Calls.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class Shape : public virtual xobject {
 public:
  XRC_CAST(Shape)
};
class Circle : public Shape {
 public:
  XRC_CAST(Circle)
};
class Square : public Shape {};

TEST(Handles, ReleaseDeletesTheLastReference) {
  const long before = creostandin::liveObjects();
  {
    xrchandle<Shape> a(new Circle());
    xrchandle<Shape> b = a;
    EXPECT_EQ(a.get()->xrc_refcount(), 2);
    EXPECT_TRUE(a == b);
    EXPECT_EQ(creostandin::liveObjects(), before + 1);
  }
  EXPECT_EQ(creostandin::liveObjects(), before);
}

TEST(Handles, CheckedCastThrowsOnMismatchAndPassesEmpty) {
  xrchandle<Shape> circle(new Circle());
  EXPECT_TRUE(Circle::cast(circle));
  xrchandle<Shape> square(new Square());
  try {
    Circle::cast(square);
    FAIL() << "cast did not throw";
  } catch (const xthrowable& e) {
    EXPECT_STREQ(e.GetXClassName().CastToCString(), "xBadCast");
  }
  EXPECT_TRUE(Circle::cast(xrchandle<Shape>()).isnull());
}

TEST(Handles, NullDereferenceIsAProcessorFault) {
  xrchandle<Shape> empty;
  bool caughtOther = false;
  try {
    empty->xrc_refcount();
  } catch (const std::exception&) {
  } catch (const xthrowable&) {
  } catch (...) {
    caughtOther = true;
  }
  EXPECT_TRUE(caughtOther);
}

TEST(Exceptions, EveryKindReportsItsClassName) {
  for (const char* name : {"pfcXToolkitNotFound", "pfcXToolkitFound", "pfcXToolkitInvalidFile",
                           "pfcXToolkitMsgNotFound", "pfcXToolkitBadContext", "pfcXToolkitMadeUpKind"}) {
    try {
      xthrow_by_name(name, "test");
    } catch (const xthrowable& e) {
      EXPECT_STREQ(e.GetXClassName().CastToCString(), name);
    }
  }
  EXPECT_THROW(xthrow_by_name("pfcXToolkitNotFound", "x"), pfcXToolkitNotFound);
}

TEST(Strings, NarrowWideAndNull) {
  xstring null;
  EXPECT_TRUE(null.IsNull());
  EXPECT_EQ(null.CastToCString(), nullptr);
  xstring narrow("gear.prt");
  EXPECT_STREQ(narrow.GetNarrowForm(), "gear.prt");
  xstring wide(L"gr\u00fc\u00dfe");
  EXPECT_EQ(wide.GetNarrowForm(), nullptr);
  EXPECT_STREQ(wide.CastToCString(), "gr\xc3\xbc\xc3\x9f" "e");
}

TEST(Faults, NthCallOfAMethodThrowsTheNamedKind) {
  creostandin::clearFaults();
  creostandin::injectFault("pfcModel::GetRevision", creostandin::toolkitFault("pfcXToolkitCantOpen"),
                           creostandin::Trigger::Nth, 2);
  EXPECT_NO_THROW(CREO_STANDIN_CALL("pfcModel::GetRevision", "a.prt"));
  EXPECT_THROW(CREO_STANDIN_CALL("pfcModel::GetRevision", "a.prt"), pfcXToolkitCantOpen);
  EXPECT_NO_THROW(CREO_STANDIN_CALL("pfcModel::GetRevision", "a.prt"));
}

TEST(Faults, RuntimeAndProcessorFaults) {
  creostandin::clearFaults();
  creostandin::injectFault("pfcModel::GetVersion", creostandin::runtimeFault("boom"));
  EXPECT_THROW(CREO_STANDIN_CALL("pfcModel::GetVersion", ""), std::runtime_error);
  creostandin::injectFault("pfcModel::GetVersion", creostandin::processorFault(), creostandin::Trigger::Every);
  for (int i = 0; i < 2; ++i) {
    EXPECT_THROW(CREO_STANDIN_CALL("pfcModel::GetVersion", ""), xprocessorfault);
  }
  creostandin::clearFaults();
}

TEST(Faults, TortureFailsTheNumberedCall) {
  creostandin::clearFaults();
  creostandin::clearCallLog();
  creostandin::failCallNumber(3, creostandin::toolkitFault("pfcXToolkitNotFound"));
  CREO_STANDIN_CALL("a::b", "");
  CREO_STANDIN_CALL("a::c", "");
  EXPECT_THROW(CREO_STANDIN_CALL("a::d", ""), pfcXToolkitNotFound);
  EXPECT_EQ(creostandin::callCount(), 3u);
  EXPECT_EQ(creostandin::callLog().at(2).call, "a::d");
}

}  // namespace
