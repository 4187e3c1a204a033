#include "MOXBenchTable.h"

#include <cstdio>
#include <string>

namespace {

// printf into a std::string, for fixed-width columns.
template <class... Args>
std::string Format(const char* iFormat, Args... iArgs) {
  char text[256];
  std::snprintf(text, sizeof text, iFormat, iArgs...);
  return text;
}

std::string Memory(double iBytes, double iReference) {
  if (iBytes < 0) return "-";
  std::string text = Format("%.1f MB", iBytes / 1e6);
  if (iReference > 0) text += Format(" (%.2fx)", iBytes / iReference);
  return text;
}

}  // namespace

void MOXBenchTable::Add(const MOXBenchCase& iCase, const MOXBenchResult& iResult) {
  mRows.push_back(Row{iCase, iResult});
}

bool MOXBenchTable::Met(const Row& iRow) {
  const MOXBenchResult& r = iRow.result;
  if (!r.ok) return false;
  if (iRow.benchCase.limit == 0) return true;
  if (iRow.benchCase.memoryLimit > 0 && !(r.oursPeakBytes >= 0 && r.oursPeakBytes <= iRow.benchCase.memoryLimit * r.referenceBytes)) {
    return false;
  }
  if (iRow.benchCase.kind == MOXBenchTarget::MinBytesPerSecond) return r.referenceBytes / r.oursSeconds >= iRow.benchCase.limit;
  return r.oursSeconds / r.anchorSeconds <= iRow.benchCase.limit;
}

bool MOXBenchTable::AllMet() const {
  for (const Row& row : mRows) {
    if (!Met(row)) return false;
  }
  return true;
}

void MOXBenchTable::Print(std::ostream& oOut) const {
  oOut << Format("%-28s %8s %11s %11s %8s %20s %4s  %-20s %-20s %s\n", "case", "size", "ours ms", "anchor ms", "ratio",
                 "target", "met", "ours peak (x content)", "anchor peak", "anchor");
  for (const Row& row : mRows) {
    const MOXBenchResult& r = row.result;
    if (!r.ok) {
      oOut << Format("%-28s %8d  failed: %s\n", row.benchCase.family.c_str(), row.benchCase.size, r.error.c_str());
      continue;
    }
    const double ratio = r.oursSeconds / r.anchorSeconds;
    std::string target = row.benchCase.limit == 0 ? std::string("-")
                         : row.benchCase.kind == MOXBenchTarget::MinBytesPerSecond
                                   ? Format(">=%.0f MB/s", row.benchCase.limit / 1e6)
                                   : Format("<=%.2fx", row.benchCase.limit);
    if (row.benchCase.memoryLimit > 0) target += Format(", mem<=%.0fx", row.benchCase.memoryLimit);
    std::string shown = Format("%.2fx", ratio);
    if (row.benchCase.kind == MOXBenchTarget::MinBytesPerSecond) shown = Format("%.0fMB/s", r.referenceBytes / r.oursSeconds / 1e6);
    oOut << Format("%-28s %8d %11.3f %11.3f %8s %20s %4s  %-20s %-20s %s\n", row.benchCase.family.c_str(), row.benchCase.size,
                   r.oursSeconds * 1e3, r.anchorSeconds * 1e3, shown.c_str(), target.c_str(), row.benchCase.limit == 0 ? "-" : Met(row) ? "yes" : "NO",
                   Memory(r.oursPeakBytes, r.referenceBytes).c_str(), Memory(r.anchorPeakBytes, r.referenceBytes).c_str(),
                   row.benchCase.anchorName.c_str());
  }
  PrintGrowth(oOut);
}

void MOXBenchTable::PrintGrowth(std::ostream& oOut) const {
  oOut << "\ngrowth of time from one size to the next (linear: the size factor; target for 10x: at most 11x)\n";
  for (std::size_t i = 1; i < mRows.size(); ++i) {
    const Row& small = mRows[i - 1];
    const Row& large = mRows[i];
    if (small.benchCase.family != large.benchCase.family || !small.result.ok || !large.result.ok) continue;
    const double sizeFactor = static_cast<double>(large.benchCase.size) / small.benchCase.size;
    const double ours = large.result.oursSeconds / small.result.oursSeconds;
    const double anchor = large.result.anchorSeconds / small.result.anchorSeconds;
    oOut << Format("%-28s %8d -> %-8d  ours %6.2fx  anchor %6.2fx  %s\n", large.benchCase.family.c_str(), small.benchCase.size,
                   large.benchCase.size, ours, anchor, ours <= sizeFactor * 1.1 ? "linear" : "GROWS FASTER");
  }
}
