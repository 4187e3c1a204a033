#pragma once
// The pump session (tests/data/tree): a product with a quality profile, loaded for each test, with
// the plugin's services made by name and its trace captured.
//
//   PMP [PMP-100 Pump]:    HSG.1 -> HSG [Housing], SHA.1 -> SHA [Shaft assembly]
//   SHA:                   SFT.1 -> SFT [Shaft], BRG.1 -> BRG [Bearing], BRG.2 -> BRG
//   STD [Stand]:           no instances
//   Top-level references:  PMP and STD
//   PRF "Pump release":    Geometry { Solids: Closed solid, Single body;
//                                     Sketches: Fully constrained, Profiles { Closed profile } }
//                          Drafting { Annotations: Title block }
//                          Empty
#include <string>
#include <string_view>
#include <vector>
#include "MOXHostFaults.h"
#include "MOXKweCallRecorder.h"
#include "MOXPLMObject.h"
#include "MOXSessionFixture.h"
#include "MOXTestSupport.h"

class PumpSessionTest : public MOXSessionFixture {
 protected:
  static constexpr std::string_view kMatchPrefix =
      "[D] MOXDesignQualityResultServices - MatchPLMProfileVolToDesignQualitySave  : ";

  std::string SessionFile() const override { return "tests/data/tree/pump.session.json"; }

  void SetUp() override {
    MOXSessionFixture::SetUp();
    ASSERT_TRUE(MOXLoadPlugin());
    mServices = MOXMakeServices();
    ASSERT_TRUE(!!mServices);
  }
  void TearDown() override {
    MOXHostFaults::ClearAll();
    MOXSessionFixture::TearDown();
  }

  static std::string PumpContent() { return ReadSourceFile("tests/data/tree/pump.content.json"); }

  static MOXIDesignQualityResult_var ResultWith(const std::string& iContent) {
    MOXIDesignQualityResult_var result = MOXMakeResult();
    if (!!result) result->SetDesignQualityResultContent(MOXUnicodeString(iContent));
    return result;
  }

  // Rebuilds against the pump profile, or the profile given; the recorder and trace start empty.
  MOXResult Rebuild(const std::string& iContent, MOXIKweHierarchyObject_var& ioRoot) {
    return Rebuild(iContent, Profile("PRF"), ioRoot);
  }
  MOXResult Rebuild(const std::string& iContent, const MOXIQualityProfile_var& iProfile,
                    MOXIKweHierarchyObject_var& ioRoot) {
    MOXIDesignQualityResult_var result = ResultWith(iContent);
    MOXKweCallRecorder::Clear();
    mTrace.Clear();
    return mServices->BuildHierarchyFromDesignQualityResult(result, iProfile, ioRoot);
  }

  // The recorded host calls that begin with one of the prefixes, in order.
  static std::vector<std::string> Calls(std::initializer_list<std::string_view> iPrefixes) {
    std::vector<std::string> calls;
    for (const std::string& line : MOXKweCallRecorder::Lines())
      for (std::string_view prefix : iPrefixes)
        if (std::string_view(line).starts_with(prefix)) {
          calls.push_back(line);
          break;
        }
    return calls;
  }
  // The calls that shape the tree.
  static std::vector<std::string> TreeCalls() {
    return Calls({"CreateHierarchyObject", "CreateChildHierarchyObject", "AddChild", "RegisterRootHierarchyObject"});
  }
  // The calls made on the profile and the node's checks.
  static std::vector<std::string> ProfileCalls() {
    return Calls({"FindRuleSet", "FindCheck", "AddFailedTuple", "AddPassedTuple", "AddOtherTuple", "GetTuples",
                  "AddCheck"});
  }

  // The matching step's trace lines without their common prefix.
  std::vector<std::string> MatchLines() const {
    std::vector<std::string> lines;
    for (const std::string& line : mTrace.Lines())
      if (std::string_view(line).starts_with(kMatchPrefix)) lines.push_back(line.substr(kMatchPrefix.size()));
    return lines;
  }

  // The tree as text: "ID{check:status,...}[child child]", "-" for a node without instance.
  static std::string Render(const MOXIKweHierarchyObject_var& iNode) {
    if (!iNode) return "null";
    const MOXPLMObject* object = MOXPLMObject::From(iNode->GetInstance().get());
    std::string text = object ? object->PhysicalId().UTF8() : std::string("-");
    if (iNode->GetCheckCount() > 0) {
      text += "{";
      for (int i = 1; i <= iNode->GetCheckCount(); ++i) {
        MOXICheck_var check;
        MOXIReportObject_var tuple;
        iNode->GetCheckAt(i, check, tuple);
        if (i > 1) text += ",";
        text += check->GetName().UTF8() + ":" + (tuple ? std::to_string(tuple->GetStatus()) : std::string("none"));
      }
      text += "}";
    }
    const auto children = iNode->GetChildren();
    if (children.Size() > 0) {
      text += "[";
      for (int i = 1; i <= children.Size(); ++i) text += (i > 1 ? " " : "") + Render(children[i]);
      text += "]";
    }
    return text;
  }

  MOXIDesignQualityResultServices_var mServices;
  MOXPluginTrace mTrace;
};
