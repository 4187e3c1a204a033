/*
 * Answers which results are attached to an object, for the list and latest commands alike. Both
 * share the options declared here and differ only in the flag passed to Run. Run turns the typed
 * names into objects and a profile through the session, asks the result services for all matches
 * or the newest one, and makes table rows of them. The rows are then printed as JSON or text; when
 * there are none, the text form explains why in a sentence.
 */
#include "MOXDqQuery.h"

#include <CLI/CLI.hpp>
#include <ostream>

#include "MOXDqCommandOptions.h"
#include "MOXDqContext.h"
#include "MOXDqResultServices.h"
#include "MOXDqResultTable.h"
#include "MOXDqSession.h"
#include "MOXDqTerminal.h"
#include "MOXTextEscape.h"

namespace {

// A row made from a result carries the profile's id; the name has to come from the session, which
// is why the session is passed in.
std::vector<MOXDqResultRow> RowsOf(const std::vector<MOXIDesignQualityResult_var>& iResults, const MOXDqSession& iSession) {
  std::vector<MOXDqResultRow> rows;
  for (const MOXIDesignQualityResult_var& result : iResults) {
    MOXDqResultRow& row = rows.emplace_back(MOXDqResultRow::From(result));
    row.profileName = iSession.ProfileName(row.profile);
  }
  return rows;
}

std::string Plural(std::size_t iCount, const char* iOne, const char* iMany) {
  return std::to_string(iCount) + " " + (iCount == 1 ? iOne : iMany);
}

// What to say when nothing matched; iOthers counts the results that match all but the profile.
std::string NothingAttached(const MOXBaseUnknown_var& iObject, const MOXBaseUnknown_var& iReference,
                            const MOXDqSession::Profile* iProfile, std::size_t iOthers) {
  const std::string object = MOXDqSession::Describe(iObject);
  // Other profiles are mentioned only when a profile was asked for and results of others exist. In
  // the remaining cases the plain sentence is the whole truth.
  if (!iProfile || iOthers == 0) {
    if (!iReference) return "no result is attached to " + object;
    return "no result attached to " + MOXDqSession::Describe(iReference) + " mentions " + object;
  }
  const std::string made = " was made with the profile " + MOXTextEscape::ForTerminal(iProfile->name) + "; ";
  // With two others the sentence reads "no result attached to X was made with the profile P; 2
  // results made with other profiles are attached". The verb is chosen by the same count as the
  // noun.
  const std::string others = Plural(iOthers, "result", "results") + " made with other profiles ";
  if (!iReference) return "no result attached to " + object + made + others + (iOthers == 1 ? "is" : "are") + " attached";
  return "no result attached to " + MOXDqSession::Describe(iReference) + " that mentions " + object + made + others +
         (iOthers == 1 ? "mentions" : "mention") + " it";
}

}  // namespace

void MOXDqQuery::Declare(CLI::App& ioCommand, Options& oOptions) {
  using MOXDqCommandOptions::kObjectHelp;
  ioCommand
      .add_option("OBJECT", oOptions.object, std::string("the reference to query, or an element of --reference: ") + kObjectHelp)
      ->required();
  ioCommand.add_option("--reference", oOptions.reference,
                       std::string("the reference that holds OBJECT; only results that mention OBJECT are listed: ") +
                           kObjectHelp);
  ioCommand.add_option("--profile", oOptions.profile,
                       "only results made with this quality profile (its physical id or its name in the session)");
}

int MOXDqQuery::Run(const Options& iOptions, MOXDqContext& ioContext, bool iLatestOnly) {
  MOXDqSession& session = ioContext.Session();
  const MOXBaseUnknown_var object = session.Object(iOptions.object);
  // A null reference means that the object itself is queried. With a reference, the results are
  // those attached to it that mention the object.
  const MOXBaseUnknown_var reference = iOptions.reference.empty() ? MOXBaseUnknown_var() : session.Object(iOptions.reference);
  std::optional<MOXDqSession::Profile> profile;
  if (!iOptions.profile.empty()) profile = session.FindProfile(iOptions.profile);
  // An empty id stands for no restriction by profile; the second request below relies on the same
  // meaning.
  const std::string profileId = profile ? profile->id : std::string();
  MOXDqResultServices& services = ioContext.Services();
  std::vector<MOXIDesignQualityResult_var> results;
  // A null latest adds nothing, so "none found" is an empty vector for both commands from here on.
  if (!iLatestOnly) results = services.List(object, reference, profileId);
  else if (MOXIDesignQualityResult_var latest = services.Latest(object, reference, profileId)) results.push_back(latest);
  const std::vector<MOXDqResultRow> rows = RowsOf(results, session);
  std::ostream& out = ioContext.Out();
  // The order of the branches matters. A list stays an array whatever its size, while latest
  // prints one object or null; the null case must come before rows.front(), which needs a row.
  if (ioContext.Json() && !iLatestOnly) MOXDqResultTable::PrintJson(rows, out);
  else if (ioContext.Json() && rows.empty()) out << "null\n";
  else if (ioContext.Json()) MOXDqResultTable::PrintJson(rows.front(), out);
  else if (!rows.empty()) MOXDqResultTable::PrintText(rows, out);
  else {
    // Whether results of other profiles are there is worth the second request: "nothing is attached"
    // would be untrue.
    const std::size_t others = profile ? services.List(object, reference, "").size() : 0;
    // The first request found nothing for this profile, so whatever the second one returned was
    // made with others. The sentence is an answer, not an error, and the command still returns 0.
    out << NothingAttached(object, reference, profile ? &*profile : nullptr, others) << "\n";
  }
  return 0;
}
