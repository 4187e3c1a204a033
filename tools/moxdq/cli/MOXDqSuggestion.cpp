#include "MOXDqSuggestion.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace {

std::string Lower(std::string iText) {
  for (char& c : iText) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return iText;
}

// Edits (insert, delete, replace, swap of neighbours) from one text to the other.
std::size_t Distance(const std::string& iFrom, const std::string& iTo) {
  const std::size_t n = iFrom.size();
  const std::size_t m = iTo.size();
  std::vector<std::vector<std::size_t>> d(n + 1, std::vector<std::size_t>(m + 1));
  for (std::size_t i = 0; i <= n; ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= m; ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= n; ++i)
    for (std::size_t j = 1; j <= m; ++j) {
      const std::size_t replace = d[i - 1][j - 1] + (iFrom[i - 1] == iTo[j - 1] ? 0 : 1);
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, replace});
      if (i > 1 && j > 1 && iFrom[i - 1] == iTo[j - 2] && iFrom[i - 2] == iTo[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[n][m];
}

std::vector<std::string> Words(const std::string& iText) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : iText + " ") {
    if (c != ' ' && c != '-' && c != '_' && c != '.') word += c;
    else if (!word.empty()) words.push_back(std::exchange(word, {}));
  }
  return words;
}

}  // namespace

std::optional<std::string> MOXDqSuggestion::Nearest(const std::string& iTyped, const std::vector<std::string>& iCandidates) {
  // Names typed by hand are short; a long text is no slip, and the table would grow with its square.
  constexpr std::size_t kLongest = 200;
  if (iTyped.empty() || iTyped.size() > kLongest) return std::nullopt;
  const std::string typed = Lower(iTyped);
  const std::size_t allowed = std::max<std::size_t>(1, typed.size() / 3);
  std::optional<std::string> best;
  std::size_t bestDistance = allowed + 1;
  for (const std::string& candidate : iCandidates) {
    if (candidate.empty() || candidate.size() > kLongest) continue;
    const std::string lower = Lower(candidate);
    std::size_t distance = Distance(typed, lower);
    // A slip in one word of a longer name ("Gearbx" for "GBX-1000 Gearbox") counts one edit more.
    for (const std::string& word : Words(lower))
      if (word != lower && word.size() >= 3) distance = std::min(distance, Distance(typed, word) + 1);
    // A name with a word left out ("Mechanical release" for "Mechanical design release") likewise.
    const std::vector<std::string> typedWords = Words(typed);
    const bool allFound = typedWords.size() > 1 && std::all_of(typedWords.begin(), typedWords.end(), [&](const std::string& w) {
                            return lower.find(w) != std::string::npos;
                          });
    if (allFound && lower != typed) distance = std::min<std::size_t>(distance, 1);
    if (distance < bestDistance) {
      best = candidate;
      bestDistance = distance;
    }
  }
  return best;
}
