/*
 * Carries out one moxdq command: Run picks a step by the command in the options, and the step
 * resolves ids, calls the result services and prints text or JSON. The steps take no options of
 * their own but read them through mOptions, which Run sets first. Host, session and services are
 * built on first use and then shared by later commands, with the services built last because they
 * need a connected host. Failures leave a step as exceptions, so whatever follows a services call
 * runs only when that call succeeded.
 */
#include "MOXDqCommands.h"

#include <ostream>

#include "MOXDictionary.h"
#include "MOXDqCheckWeights.h"
#include "MOXDqContent.h"
#include "MOXDqDemo.h"
#include "MOXDqFailure.h"
#include "MOXDqHost.h"
#include "MOXDqJsonLine.h"
#include "MOXDqReportTree.h"
#include "MOXDqResultServices.h"
#include "MOXDqResultTable.h"
#include "MOXDqServe.h"
#include "MOXDqSession.h"
#include "MOXDqTerminal.h"
#include "MOXDqTreePrinter.h"

namespace {

// Turns an empty text into no value, so that a JSON field can tell "none" from a text.
std::optional<std::string> OrNull(const std::string& iText) {
  return iText.empty() ? std::nullopt : std::optional<std::string>(iText);
}

// Keeps the order of the results. A row made from a result carries the profile's id; the readable
// name is looked up in the session and added here.
std::vector<MOXDqResultRow> RowsOf(const std::vector<MOXIDesignQualityResult_var>& iResults, const MOXDqSession& iSession) {
  std::vector<MOXDqResultRow> rows;
  for (const MOXIDesignQualityResult_var& result : iResults) {
    MOXDqResultRow& row = rows.emplace_back(MOXDqResultRow::From(result));
    row.profileName = iSession.ProfileName(row.profile);
  }
  return rows;
}

// A null iReference means that no reference was asked for, so the message then speaks of iObject
// alone.
std::string NothingAttached(const MOXBaseUnknown_var& iObject, const MOXBaseUnknown_var& iReference) {
  if (!iReference) return "no result is attached to " + MOXDqSession::Describe(iObject);
  return "no result attached to " + MOXDqSession::Describe(iReference) + " mentions " + MOXDqSession::Describe(iObject);
}

// Empty stays empty and means that no profile was given. Anything else goes through FindProfile,
// so callers pass on an id even when the user typed a name.
std::string ProfileId(const MOXDqSession& iSession, const std::string& iIdOrName) {
  return iIdOrName.empty() ? std::string() : iSession.FindProfile(iIdOrName).id;
}

}  // namespace

MOXDqCommands::MOXDqCommands(std::ostream& oOut) : mOut(oOut) {}

// Defined here because the header only declares the types that the unique_ptr members delete.
// Members go in reverse order of declaration: services, then session, then host.
MOXDqCommands::~MOXDqCommands() = default;

MOXDqHost& MOXDqCommands::Host() {
  // The host is built from mGlobal as it stands at the first call; later calls return the same
  // host.
  if (!mHost) mHost = std::make_unique<MOXDqHost>(mGlobal);
  return *mHost;
}

bool MOXDqCommands::HasEmbeddedServer() const noexcept { return mHost && mHost->Embedded(); }

MOXDqSession& MOXDqCommands::Session() {
  if (!mSession) mSession = std::make_unique<MOXDqSession>(mGlobal.session);
  return *mSession;
}

MOXDqResultServices& MOXDqCommands::Services() {
  if (!mServices) {
    // Connecting comes before the services are built. If it throws, mServices is still null, so
    // the next call tries again.
    Host().Connect();
    mServices = std::make_unique<MOXDqResultServices>();
  }
  return *mServices;
}

int MOXDqCommands::Run(const MOXDqOptions& iOptions) {
  // Once a host or a session exists, the global options are frozen: a later command that names
  // another session or server still runs against the first one's.
  if (!mHost && !mSession) mGlobal = iOptions;
  // Only the address is kept, so iOptions has to live until the step returns.
  mOptions = &iOptions;
  using Step = void (MOXDqCommands::*)();
  // Serve and Demo get the options directly, do not touch this object's host or session, and
  // supply their own exit code.
  switch (iOptions.command) {
    case MOXDqCommand::Serve: return MOXDqServe::Run(iOptions, mOut);
    case MOXDqCommand::Demo: return MOXDqDemo(iOptions, mOut).Run();
    case MOXDqCommand::None: throw MOXDqFailure::Usage("no command given");
    default: break;
  }
  static constexpr std::pair<MOXDqCommand, Step> kSteps[] = {
      {MOXDqCommand::Create, &MOXDqCommands::Create}, {MOXDqCommand::Attach, &MOXDqCommands::Attach},
      {MOXDqCommand::Delete, &MOXDqCommands::Delete}, {MOXDqCommand::List, &MOXDqCommands::List},
      {MOXDqCommand::Latest, &MOXDqCommands::Latest}, {MOXDqCommand::Weight, &MOXDqCommands::Weight},
      {MOXDqCommand::Tree, &MOXDqCommands::Tree},
  };
  // Each command stands in the table once, so no more than one step runs. A step has no return
  // value: it reports failure by throwing.
  for (const auto& [command, step] : kSteps)
    if (command == iOptions.command) (this->*step)();
  return 0;
}

