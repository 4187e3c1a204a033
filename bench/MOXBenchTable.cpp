/*
 * Collects one row per benchmark case, judges it against the targets the case carries, and prints
 * the rows as markdown tables. The order of adding matters: growth compares a row with the one
 * directly before it, and the split tables start a new heading whenever the unit, anchor or floor
 * changes. A target of 0 means none is set, and such a row is shown without a verdict. The printed
 * verdicts and the overall pass come from the same checks, so table and result agree.
 */
#include "MOXBenchTable.h"

#include <cstdio>
#include <string>

namespace {

// printf into a std::string, for the table's cells.
template <class... Args>
std::string Format(const char* iFormat, Args... iArgs) {
  // The text is cut to 255 characters. The arguments go through C varargs, so a std::string must
  // be passed as c_str().
  char text[256];
  std::snprintf(text, sizeof text, iFormat, iArgs...);
  return text;
}

std::string Memory(double iBytes, double iReference) {
  // A negative count stands for a peak that was not measured.
  if (iBytes < 0) return "-";
  std::string text = Format("%.1f MB", iBytes / 1e6);
  // The ratio needs a positive reference: 5.6e6 bytes against 2e6 gives "5.6 MB (2.80x)".
  if (iReference > 0) text += Format(" (%.2fx)", iBytes / iReference);
  return text;
}

std::string Milliseconds(double iSeconds) {
  // From 100 ms up whole milliseconds are enough; below that three significant digits keep short
  // times readable: 0.25 s gives "250", 0.01234 s gives "12.3".
  return iSeconds >= 0.1 ? Format("%.0f", iSeconds * 1e3) : Format("%.3g", iSeconds * 1e3);
}

}  // namespace

void MOXBenchTable::Add(const MOXBenchCase& iCase, const MOXBenchResult& iResult) {
  mRows.push_back(Row{iCase, iResult});
}

// Floor and memory are judged before the early return for a case without a time limit, so a case
// held only by those can still fail.
bool MOXBenchTable::Met(const Row& iRow) {
  const MOXBenchResult& r = iRow.result;
  const MOXBenchCase& c = iRow.benchCase;
  if (!r.ok) return false;
  if (!FloorMet(iRow)) return false;
  // A peak that was not measured fails a case that has a memory limit. With a limit of 3.5 and a
  // reference of 2 MB, up to 7 MB passes.
  if (c.memoryLimit > 0 && !(r.oursPeakBytes >= 0 && r.oursPeakBytes <= c.memoryLimit * r.referenceBytes)) return false;
  if (c.limit == 0) return true;
  switch (c.kind) {
    case MOXBenchTarget::MaxRatio: return r.oursSeconds / r.anchorSeconds <= c.limit;
    // A rate is the inverse of a time, so the anchor is on top: 2.4 s for the anchor against 1 s
    // for ours is a rate of 2.4x, which meets 2.2.
    case MOXBenchTarget::MinRateRatio: return r.anchorSeconds / r.oursSeconds >= c.limit;
    // The limit is in seconds per unit, and a result without units fails instead of dividing by
    // zero.
    case MOXBenchTarget::MaxSecondsPerUnit: return r.units > 0 && r.oursSeconds / r.units <= c.limit;
  }
  return false;
}

std::string MOXBenchTable::Measure(const Row& iRow) {
  const MOXBenchResult& r = iRow.result;
  switch (iRow.benchCase.kind) {
    case MOXBenchTarget::MaxRatio:
      // Held only against the anchor and the floor together: that ratio, and the parts.
      if (iRow.benchCase.limit == 0 && iRow.benchCase.floorLimit > 0 && r.units > 0) {
        // With 120 us for ours, 70 for the anchor and 30 for the floor, this reads 1.20x.
        return Format("%.2fx anchor + floor (%.1f us against %.1f + %.1f per %s)",
                      r.oursSeconds / (r.anchorSeconds + r.floorSeconds), r.oursSeconds / r.units * 1e6,
                      r.anchorSeconds / r.units * 1e6, r.floorSeconds / r.units * 1e6,
                      iRow.benchCase.unitName.c_str());
      }
      if (r.units > 0) {
        return Format("%.2fx (%.1f us against %.1f per request)", r.oursSeconds / r.anchorSeconds,
                      r.oursSeconds / r.units * 1e6, r.anchorSeconds / r.units * 1e6);
      }
      return Format("%.2fx", r.oursSeconds / r.anchorSeconds);
    case MOXBenchTarget::MinRateRatio: return Format("rate %.2fx", r.anchorSeconds / r.oursSeconds);
    case MOXBenchTarget::MaxSecondsPerUnit:
      return Format("%.3f us/%s (anchor %.3f, %.2fx)", r.oursSeconds / r.units * 1e6, iRow.benchCase.unitName.c_str(),
                    r.anchorSeconds / r.units * 1e6, r.oursSeconds / r.anchorSeconds);
  }
  return "-";
}

