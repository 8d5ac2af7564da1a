// Windchill origins, workspace copies and the names of staged files.
#include "ModelTestSupport.h"

#include "model/StagingNames.h"
#include "model/WindchillUtils.h"

#include <creo_standin/Models.h>

namespace fs = std::filesystem;
using namespace WindchillUtils;

namespace {

class Windchill : public modeltest::ModelTest {};
using GenericLookupIndex = Windchill;

TEST(WindchillNames, TextRules) {
  EXPECT_TRUE(isWindchillOrigin("wtws://srv/ws/part.prt"));
  EXPECT_TRUE(isWindchillOrigin("wtpub://srv/lib/part.prt"));
  // The scheme check is case-sensitive, so upper-case schemes fail. A local Windows path and empty
  // text are not Windchill origins either.
  for (const char* other : {"WTWS://srv/ws/part.prt", "WTPUB://srv/part.prt", "C:\\models\\part.prt", ""}) {
    EXPECT_FALSE(isWindchillOrigin(other)) << other;
  }

  EXPECT_EQ(localFileNameFromOrigin("wtws://server/ws/part.prt"), "part.prt");
  // Expected names: a third '|'-separated field wins and its last '/' element is taken, so "x/y"
  // gives "y". With a single '|' the path before it gives the name, and text without '/' is its
  // own name.
  EXPECT_EQ(localFileNameFromOrigin("wtws://server/ws/part.prt|A.3|x/y"), "y");
  EXPECT_EQ(localFileNameFromOrigin("wtws://server/ws/part.prt|A.3"), "part.prt");
  EXPECT_EQ(localFileNameFromOrigin("part.prt|rev"), "part.prt");
  EXPECT_EQ(localFileNameFromOrigin("part.prt"), "part.prt");

  // The scope key is the origin, ':' and the revision. With an empty revision the origin alone is
  // the key.
  EXPECT_EQ(makeStagingScopeKey("wtws://s/ws/a.prt", "3"), "wtws://s/ws/a.prt:3");
  EXPECT_EQ(makeStagingScopeKey("wtws://s/ws/a.prt", ""), "wtws://s/ws/a.prt");

  // Fixed decimal texts pin the hash down; a different hash would rename every staged file.
  EXPECT_EQ(pathHashText(""), "14695981039346656037");
  EXPECT_EQ(pathHashText("a"), "12638187200555641996");  // 0xaf63dc4c8601ec8c
  const fs::path d = fs::path("stage");
  // The key's hash goes before the last extension: "inst.xpr" with key "K" becomes
  // "inst_<hash>.xpr". A name without an extension gets the suffix at its end, and an empty key
  // still adds its hash.
  EXPECT_EQ(hashedStagingPath(d, "K", "inst.xpr"), d / ("inst_" + pathHashText("K") + ".xpr"));
  EXPECT_EQ(hashedStagingPath(d, "K", "README"), d / ("README_" + pathHashText("K")));
  EXPECT_EQ(hashedStagingPath(d, "", "g.prt"), d / "g_14695981039346656037.prt");

  struct Generic {
    const char* instance;
    const char* generic;
  };
  // Only a complete, non-empty '<...>' pair yields a generic, which takes the instance's extension
  // ("inst<generic>.prt" gives "generic.prt"). An empty pair, an unclosed pair or no pair gives
  // empty text.
  for (const Generic& c : {Generic{"inst<generic>.prt", "generic.prt"}, Generic{"inst<>.prt", ""},
                           Generic{"inst<generic.prt", ""}, Generic{"inst<", ""}, Generic{"inst.prt", ""}}) {
    EXPECT_EQ(genericFileNameFromInstance(c.instance), c.generic) << c.instance;
  }
  // Names are lowered, and ".xpr" and ".xas" map to ".prt" and ".asm". Other extensions and names
  // without one are only lowered.
  EXPECT_EQ(modelFileNameForAccelerator("Inst.XPR"), "inst.prt");
  EXPECT_EQ(modelFileNameForAccelerator("a.xas"), "a.asm");
  EXPECT_EQ(modelFileNameForAccelerator("a.prt"), "a.prt");
  EXPECT_EQ(modelFileNameForAccelerator("AB"), "ab");
  // Lowers the name and drops a trailing numeric version such as ".7".
  EXPECT_EQ(normalizedFileName("Generic.PRT.7"), "generic.prt");
  EXPECT_EQ(normalizedFileName("generic.prt"), "generic.prt");
  // The prefix runs up to and including the last '/'. Without a '/' the whole text comes back.
  EXPECT_EQ(originDirectoryPrefix("wtws://s/ws/a.prt"), "wtws://s/ws/");
  EXPECT_EQ(originDirectoryPrefix("a.prt"), "a.prt");
}

TEST(StagingNames, OnlyOnePlainPathElementNamesAStagedFile) {
  // Accepted: a single element, including one with non-ASCII UTF-8 bytes, angle brackets or a
  // leading dot.
  for (const char* plain : {"bolt.prt", "Lagerbock-\xC3\x98" "20.prt", "inst<gen>.prt", ".hidden"}) {
    EXPECT_TRUE(isPlainPathElement(plain)) << plain;
  }
  // Refused: empty text, dot elements, either kind of separator, a drive prefix with or without a
  // name, and rooted or UNC text.
  for (const char* unsafe : {"", ".", "..", "../bolt.prt", "a/b.prt", "a\\b.prt", "C:bolt.prt", "C:", "/bolt.prt",
                             "\\\\server\\share"}) {
    EXPECT_FALSE(isPlainPathElement(unsafe)) << unsafe;
    // For every refused name stagingPathFor gives no path at all, never one that leaves the
    // staging folder.
    EXPECT_FALSE(stagingPathFor("stage", unsafe)) << unsafe;
  }
  EXPECT_EQ(stagingPathFor("stage", "bolt.prt"), fs::path("stage") / "bolt.prt");
}

// The origin carries a revision field after '|', and the model file name is given in upper case.
TEST_F(Windchill, LocalCopyIsMadeOnceAndThenReused) {
  const std::string origin = "wtws://plm/ws1/wheel.prt|A.3";
  creostandin::part("wheel").inWorkspace(origin);
  const auto first = ensureLocalCopy(session(), origin, "WHEEL.PRT", folder());
  ASSERT_TRUE(first);
  // The copy is named from the origin in lower case, not from the upper-case model file name
  // passed in.
  EXPECT_EQ(*first, folder() / "wheel.prt");
  EXPECT_TRUE(logged("INFO", "WindchillUtils: copying Windchill model from workspace. file=WHEEL.PRT, origin=" +
                                 origin + ", dest=" + pathToUtf8(folder())));
  EXPECT_TRUE(logged("DEBUG", "WindchillUtils: resolved local filename from origin: WHEEL.PRT -> wheel.prt"));
  const auto second = ensureLocalCopy(session(), origin, "WHEEL.PRT", folder());
  EXPECT_EQ(second, first);
  // Two calls, one toolkit copy: the second call finds the file already there and returns the same
  // path.
  EXPECT_EQ(creostandin::workspaceCopyCount(origin), 1);
  EXPECT_TRUE(logged("DEBUG", "WindchillUtils: model already present locally, reusing: " + pathToUtf8(*first)));
}

TEST_F(Windchill, SomethingOtherThanAFileInTheWayIsNotTakenForACopy) {
  const std::string origin = "wtws://plm/ws1/wheel.prt";
  creostandin::part("wheel").inWorkspace(origin);
  // A directory holding the staged name blocks the call. It gives nothing and logs an ERROR rather
  // than copying into the directory.
  fs::create_directories(folder() / "wheel.prt");
  EXPECT_FALSE(ensureLocalCopy(session(), origin, "WHEEL.PRT", folder()));
  EXPECT_EQ(creostandin::workspaceCopyCount(origin), 0) << "a directory is neither reused nor copied into";
  EXPECT_TRUE(loggedStartingWith("ERROR", "WindchillUtils: something other than a staged file is in the way"));
}

TEST_F(Windchill, ALinkToAFileElsewhereIsNotTakenForACopy) {
  const std::string origin = "wtws://plm/ws1/wheel.prt";
  creostandin::part("wheel").inWorkspace(origin);
  // The link target lies outside the staging folder; every refused call must leave its content
  // unchanged.
  coretest::ScratchDirectory elsewhere("elsewhere");
  const fs::path secret = elsewhere.path() / "secret.prt";
  coretest::writeTextFile(secret, "not for upload");
  std::error_code error;
  fs::create_symlink(secret, folder() / "wheel.prt", error);
  // Where symbolic links cannot be created, the test is skipped rather than failed.
  if (error) {
    GTEST_SKIP() << "no symbolic links here: " << error.message();
  }
  EXPECT_FALSE(ensureLocalCopy(session(), origin, "WHEEL.PRT", folder())) << "neither reused nor copied through";
  EXPECT_EQ(creostandin::workspaceCopyCount(origin), 0);
  EXPECT_EQ(coretest::readTextFile(secret), "not for upload");
  // stageToExplicitPath refuses in the same way when its exact target path is a link.
  const fs::path target = folder() / "_ft_generics" / "gen_1.prt";
  fs::create_directories(target.parent_path());
  fs::create_symlink(secret, target);
  EXPECT_FALSE(stageToExplicitPath(session(), origin, "WHEEL.PRT", target));
  EXPECT_EQ(coretest::readTextFile(secret), "not for upload");
  // Nor a link to a file beside it in the same folder: only a file itself is a copy made earlier.
  const fs::path beside = folder() / "other.prt";
  coretest::writeTextFile(beside, "another model");
  // The earlier link is removed first so that the new link can take the staged name.
  fs::remove(folder() / "wheel.prt");
  fs::create_symlink(beside, folder() / "wheel.prt");
  EXPECT_FALSE(ensureLocalCopy(session(), origin, "WHEEL.PRT", folder()));
  EXPECT_EQ(creostandin::workspaceCopyCount(origin), 0);
  EXPECT_EQ(coretest::readTextFile(beside), "another model");
}

TEST_F(Windchill, CopyFailuresAreLoggedByKindAndGiveNothing) {
  const std::string origin = "wtws://plm/ws1/wheel.prt";
  creostandin::part("wheel").inWorkspace(origin);
  const std::string dest = pathToUtf8(folder());
  // Each case holds a label, the call to run and the exact log line that call must produce.
  struct Case {
    const char* name;
    std::function<std::optional<fs::path>()> act;
    std::string line;
  };
  const Case cases[] = {
      {"no session", [&] { return copyFromWorkspace(wfcWSession_ptr(), origin, "WHEEL.PRT", folder()); },
       "ERROR WindchillUtils: session pointer is null; cannot copy Windchill model."},
      {"empty origin", [&] { return copyFromWorkspace(session(), "", "WHEEL.PRT", folder()); },
       "ERROR WindchillUtils: wsOrigin or modelFileName is empty; cannot copy Windchill model."},
      {"empty name", [&] { return copyFromWorkspace(session(), origin, "", folder()); },
       "ERROR WindchillUtils: wsOrigin or modelFileName is empty; cannot copy Windchill model."},
      {"unknown origin", [&] { return copyFromWorkspace(session(), "wtws://plm/ws1/none.prt", "NONE.PRT", folder()); },
       "ERROR WindchillUtils: CopyFileFromWS failed because the source file is missing or invalid. "
       "origin=wtws://plm/ws1/none.prt, model=NONE.PRT"},
      {"missing directory", [&] { return copyFromWorkspace(session(), origin, "WHEEL.PRT", folder() / "no"); },
       "ERROR WindchillUtils: CopyFileFromWS failed because the destination directory does not exist. dest=" +
           pathToUtf8(folder() / "no") + ", model=WHEEL.PRT"},
      {"no access",
       [&] {
         creostandin::injectFault("pfcBaseSession::CopyFileFromWS", creostandin::toolkitFault("pfcXToolkitCantAccess"));
         return copyFromWorkspace(session(), origin, "WHEEL.PRT", folder());
       },
       "ERROR WindchillUtils: CopyFileFromWS failed because Creo cannot access the source or destination. origin=" +
           origin + ", dest=" + dest},
      {"other kind",
       [&] {
         // A toolkit exception of any other kind is logged with its name.
         creostandin::injectFault("pfcBaseSession::CopyFileFromWS", creostandin::toolkitFault("pfcXToolkitGeneralError"));
         return copyFromWorkspace(session(), origin, "WHEEL.PRT", folder());
       },
       "ERROR WindchillUtils: Creo toolkit error while copying Windchill model: WHEEL.PRT, "
       "exception=pfcXToolkitGeneralError"},
      {"standard exception",
       [&] {
         // A standard exception is logged with its message text.
         creostandin::injectFault("pfcBaseSession::CopyFileFromWS", creostandin::runtimeFault("disk on fire"));
         return copyFromWorkspace(session(), origin, "WHEEL.PRT", folder());
       },
       "ERROR WindchillUtils: unexpected error while copying Windchill model: disk on fire"},
      {"writes nothing",
       [&] {
         // The copy returns without writing anything. The missing file is then caught by checking
         // the destination after the call.
         creostandin::setCopyOutcome(origin, creostandin::CopyOutcome::WritesNothing);
         return copyFromWorkspace(session(), origin, "WHEEL.PRT", folder());
       },
       "ERROR WindchillUtils: CopyFileFromWS returned but output file not found: " + pathToUtf8(folder() / "wheel.prt")},
  };
  // Log lines accumulate across cases, so each case searches all lines so far rather than only the
  // last one.
  for (const Case& c : cases) {
    EXPECT_FALSE(c.act()) << c.name;
    const auto all = lines();
    EXPECT_NE(std::find(all.begin(), all.end(), c.line), all.end()) << c.name;
  }
  // No failing case may leave a file behind in the folder.
  EXPECT_TRUE(filesBelow(folder()).empty());
}

TEST_F(Windchill, OriginNamingSomethingOtherThanAPlainFileCopiesNothing) {
  // Origins whose last element is "..", uses backslash separators, is empty or carries a drive
  // prefix.
  for (const std::string origin : {"wtws://plm/ws1/..", "wtws://plm/ws1/..\\..\\evil.prt", "wtws://plm/ws1/",
                                   "wtws://plm/ws1/C:evil.prt"}) {
    // The file is planted in the workspace so that a refusal can only come from the name check,
    // not from a missing source.
    creostandin::addWorkspaceFile(origin, "planted");
    EXPECT_FALSE(ensureLocalCopy(session(), origin, "EVIL.PRT", folder())) << origin;
    EXPECT_EQ(creostandin::workspaceCopyCount(origin), 0) << origin;
  }
  EXPECT_TRUE(filesBelow(folder()).empty());
  // Nothing may escape into the parent folder through the ".." elements.
  EXPECT_FALSE(fs::exists(folder().parent_path() / "evil.prt"));
}

TEST_F(GenericLookupIndex, ReadsTheModelListOnceForManyInstances) {
  std::vector<creostandin::Model> instances;
  for (int i = 0; i < 20; ++i) {
    const std::string name = "i" + std::to_string(i) + "<gen>.prt";
    // Twenty instances all name the same generic "gen" inside their angle brackets.
    instances.push_back(creostandin::part("i" + std::to_string(i)).inWorkspace("wtws://plm/ws1/" + name).fileName(name));
  }
  auto generic = creostandin::part("gen").inWorkspace("wtws://plm/ws1/gen.prt").fileName("GEN.PRT");
  // Clearing the call log keeps only the calls made while building and using the index.
  creostandin::clearCallLog();
  const GenericIndex index(session()->ListModels());
  for (const auto& instance : instances) {
    EXPECT_EQ(index.find(instance.handle()), generic.handle());
  }
  int originReads = 0;
  for (const auto& call : creostandin::callLog()) {
    originReads += call.call == "pfcModel::GetOrigin";
  }
  // Twenty-one loaded models read once, plus two reads per looked-up instance, gives at most 61. A
  // search of the whole list per instance would need far more.
  EXPECT_LE(originReads, 21 + 2 * 20) << "each loaded model once, each instance a fixed number of times";
}

TEST_F(Windchill, ExplicitTargetIsStagedThroughACopyDirectoryThatIsRemoved) {
  const std::string origin = "wtws://plm/ws1/gen.prt";
  creostandin::part("gen").inWorkspace(origin);
  // The target name carries the hash of an arbitrary key, as the staging names of the family-table
  // generics do.
  const fs::path target = folder() / "_ft_generics" / ("gen_" + pathHashText("k") + ".prt");
  EXPECT_EQ(stageToExplicitPath(session(), origin, "GEN.PRT", target), target);
  // Only the target remains below the folder. The temporary copy directory named after the
  // origin's hash is gone afterwards.
  EXPECT_EQ(filesBelow(folder()), std::vector<std::string>{"_ft_generics/gen_" + pathHashText("k") + ".prt"});
  EXPECT_FALSE(fs::exists(folder() / "_ft_generics" / ("_windchill_copy_" + pathHashText(origin))));

  EXPECT_EQ(stageToExplicitPath(session(), origin, "GEN.PRT", target), target);
  // The second call finds the target and does not copy again.
  EXPECT_EQ(creostandin::workspaceCopyCount(origin), 1) << "an existing target is reused without the toolkit";
  EXPECT_TRUE(logged("DEBUG", "WindchillUtils: model already present locally at explicit path, reusing: " +
                                  pathToUtf8(target)));
}

class GenericLookup : public Windchill {
 protected:
  // Re-read at each call, so models created later in a test are seen.
  pfcModels_ptr loaded() { return session()->ListModels(); }
};

TEST_F(GenericLookup, FindsTheOneGenericInTheSameWorkspaceFolder) {
  auto instance = creostandin::part("inst").inWorkspace("wtws://plm/ws1/inst<gen>.prt").fileName("inst<gen>.prt");
  // None of these may count as the generic: a part in another workspace folder, an assembly, a
  // part with no Windchill origin, and another instance.
  creostandin::part("gen_other_folder").inWorkspace("wtws://plm/ws2/gen.prt").fileName("GEN.PRT");
  creostandin::assembly("gen_asm").inWorkspace("wtws://plm/ws1/gen.asm").fileName("GEN.PRT");
  creostandin::part("gen_local").saveIn(folder()).fileName("GEN.PRT");
  creostandin::part("other_inst").inWorkspace("wtws://plm/ws1/other<gen>.prt").fileName("other<gen>.prt");
  EXPECT_TRUE(isWindchillFamilyTableInstance(instance.handle()));
  // Without a generic in the same folder, both the direct search and the index give nothing.
  EXPECT_FALSE(findFamilyTableGeneric(loaded(), instance.handle()));

  EXPECT_FALSE(GenericIndex(loaded()).find(instance.handle()));

  auto generic = creostandin::part("gen").inWorkspace("wtws://plm/ws1/gen.prt").fileName("GEN.PRT");
  EXPECT_EQ(findFamilyTableGeneric(loaded(), instance.handle()), generic.handle());
  // A null model list gives nothing rather than failing.
  EXPECT_FALSE(findFamilyTableGeneric(pfcModels_ptr(), instance.handle()));
  const GenericIndex index(loaded());
  EXPECT_EQ(index.find(instance.handle()), generic.handle());
  EXPECT_FALSE(GenericIndex(pfcModels_ptr()).find(instance.handle()));
  EXPECT_FALSE(index.find(generic.handle())) << "a generic is no instance";

  // A second model whose origin names gen.prt with a version suffix adds a second candidate. The
  // lookup then gives nothing and logs the ambiguity with the count.
  creostandin::part("gen_again").inWorkspace("wtws://plm/ws1/gen.prt.2").fileName("gen.prt.2");
  EXPECT_FALSE(GenericIndex(loaded()).find(instance.handle()));
  EXPECT_FALSE(findFamilyTableGeneric(loaded(), instance.handle()));
  EXPECT_TRUE(logged("DEBUG", "WindchillUtils: Windchill FT generic lookup was ambiguous. instance_file=inst<gen>.prt, "
                              "expected_generic=gen.prt, candidate_count=2"));
}

}  // namespace