void MOXDqCommands::Create() {
  const MOXDqOptions& options = *mOptions;
  MOXDqSession& session = Session();
  // The content is read and checked before the profile and the object are looked up, so an
  // unreadable or malformed content is the first thing reported after the session has opened.
  const std::string content = MOXDqContent::Read(options.contentFile);
  const std::string source = options.contentFile == "-" ? "standard input" : options.contentFile;
  if (const auto problem = MOXDqContent::Problem(content))
    throw MOXDqFailure::Usage("the content from " + source + " cannot be stored: " + *problem);
  const std::string profile = ProfileId(session, options.profile);
  // No --attach gives a null object, which skips the attachable check here and the "attached"
  // output at the end.
  const MOXBaseUnknown_var object = options.attach.empty() ? MOXBaseUnknown_var() : session.Object(options.attach);
  if (object) MOXDqSession::CheckAttachable(object);
  // A line feed or a carriage return anywhere in the title is refused, even at its end.
  if (options.title.find_first_of("\r\n") != std::string::npos)
    throw MOXDqFailure::Usage("the title must be one line of text");

  MOXDqResultServices& services = Services();
  std::string title = options.title;
  // Problem looked at the content as read; what goes out is the compacted text, with the profile
  // as an id.
  const MOXIDesignQualityResult_var result = services.Create(title, profile, MOXDqContent::Compact(content), object);
  MOXUnicodeString name;
  result->GetName(name);
  // The name is read back from the new result, as the user gives none. It is kept for LastCreated,
  // so that a later command can refer to this result.
  mLastCreated = name.UTF8();
  if (options.json) {
    mOut << MOXDqJsonLine()
                .Add("name", name.UTF8())
                .Add("revision", std::string("A"))
                .Add("title", title)
                .Add("profile", OrNull(profile))
                .Add("attachedTo", object ? OrNull(MOXDqSession::PhysicalId(object)) : std::nullopt)
                .Text();
    return;
  }
  mOut << "created result " << MOXDqTerminal::Printable(name.UTF8()) << " revision A \"" << MOXDqTerminal::Printable(title) << "\"\n";
  if (object) mOut << "attached it to " << MOXDqSession::Describe(object) << "\n";
}

void MOXDqCommands::Attach() {
  const MOXDqOptions& options = *mOptions;
  MOXDqSession& session = Session();
  const MOXBaseUnknown_var object = session.Object(options.object);
  MOXDqSession::CheckAttachable(object);
  MOXDqResultServices& services = Services();
  // The stored result is addressed by name and revision alone; it is not fetched first.
  services.Attach(object, MOXDqResultServices::NewResult(options.resultName, options.revision));
  if (options.json)
    mOut << MOXDqJsonLine()
                .Add("name", options.resultName)
                .Add("revision", options.revision)
                .Add("attachedTo", MOXDqSession::PhysicalId(object))
                .Text();
  else
    mOut << "attached result " << MOXDqTerminal::Printable(options.resultName) << " revision "
         << MOXDqTerminal::Printable(options.revision) << " to "
         << MOXDqSession::Describe(object) << "\n";
}

void MOXDqCommands::Delete() {
  const MOXDqOptions& options = *mOptions;
  // No session is opened: name and revision are enough to say which result goes.
  MOXDqResultServices& services = Services();
  services.Delete(MOXDqResultServices::NewResult(options.resultName, options.revision));
  if (options.json)
    mOut << MOXDqJsonLine().Add("name", options.resultName).Add("revision", options.revision).Add("deleted", true).Text();
  else
    mOut << "deleted result " << MOXDqTerminal::Printable(options.resultName) << " revision "
         << MOXDqTerminal::Printable(options.revision) << "\n";
}

void MOXDqCommands::List() { Query(false); }

void MOXDqCommands::Latest() { Query(true); }

// Serves both list and latest. They differ in the services call and in the JSON form; in between
// both are a vector of results, which for latest holds none or one.
void MOXDqCommands::Query(bool iLatestOnly) {
  const MOXDqOptions& options = *mOptions;
  MOXDqSession& session = Session();
  const MOXBaseUnknown_var object = session.Object(options.object);
  const MOXBaseUnknown_var reference = options.reference.empty() ? MOXBaseUnknown_var() : session.Object(options.reference);
  const std::string profile = ProfileId(session, options.profile);
  MOXDqResultServices& services = Services();
  std::vector<MOXIDesignQualityResult_var> results;
  if (!iLatestOnly) results = services.List(object, reference, profile);
  else if (MOXIDesignQualityResult_var latest = services.Latest(object, reference, profile)) results.push_back(latest);
  const std::vector<MOXDqResultRow> rows = RowsOf(results, session);
  // The order of these branches matters: the empty case of latest has to come before rows.front(),
  // which must not be called on an empty vector. With --json a list goes to the printer even
  // without rows, while latest prints null; in text both say in words that nothing was found.
  if (options.json && !iLatestOnly) MOXDqResultTable::PrintJson(rows, mOut);
  else if (options.json && rows.empty()) mOut << "null\n";
  else if (options.json) MOXDqResultTable::PrintJson(rows.front(), mOut);
  else if (rows.empty()) mOut << NothingAttached(object, reference) << "\n";
  else MOXDqResultTable::PrintText(rows, mOut);
}