// Joins the targets that are set with commas, for example "<= 0.30 us/outcome, <= 1.25x anchor +
// floor, mem <= 5.6x". Growth limits are left to the growth table.
std::string MOXBenchTable::Target(const MOXBenchCase& iCase) {
  std::string target;
  if (iCase.limit > 0) {
    switch (iCase.kind) {
      case MOXBenchTarget::MaxRatio: target = Format("<= %.2fx", iCase.limit); break;
      case MOXBenchTarget::MinRateRatio: target = Format("rate >= %.2fx", iCase.limit); break;
      case MOXBenchTarget::MaxSecondsPerUnit:
        target = Format("<= %.2f us/%s", iCase.limit * 1e6, iCase.unitName.c_str());
        break;
    }
  }
  // The row's verdict holds the floor's target too (the split table's last column): say so here.
  if (iCase.floorLimit > 0) {
    target += Format("%s<= %.2fx anchor + floor", target.empty() ? "" : ", ", iCase.floorLimit);
  }
  if (iCase.memoryLimit > 0) target += Format("%smem <= %.1fx", target.empty() ? "" : ", ", iCase.memoryLimit);
  return target.empty() ? "shown" : target;
}

bool MOXBenchTable::FloorMet(const Row& iRow) {
  const MOXBenchResult& r = iRow.result;
  if (iRow.benchCase.floorLimit == 0) return true;
  // A case with a floor target fails when its floor has no positive time.
  return r.floorSeconds > 0 && r.oursSeconds <= iRow.benchCase.floorLimit * (r.anchorSeconds + r.floorSeconds);
}

// An empty table passes.
bool MOXBenchTable::AllMet() const {
  for (std::size_t i = 0; i < mRows.size(); ++i) {
    if (!Met(mRows[i]) || !GrowthMet(i)) return false;
  }
  return true;
}

void MOXBenchTable::Print(std::ostream& oOut) const {
  oOut << "| case | size | ours ms | anchor ms | measure | target | met | load | our peak (x ref.) | anchor peak | anchor |\n"
       << "|---|---:|---:|---:|---|---|---|---:|---|---|---|\n";
  for (const Row& row : mRows) {
    const MOXBenchResult& r = row.result;
    const MOXBenchCase& c = row.benchCase;
    if (!r.ok) {
      oOut << Format("| %s | %d | failed: %s |||||||||\n", c.family.c_str(), c.size, r.error.c_str());
      continue;
    }
    // Met() is also true for a row without targets, so this keeps such a row from showing "yes".
    const bool held = c.limit > 0 || c.memoryLimit > 0 || c.floorLimit > 0;
    oOut << "| " << c.family << " | " << c.size << " | " << Milliseconds(r.oursSeconds) << " | "
         << Milliseconds(r.anchorSeconds) << " | " << Measure(row) << " | " << Target(c) << " | "
         << (held ? (Met(row) ? "yes" : "**no**") : "-") << " | " << Format("%.1f", r.load) << " | "
         << Memory(r.oursPeakBytes, r.referenceBytes) << " | " << Memory(r.anchorPeakBytes, r.referenceBytes) << " | "
         << c.anchorName << " |\n";
  }
  PrintSplit(oOut);
  PrintGrowth(oOut);
}

