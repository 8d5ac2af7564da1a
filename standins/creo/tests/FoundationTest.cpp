/*
 * Tests the foundation beneath the toolkit classes: reference-counted handles and their checked
 * casts, toolkit exceptions thrown by class name, null, narrow and wide strings, and the fault
 * injection and call numbering that every CREO_STANDIN_CALL goes through. Faults, the call log and
 * the call count are process-wide, so each fault test clears faults and, where numbers matter, the
 * call log before it starts. countLoopRoad replays a fixed sequence of calls to show that calls
 * marked or detected as repetitions get no number of their own, so a numbered fault hits the same
 * call however often a loop spins.
 */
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
  // Measured against the count before the block rather than zero, so objects alive elsewhere in
  // the process do not matter.
  const long before = creostandin::liveObjects();
  {
    xrchandle<Shape> a(new Circle());
    xrchandle<Shape> b = a;
    // Copying the handle shares the one Circle: two references, equal handles and one extra live
    // object; leaving the block drops both and deletes it.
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
  // An empty handle casts to an empty handle instead of throwing.
  EXPECT_TRUE(Circle::cast(xrchandle<Shape>()).isnull());
}

TEST(Handles, NullDereferenceIsAProcessorFault) {
  xrchandle<Shape> empty;
  bool caughtOther = false;
  try {
    // Dereferencing an empty handle raises something that is neither a std::exception nor an
    // xthrowable, so only the catch-all sets the flag.
    empty->xrc_refcount();
  } catch (const std::exception&) {
  } catch (const xthrowable&) {
  } catch (...) {
    caughtOther = true;
  }
  EXPECT_TRUE(caughtOther);
}

TEST(Exceptions, EveryKindReportsItsClassName) {
  // The last name is not a known kind, yet the thrown exception still reports exactly the name
  // given.
  for (const char* name : {"pfcXToolkitNotFound", "pfcXToolkitFound", "pfcXToolkitInvalidFile",
                           "pfcXToolkitMsgNotFound", "pfcXToolkitBadContext", "pfcXToolkitMadeUpKind"}) {
    try {
      xthrow_by_name(name, "test");
    } catch (const xthrowable& e) {
      EXPECT_STREQ(e.GetXClassName().CastToCString(), name);
    }
  }
  // A known kind is thrown as its own C++ type, so callers can catch it by type and not only by
  // name.
  EXPECT_THROW(xthrow_by_name("pfcXToolkitNotFound", "x"), pfcXToolkitNotFound);
}

TEST(Strings, NarrowWideAndNull) {
  xstring null;
  EXPECT_TRUE(null.IsNull());
  // A null string yields a null pointer here, which is why the text helpers in the other test
  // files check IsNull first.
  EXPECT_EQ(null.CastToCString(), nullptr);
  xstring narrow("gear.prt");
  EXPECT_STREQ(narrow.GetNarrowForm(), "gear.prt");
  xstring wide(L"gr\u00fc\u00dfe");
  // A wide string with non-ASCII characters has no narrow form, but CastToCString still converts
  // it to a multibyte byte string.
  EXPECT_EQ(wide.GetNarrowForm(), nullptr);
  EXPECT_STREQ(wide.CastToCString(), "gr\xc3\xbc\xc3\x9f" "e");
}

TEST(Faults, NthCallOfAMethodThrowsTheNamedKind) {
  creostandin::clearFaults();
  // Trigger::Nth with 2 fires on the second matching call only: the first and third calls below
  // pass.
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
  // With Trigger::Every the processor fault fires on each call, as the two passes check; clearing
  // afterwards keeps it out of later tests.
  creostandin::injectFault("pfcModel::GetVersion", creostandin::processorFault(), creostandin::Trigger::Every);
  for (int i = 0; i < 2; ++i) {
    EXPECT_THROW(CREO_STANDIN_CALL("pfcModel::GetVersion", ""), xprocessorfault);
  }
  creostandin::clearFaults();
}

TEST(Faults, TortureFailsTheNumberedCall) {
  creostandin::clearFaults();
  creostandin::clearCallLog();
  // Numbers count from clearCallLog: a::b is 1, a::c is 2 and a::d is 3 and throws; the failing
  // call is still counted and logged.
  creostandin::failCallNumber(3, creostandin::toolkitFault("pfcXToolkitNotFound"));
  CREO_STANDIN_CALL("a::b", "");
  CREO_STANDIN_CALL("a::c", "");
  EXPECT_THROW(CREO_STANDIN_CALL("a::d", ""), pfcXToolkitNotFound);
  EXPECT_EQ(creostandin::callCount(), 3u);
  EXPECT_EQ(creostandin::callLog().at(2).call, "a::d");
}

