#pragma once
#include <atomic>
#include <string>
#include <string_view>
#include <vector>
#include "MOXHostExport.h"

class MOXBaseUnknown;

// Process-wide log of the calls that a library makes on the knowledge-quality objects, so that tests
// can assert which host calls happened and in which order. Off by default; when off, recording costs
// one relaxed atomic load.
//
// Objects are named by their physical id, checks and rulesets by their name, an empty handle by "null".
// Line forms:
//   "IsInstanceOfType(OBJ, TYPE) -> true"            or "-> false"
//   "FindInstance(ID, PARENT) -> OBJ"                 PARENT and OBJ may be "null"
//   "GetPhysicalId(OBJ) -> ID"                        ID may be empty
//   "GetPLMObject(OBJ) -> OBJ"
//   "GetValue(OBJ, ATTRIBUTE) -> VALUE"              or "-> failed" when the attribute is not read
//   "CreateHierarchyObject(OBJ)"
//   "CreateChildHierarchyObject(OBJ)"
//   "RegisterRootHierarchyObject(OBJ)"               OBJ is the node's instance
//   "AddChild(OBJ, OBJ)"                             parent node's instance, child node's instance
//   "AddCheck(OBJ, CHECK, tuple)"                    or "null" when no tuple is given
//   "AddFailedTuple(CHECK)", "AddPassedTuple(CHECK)", "AddOtherTuple(CHECK)"
//   "GetTuples(CHECK, STATUS) -> COUNT"              COUNT is the number of tuples of that status
//   "FindRuleSet(RULESET, NAME) -> NAME"             or "-> null"
//   "FindCheck(RULESET, NAME) -> NAME"               or "-> null"
//   "LoadProfile(ID) -> NAME"                        or "-> failed"; ID is "null" for no identificator
class MOXHOST_API MOXKweCallRecorder {
 public:
  static void SetEnabled(bool iOn) noexcept;
  static bool IsEnabled() noexcept { return sEnabled.load(std::memory_order_relaxed); }
  static void Clear();

  // Appends one line when recording is on.
  static void Record(std::string iLine);

  static std::vector<std::string> Lines();
  // Only the lines that begin with iPrefix, in order (for instance "Create" or "AddCheck").
  static std::vector<std::string> LinesStartingWith(std::string_view iPrefix);

  // Name of an object in a line: its physical id when it is one of the session's objects, "null" for
  // a null pointer, "?" for any other object.
  static std::string NameOf(MOXBaseUnknown* iObject);

 private:
  static std::atomic<bool> sEnabled;
};

// Builds the line only when recording is on.
#define MOX_KWE_RECORD(expr)                               \
  do {                                                     \
    if (MOXKweCallRecorder::IsEnabled()) MOXKweCallRecorder::Record(expr); \
  } while (0)