void MOXBenchTable::PrintSplit(std::ostream& oOut) const {
  // A table for each kind of split: the rows that share a unit, an anchor and a floor.
  std::string header;
  for (const Row& row : mRows) {
    const MOXBenchResult& r = row.result;
    const MOXBenchCase& c = row.benchCase;
    // Only rows with a measured floor can be split, and the units are a divisor below.
    if (!r.ok || r.floorSeconds < 0 || r.units <= 0) continue;
    // The line breaks keep the three names apart, so that different names cannot run together into
    // the same key.
    const std::string kind = c.unitName + '\n' + c.anchorName + '\n' + c.floorName;
    // Only the previous kind is remembered: a kind that comes back after another gets a second
    // table.
    if (kind != header) {
      oOut << "\nTime per " << c.unitName << " split three ways: the anchor's part (" << c.anchorName << "), the floor's ("
           << c.floorName << ") and the rest, ours alone:\n\n"
           << "| case | size | ours us | anchor us | floor us | rest us | ours / (anchor + floor) | target | met |\n"
           << "|---|---:|---:|---:|---:|---:|---:|---|---|\n";
      header = kind;
    }
    // Turns seconds for the whole run into microseconds per unit: 0.5 s over 10,000 units is 50
    // us.
    const double perUnit = 1e6 / r.units;
    const bool held = c.floorLimit > 0;
    // The temporary strings behind c_str() live until the whole statement ends, so the pointers
    // stay valid while Format reads them. The rest goes negative when ours is faster than anchor
    // and floor together.
    oOut << Format("| %s | %d | %.3f | %.3f | %.3f | %.3f | %.2fx | %s | %s |\n", c.family.c_str(), c.size,
                   r.oursSeconds * perUnit, r.anchorSeconds * perUnit, r.floorSeconds * perUnit,
                   (r.oursSeconds - r.anchorSeconds - r.floorSeconds) * perUnit,
                   r.oursSeconds / (r.anchorSeconds + r.floorSeconds),
                   held ? Format("<= %.2fx", c.floorLimit).c_str() : "shown",
                   held ? (FloorMet(row) ? "yes" : "**no**") : "-");
  }
}

// Returns false and leaves both outputs untouched when the row has no smaller neighbour to compare
// with: the first row, a change of family, or a failed run on either side.
bool MOXBenchTable::Growth(std::size_t iRow, double& oOurs, double& oAnchor) const {
  if (iRow == 0 || iRow >= mRows.size()) return false;
  const Row& small = mRows[iRow - 1];
  const Row& large = mRows[iRow];
  if (small.benchCase.family != large.benchCase.family || !small.result.ok || !large.result.ok) return false;
  oOurs = large.result.oursSeconds / small.result.oursSeconds;
  oAnchor = large.result.anchorSeconds / small.result.anchorSeconds;
  return true;
}

bool MOXBenchTable::GrowthMet(std::size_t iRow) const {
  const MOXBenchCase& c = mRows[iRow].benchCase;
  double ours = 0, anchor = 0;
  if (c.growthLimit == 0 && c.growthOverAnchorLimit == 0) return true;
  // A growth limit that cannot be checked counts as not met, so a case with one has to follow a
  // successful case of its family.
  if (!Growth(iRow, ours, anchor)) return false;
  // Both limits must hold when both are set. If the anchor grows 10x, a limit of 1.05 over the
  // anchor allows ours 10.5x.
  return (c.growthLimit == 0 || ours <= c.growthLimit) &&
         (c.growthOverAnchorLimit == 0 || ours <= c.growthOverAnchorLimit * anchor);
}

std::string MOXBenchTable::GrowthTarget(const MOXBenchCase& iCase) {
  std::string target;
  if (iCase.growthLimit > 0) target = Format("<= %.0fx", iCase.growthLimit);
  if (iCase.growthOverAnchorLimit > 0)
    target += Format("%s<= %.2fx the anchor's", target.empty() ? "" : ", ", iCase.growthOverAnchorLimit);
  return target.empty() ? "shown" : target;
}

void MOXBenchTable::PrintGrowth(std::ostream& oOut) const {
  oOut << "\nGrowth of time from one size to the next:\n\n"
       << "| case | sizes | ours | anchor | target | met |\n|---|---|---:|---:|---|---|\n";
  for (std::size_t i = 1; i < mRows.size(); ++i) {
    double ours = 0, anchor = 0;
    // Skips the step from one family to the next and pairs with a failed run.
    if (!Growth(i, ours, anchor)) continue;
    const MOXBenchCase& c = mRows[i].benchCase;
    const bool held = c.growthLimit > 0 || c.growthOverAnchorLimit > 0;
    oOut << Format("| %s | %d -> %d | %.2fx | %.2fx | %s | %s |\n", c.family.c_str(), mRows[i - 1].benchCase.size, c.size,
                   ours, anchor, GrowthTarget(c).c_str(), held ? (GrowthMet(i) ? "yes" : "**no**") : "-");
  }
}