void MOXDqCommands::Weight() {
  const MOXDqOptions& options = *mOptions;
  MOXDqSession& session = Session();
  const MOXBaseUnknown_var attachedTo = session.Object(options.attachedTo);
  // Looked up before the services connect, so that a wrong id ends the command early. For the
  // other two kinds of weight it stays null and is not used.
  const MOXBaseUnknown_var object =
      options.weightOf == MOXDqWeightOf::Object ? session.Object(options.weightObject) : MOXBaseUnknown_var();
  MOXDqResultServices& services = Services();
  // Describe(attachedTo) goes along as the readable form of the object.
  const MOXIDesignQualityResult_var result =
      services.Fetch(options.resultName, options.revision, attachedTo, MOXDqSession::Describe(attachedTo));
  int weight = 0;
  std::string of;
  // Each case sets both the weight and the id it belongs to; the id appears only in the JSON
  // output. Only the lookup by id takes the exact option into account.
  switch (options.weightOf) {
    case MOXDqWeightOf::Context:
      // A listed result comes without context: its context is the object it is attached to.
      result->SetContext(attachedTo);
      weight = services.ContextWeight(result);
      of = MOXDqSession::PhysicalId(attachedTo);
      break;
    case MOXDqWeightOf::Object:
      weight = services.ObjectWeight(result, object);
      of = MOXDqSession::PhysicalId(object);
      break;
    case MOXDqWeightOf::Id:
      weight = services.ElementWeight(result, options.weightId, options.exact);
      of = options.weightId;
      break;
  }
  if (options.json)
    mOut << MOXDqJsonLine()
                .Add("name", options.resultName)
                .Add("revision", options.revision)
                .Add("of", of)
                .Add("exact", options.exact)
                .Add("weight", weight)
                .Text();
  else mOut << weight << "\n";
}

void MOXDqCommands::Tree() {
  const MOXDqOptions& options = *mOptions;
  MOXDqSession& session = Session();
  const MOXBaseUnknown_var attachedTo = session.Object(options.attachedTo);
  // A profile given by the user is looked up before connecting, but loaded only after the result
  // has been fetched.
  std::optional<MOXDqSession::Profile> chosen;
  if (!options.profile.empty()) chosen = session.FindProfile(options.profile);
  MOXDqResultServices& services = Services();
  const MOXIDesignQualityResult_var result =
      services.Fetch(options.resultName, options.revision, attachedTo, MOXDqSession::Describe(attachedTo));

  // The heading starts with the result's row alone; the profile's id and name are filled in below,
  // once it is settled which profile applies.
  MOXDqTreePrinter::Heading heading{MOXDqResultRow::From(result), {}, {}};
  MOXIQualityProfile_var profile;
  if (chosen) {
    heading.profileId = chosen->id;
    profile = MOXDqSession::LoadProfile(chosen->id);
  } else {
    // Without a choice the result's own profile is used. The id is taken from the row, so the
    // failure below can name the profile even when it did not load.
    heading.profileId = heading.result.profile;
    MOXBaseUnknown_var loaded;
    result->GetProfile(loaded);
    profile = MOXIQualityProfile_var(loaded);
  }
  // The result has been fetched by now: the request was sent, so this is no usage failure.
  if (!profile)
    throw MOXDqFailure::Operation("the session " + session.File().string() + " has no profile " +
                                  (heading.profileId.empty() ? std::string("for this result")
                                                             : MOXDqTerminal::Printable(heading.profileId)) +
                                  ": choose one with --profile");
  // Safe to call only after the null check above. The name comes from the loaded profile,
  // whichever branch supplied it.
  heading.profileName = profile->GetName().UTF8();

  const MOXIKweHierarchyObject_var root = services.BuildTree(result, profile);
  MOXUnicodeString content;
  result->GetDesignQualityResultContent(content);
  // The weights are read from the stored content, apart from the tree that was built against the
  // profile; Copy receives both.
  MOXDqCheckWeights weights(content.UTF8());
  MOXIKweQualityRulesUtilities_var utilities;
  MOXInstantiateComponent("MOXKweQualityRulesUtilities", utilities);
  // Both printers work on this copy, not on the component objects under root.
  const MOXDqReportTree tree = MOXDqReportTree::Copy(root, utilities, weights);
  if (options.json) MOXDqTreePrinter::PrintJson(heading, tree, mOut);
  else MOXDqTreePrinter::PrintText(heading, tree, MOXDqTerminal(MOXDqTerminal::ColourWanted()), mOut);
}

