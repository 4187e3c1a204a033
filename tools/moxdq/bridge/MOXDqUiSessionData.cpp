/*
 * Answers the dashboard's reads: the session's objects as a depth-marked tree built once at
 * construction, the results attached to an object, and one result's report. Results() lists
 * through a MOXDqReportSource and keeps the handles by object; Report() reuses a kept handle and
 * fetches by name and revision only when none matches. Listing, fetching and rebuilding run inside
 * Reading(), which singles out an unreachable server.
 */
#include "MOXDqUiSessionData.h"

#include <functional>
#include <set>
#include <unordered_map>

#include "MOXDqContext.h"
#include "MOXDqFailure.h"
#include "MOXDqReportSource.h"
#include "MOXDqResultRow.h"
#include "MOXDqSession.h"

namespace {

// The session's objects depth first from each reference that no instance instantiates: a
// reference, then each of its instances followed by the reference it instantiates (once, where it
// is first met); objects outside every tree come last, in file order.
std::vector<MOXDqUiData::Object> TreeOrder(const std::vector<MOXDqSession::Listed>& iListed) {
  std::unordered_map<std::string, const MOXDqSession::Listed*> byId;
  std::unordered_map<std::string, std::vector<const MOXDqSession::Listed*>> instancesOf;
  std::set<std::string> instantiated;
  for (const MOXDqSession::Listed& listed : iListed) {
    byId.emplace(listed.physicalId, &listed);
    // Only instances pass this line: they are grouped under their parent in file order, and what
    // they instantiate is thereby no root.
    if (listed.reference) continue;
    instancesOf[listed.parentId].push_back(&listed);
    instantiated.insert(listed.instanceOfId);
  }
  std::vector<MOXDqUiData::Object> order;
  std::set<std::string> placed;
  const auto place = [&](const MOXDqSession::Listed& iListed, int iDepth) {
    // An id is placed once; false tells the caller not to descend, which also ends the recursion
    // on a cyclic structure.
    if (!placed.insert(iListed.physicalId).second) return false;
    order.push_back({iListed.physicalId, iListed.externalId.empty() ? iListed.physicalId : iListed.externalId, iDepth});
    return true;
  };
  std::function<void(const MOXDqSession::Listed&, int)> reference = [&](const MOXDqSession::Listed& iReference, int iDepth) {
    if (!place(iReference, iDepth)) return;
    // For a leaf, operator[] adds an empty entry while outer calls still walk their vectors;
    // unordered_map keeps references to its elements valid through that.
    for (const MOXDqSession::Listed* instance : instancesOf[iReference.physicalId]) {
      if (!place(*instance, iDepth + 1)) continue;
      // Depths run 0 for a root, 1 for its instance, 2 for the reference instantiated. A second
      // instance of the same reference gets its own line but no repeated subtree.
      if (const auto found = byId.find(instance->instanceOfId); found != byId.end()) reference(*found->second, iDepth + 2);
    }
  };
  for (const MOXDqSession::Listed& listed : iListed)
    if (listed.reference && !instantiated.count(listed.physicalId)) reference(listed, 0);
  // Two references that instantiate each other have no root, so they are placed here, at depth 0.
  for (const MOXDqSession::Listed& listed : iListed) place(listed, 0);
  return order;
}

// Runs iRead; a failure to reach the server at all becomes Unreachable, any other stays as it is.
template <typename Read>
auto Reading(Read&& iRead) {
  try {
    return iRead();
  } catch (const MOXDqFailure& e) {
    const std::optional<MOXResult>& code = e.Result();
    if (code && (*code == MOX_E_HTTP_TRANSPORT || *code == MOX_E_HTTP_TIMEOUT || *code == MOX_E_HTTP_REFUSED))
      throw MOXDqUiData::Unreachable(e.what());
    // The bare throw passes on the same exception, with its exit code and result code.
    throw;
  }
}

}  // namespace

MOXDqUiSessionData::MOXDqUiSessionData(MOXDqContext& ioContext)
    : mContext(ioContext), mObjects(TreeOrder(ioContext.Session().Objects())) {}

std::vector<MOXDqUiData::Object> MOXDqUiSessionData::Objects() { return mObjects; }

std::optional<MOXDqUiData::Object> MOXDqUiSessionData::FindObject(std::string_view iId) {
  for (const Object& object : mObjects)
    if (object.id == iId) return object;
  return std::nullopt;
}

std::vector<MOXDqUiData::Result> MOXDqUiSessionData::Results(const Object& iObject) {
  MOXDqReportSource source(mContext, iObject.id, "");
  std::vector<Result> results;
  auto& handles = mListed[iObject.id];
  // Cleared before the list call, so if that fails Report() fetches instead of using old handles.
  handles.clear();
  for (const MOXIDesignQualityResult_var& handle : Reading([&] { return source.Attached(); })) {
    const MOXDqResultRow row = MOXDqResultRow::From(handle);
    results.push_back({row.name, row.revision, row.title, row.owner, row.createdIso, row.profile,
                       mContext.Session().ProfileName(row.profile)});
    handles[{row.name, row.revision}] = handle;
  }
  return results;
}

std::optional<MOXDqReport> MOXDqUiSessionData::Report(const Object& iObject, const Result& iResult) {
  MOXDqReportSource source(mContext, iObject.id, "");
  // An object not listed yet gets an empty map here, so the lookup misses and the handle is
  // fetched.
  const auto& handles = mListed[iObject.id];
  const auto found = handles.find({iResult.name, iResult.revision});
  return Reading([&] {
    const MOXIDesignQualityResult_var handle = found != handles.end() ? found->second : source.Fetch(iResult.name, iResult.revision);
    return source.TryBuild(handle);
  });
}

std::string MOXDqUiSessionData::Server() const {
  const auto& url = mContext.Global().url;
  return url ? *url : std::string("the configured PLM server");
}
