#pragma once
#include <vector>
#include "MOXCheckContent.h"
#include "MOXICheck.h"
#include "MOXICheckReport.h"
#include "MOXImplementation.h"
#include "MOXTupleIndex.h"

// A check of a quality profile with its report side: the tuples recorded for it. Recording takes no
// lock and GetTuples answers for the latest tuple recorded: one writer at a time (one rebuild per
// profile), as docs/session-format.md says.
class MOXHOST_API MOXCheck final : public MOXImplementation<MOXICheck, MOXICheckReport> {
 public:
  static constexpr int kFailed = MOXCheckContent::kFailed;
  static constexpr int kPassed = MOXCheckContent::kPassed;
  static constexpr int kOther = MOXCheckContent::kOther;

  // Null when memory cannot be had.
  static MOXVar<MOXCheck> Make(const MOXUnicodeString& iName);

  // MOXICheck
  MOXUnicodeString GetName() override { return mName; }
  // MOXICheckReport. A tuple that cannot be made leaves the report as it was: MOX_E_OUTOFMEMORY.
  MOXResult GetTuples(int iStatus, MOXListVal<MOXIReportObject_var>& oTuples) override;
  MOXResult AddFailedTuple(const MOXListVal<MOXICkeObject_var>& iObjects, const MOXUnicodeString& iText) override;
  MOXResult AddPassedTuple(const MOXListVal<MOXICkeObject_var>& iObjects, const MOXUnicodeString& iText) override;
  MOXResult AddOtherTuple(const MOXListVal<MOXICkeObject_var>& iObjects, const MOXUnicodeString& iText) override;

  const MOXUnicodeString& Name() const noexcept { return mName; }
  // The tuple of each first object and status, in the order they were first recorded.
  const std::vector<MOXIReportObject_var>& Tuples() const noexcept { return mTuples; }

 private:
  explicit MOXCheck(MOXUnicodeString iName) : mName(std::move(iName)) {}
  MOXResult AddTuple(const char* iOperation, const MOXListVal<MOXICkeObject_var>& iObjects, int iStatus);
  // The latest tuple recorded, with its first object and status.
  void Remember(MOXTupleIndex::Key iKey, int iStatus, MOXIReportObject* iTuple) noexcept;

  MOXUnicodeString mName;
  std::vector<MOXIReportObject_var> mTuples;
  // Places in mTuples and the tuples there by (first object's identity, status); the identity is null
  // for a tuple without objects.
  MOXTupleIndex mByObject;
  MOXTupleIndex::Key mLatestKey{nullptr, 0};
  int mLatestStatus = 0;  // no status is 0: nothing recorded yet
  MOXIReportObject* mLatestTuple = nullptr;  // held by mTuples
};

using MOXCheck_var = MOXVar<MOXCheck>;