// A road with a busy loop, as the plug-in's progress dialogs run it: the count and the call the
// torture fails must not depend on how often the loop spins.
std::uint64_t countLoopRoad(int spins, std::vector<creostandin::CallRecord>* log = nullptr) {
  // Each road starts from an empty log so its count covers only this road.
  creostandin::clearCallLog();
  using creostandin::detail::enterCall;
  enterCall("uifcCreateDialog", "Progress");
  enterCall("uifcLabel::SetText", "Progress");
  enterCall("uifcActivateDialog", "Progress");  // first activation: counted
  enterCall("pfcModel::Export", "a.prt");
  for (int i = 0; i < spins; ++i) {
    enterCall("uifcLabelFind", "Progress");
    enterCall("uifcLabel::SetText", "Progress");
    // The true marks this re-activation as a repetition, since the first activation before the
    // loop was already counted.
    enterCall("uifcActivateDialog", "Progress", true);
  }
  // After the loop: the same refresh once more, then the end.
  enterCall("uifcLabelFind", "Progress");
  enterCall("uifcLabel::SetText", "Progress");
  enterCall("uifcDestroyDialog", "Progress");
  // The log is copied out here because the next road clears it.
  if (log != nullptr) {
    *log = creostandin::callLog();
  }
  return creostandin::callCount();
}

TEST(Faults, LoopRepetitionsAreNotCounted) {
  creostandin::clearFaults();
  std::vector<creostandin::CallRecord> log;
  // One spin is the reference; the asserts show the count is the same for 0, 2, 3 and 50 spins
  // while the log grows by three entries a spin, e.g. 7 entries for 0 spins and 157 for 50.
  const std::uint64_t once = countLoopRoad(1);
  for (int spins : {0, 2, 3, 50}) {
    EXPECT_EQ(countLoopRoad(spins, &log), once) << spins << " spins";
    EXPECT_EQ(log.size(), 7u + 3u * static_cast<unsigned>(spins)) << "the log keeps every call";
  }
  // 50 spins: the loop's own calls after the first spin are repetitions; the last counted call
  // is the destroy, numbered as in any other spin count.
  EXPECT_EQ(log.back().call, "uifcDestroyDialog");
  EXPECT_FALSE(log.back().repetition);
  EXPECT_EQ(log.back().sequence, once);
  EXPECT_TRUE(log.at(6).repetition) << "the loop's re-activation";
  EXPECT_TRUE(log.at(8).repetition) << "the second spin's refresh";
  // A repetition shares the sequence number of the call logged before it, so repeated refreshes
  // never move the numbering on.
  EXPECT_EQ(log.at(8).sequence, log.at(7).sequence);

  // The numbered fault hits the same counted call whatever the loop did; repetitions never fail.
  for (int spins : {0, 1, 7}) {
    creostandin::clearCallLog();
    // Failing number `once` targets the last counted call, the destroy; as repetitions take no
    // number it lands there for 0, 1 or 7 spins, and the throw leaves countLoopRoad only after the
    // destroy is logged.
    creostandin::failCallNumber(once, creostandin::toolkitFault("pfcXToolkitNotFound"));
    EXPECT_THROW(countLoopRoad(spins), pfcXToolkitNotFound) << spins << " spins";
    EXPECT_EQ(creostandin::callLog().back().call, "uifcDestroyDialog");
    creostandin::clearFaults();
  }
}

TEST(Faults, TheFaultListenerRunsBeforeTheNumberedFault) {
  creostandin::clearFaults();
  creostandin::clearCallLog();
  std::uint64_t seen = 0;
  // The listener reads the count when it runs; seen ends at 2, so it runs at the numbered call
  // after that call is counted and before the fault throws.
  creostandin::setFaultListener([&seen] { seen = creostandin::callCount(); });
  creostandin::failCallNumber(2, creostandin::runtimeFault("x"));
  CREO_STANDIN_CALL("a::b", "");
  EXPECT_THROW(CREO_STANDIN_CALL("a::c", ""), std::runtime_error);
  // Removed here because the lambda captures the local `seen` by reference and would outlive it.
  creostandin::setFaultListener(nullptr);
  EXPECT_EQ(seen, 2u);
}

}  // namespace
