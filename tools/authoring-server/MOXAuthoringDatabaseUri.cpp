#include "MOXAuthoringDatabaseUri.h"

#include <libpq-fe.h>

#include <memory>
#include <vector>

namespace MOXAuthoringDatabaseUri {
namespace {
constexpr std::string_view kSchemes[] = {"postgresql://", "postgres://"};
constexpr std::string_view kMask = "****";

// Where the password of a URI lies in its text: after "user:" in the part before the hosts, and
// the value of every password= in its query. Found in the text itself, so that a URI that libpq
// cannot read is masked as well.
struct Span {
  std::size_t begin;
  std::size_t end;
};
std::vector<Span> Passwords(std::string_view iUri) {
  std::vector<Span> found;
  std::size_t start = 0;
  for (const std::string_view scheme : kSchemes) {
    if (iUri.substr(0, scheme.size()) == scheme) start = scheme.size();
  }
  if (start == 0) return found;
  const std::size_t authorityEnd = std::min(iUri.find_first_of("/?", start), iUri.size());
  const std::size_t at = iUri.substr(0, authorityEnd).rfind('@');
  if (at != std::string_view::npos && at >= start) {
    const std::size_t colon = iUri.substr(0, at).find(':', start);
    if (colon != std::string_view::npos) found.push_back({colon + 1, at});
  }
  const std::size_t query = iUri.find('?', start);
  for (std::size_t at = query; at != std::string_view::npos && at < iUri.size(); at = iUri.find('&', at + 1)) {
    constexpr std::string_view kKey = "password=";
    const std::size_t key = at + 1;
    if (iUri.substr(key, kKey.size()) != kKey) continue;
    const std::size_t value = key + kKey.size();
    found.push_back({value, std::min(iUri.find('&', value), iUri.size())});
  }
  return found;
}

std::string OneLine(std::string_view iText) {
  std::string line;
  for (const char c : iText) {
    if (c == '\n' || c == '\r' || c == '\t') {
      if (!line.empty() && line.back() != ' ') line += ' ';
    } else {
      line += c;
    }
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

void ReplaceAll(std::string& ioText, std::string_view iSecret) {
  if (iSecret.empty()) return;
  for (std::size_t at = ioText.find(iSecret); at != std::string::npos; at = ioText.find(iSecret, at + kMask.size())) {
    ioText.replace(at, iSecret.size(), kMask);
  }
}
}  // namespace

bool IsPostgres(std::string_view iDatabase) {
  for (const std::string_view scheme : kSchemes) {
    if (iDatabase.substr(0, scheme.size()) == scheme) return true;
  }
  return false;
}

std::optional<std::string> Problem(const std::string& iUri) {
  char* error = nullptr;
  std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(PQconninfoParse(iUri.c_str(), &error),
                                                                         &PQconninfoFree);
  if (options) return std::nullopt;
  std::string message = error ? error : "out of memory";
  PQfreemem(error);
  return Scrubbed(message, iUri);
}

std::string Shown(std::string_view iUri) {
  std::string shown(iUri);
  const std::vector<Span> passwords = Passwords(iUri);
  for (auto it = passwords.rbegin(); it != passwords.rend(); ++it) {
    shown.replace(it->begin, it->end - it->begin, kMask);
  }
  return shown;
}

std::string Scrubbed(std::string_view iMessage, std::string_view iUri) {
  // libpq quotes a URI it cannot read, or the part of it that is wrong, as written: every place the
  // password's text appears is masked, wherever it stands.
  std::string line = OneLine(iMessage);
  for (const Span& password : Passwords(iUri)) ReplaceAll(line, iUri.substr(password.begin, password.end - password.begin));
  return line;
}
}  // namespace MOXAuthoringDatabaseUri
