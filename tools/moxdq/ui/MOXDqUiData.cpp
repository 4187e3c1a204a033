/*
 * Computes the figures, check titles and newly failing titles of stored results once, then answers
 * from memory. Each of these methods builds a key from the object and the result, takes the entry
 * for it from Remember, and calls Report only when the part it wants is still unset. When the
 * memory is full, the entry made first is dropped, however recently it was used, and its parts are
 * computed again at the next request.
 */
#include "MOXDqUiData.h"

#include <algorithm>
#include <unordered_set>

#include "MOXDqReportDiff.h"

std::optional<MOXDqUiData::Result> MOXDqUiData::FindResult(const Object& iObject, std::string_view iName,
                                                          std::string_view iRevision) {
  // Results returns its list by value, so the match can be moved out of it. The first match wins.
  for (Result& result : Results(iObject))
    if (result.name == iName && result.revision == iRevision) return std::move(result);
  return std::nullopt;
}

std::string MOXDqUiData::Key(const Object& iObject, const Result& iResult) {
  // Separated by a byte no name holds as valid UTF-8.
  std::string key = iObject.id;
  // Without a separator, "ab" followed by "c" and "a" followed by "bc" would give the same key and
  // share one entry.
  for (const std::string* part : {&iResult.name, &iResult.revision, &iResult.created, &iResult.profileId}) {
    key += '\xFF';
    key += *part;
  }
  return key;
}

MOXDqUiData::Remembered& MOXDqUiData::Remember(const std::string& iKey) {
  auto found = mRemembered.find(iKey);
  if (found != mRemembered.end()) return found->second.first;
  if (mRemembered.size() >= kRemembered) {
    // The map entry goes first, while the front of mOrder still holds its key. A reference to that
    // entry handed out earlier is dead from here on.
    mRemembered.erase(mOrder.front());
    mOrder.pop_front();
  }
  mOrder.push_back(iKey);
  return mRemembered.emplace(iKey, std::make_pair(Remembered(), std::prev(mOrder.end()))).first->second.first;
}

MOXDqUiData::Figures MOXDqUiData::FiguresOf(const Object& iObject, const Result& iResult) {
  Remembered& remembered = Remember(Key(iObject, iResult));
  if (!remembered.figures) {
    Figures figures;
    if (const std::optional<MOXDqReport> report = Report(iObject, iResult)) {
      figures.built = true;
      figures.tally = report->Totals();
    }
    // A result without a profile is remembered as not built. When Report throws, nothing is set
    // and the next call tries again.
    remembered.figures = figures;
  }
  return *remembered.figures;
}

void MOXDqUiData::RememberFigures(const Object& iObject, const Result& iResult, const MOXDqReport& iReport) {
  Remember(Key(iObject, iResult)).figures = Figures{true, iReport.Totals()};
}

std::vector<std::string> MOXDqUiData::NewlyFailing(const Object& iObject, const Result& iOld, const Result& iNew) {
  const std::string oldKey = Key(iObject, iOld);
  {
    Remembered& remembered = Remember(Key(iObject, iNew));
    if (auto found = remembered.newlyFailingSince.find(oldKey); found != remembered.newlyFailingSince.end())
      return found->second;
  }
  std::vector<std::string> titles;
  const std::optional<MOXDqReport> before = Report(iObject, iOld);
  // The newer report is not built when the older one cannot be; an empty list is then remembered
  // as the answer.
  const std::optional<MOXDqReport> after = before ? Report(iObject, iNew) : std::nullopt;
  if (before && after) {
    const MOXDqReportDiff diff = MOXDqReportDiff::Compare(*before, *after);
    std::unordered_set<std::string> seen;
    for (const MOXDqReportDiff::NodeChange& node : diff.Nodes())
      for (const MOXDqReportDiff::CheckChange& check : node.checks) {
        const bool failsNow = check.change == MOXDqReportDiff::Change::NewlyFailed ||
                              (check.change == MOXDqReportDiff::Change::New && check.after == MOXDqReport::Outcome::Failed);
        if (failsNow && seen.insert(check.title).second) titles.push_back(check.title);
      }
  }
  // Looked up again: the reports above may have remembered other results meanwhile.
  Remember(Key(iObject, iNew)).newlyFailingSince[oldKey] = titles;
  return titles;
}

std::vector<MOXDqUiData::TitleFigures> MOXDqUiData::Titles(const Object& iObject, const Result& iResult) {
  {
    Remembered& remembered = Remember(Key(iObject, iResult));
    if (remembered.titles) return *remembered.titles;
  }
  std::vector<TitleFigures> titles;
  if (const std::optional<MOXDqReport> report = Report(iObject, iResult)) {
    titles.resize(report->Titles().size());
    std::vector<bool> met(titles.size(), false);
    for (const MOXDqReport::Check& check : report->Checks()) {
      TitleFigures& figures = titles[check.title];
      if (!met[check.title]) {
        met[check.title] = true;
        figures.title = report->Titles()[check.title];
        // Seeded from the first weight: starting at 0, the weights 3 and 5 would give a minimum of
        // 0.
        figures.minWeight = figures.maxWeight = check.weight;
      }
      ++figures.checks;
      if (check.outcome == MOXDqReport::Outcome::Failed) ++figures.failed;
      figures.minWeight = std::min(figures.minWeight, static_cast<int>(check.weight));
      figures.maxWeight = std::max(figures.maxWeight, static_cast<int>(check.weight));
    }
  }
  Remembered& remembered = Remember(Key(iObject, iResult));
  remembered.titles = titles;
  return titles;
}
