/*
 * Tells whether the service path can follow an address, and trims the address so that the two join
 * with one slash. Problem works from the left, scheme, authority, then path, and returns the first
 * fault, so each step may rely on those before it. HostProblem sees the authority alone. Normal
 * checks nothing itself.
 */
#include "MOXDqServerAddress.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "MOXAuthoringWire.h"

namespace {

// Where the library sends its requests below the address.
constexpr std::string_view kServicePath = MOXAuthoringWire::kServicePath;

bool IsDigits(std::string_view iText) {
  return !iText.empty() && std::all_of(iText.begin(), iText.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "host", "host:port", "[v6]" or "[v6]:port", after any "user:password@".
std::optional<std::string> HostProblem(std::string_view iAuthority) {
  // The last @ ends the user part, so a password may hold one: u:a@b@host:80 leaves host:80.
  if (const std::size_t at = iAuthority.rfind('@'); at != std::string_view::npos) iAuthority.remove_prefix(at + 1);
  std::string_view host = iAuthority;
  std::string_view port;
  bool hasPort = false;
  if (host.starts_with('[')) {
    const std::size_t close = host.find(']');
    if (close == std::string_view::npos) return "has an unclosed [ in its host";
    port = host.substr(close + 1);
    host = host.substr(0, close + 1);
    if (!port.empty() && !port.starts_with(':')) return "has text after the ] of its host";
    hasPort = !port.empty();
    if (hasPort) port.remove_prefix(1);
  } else if (const std::size_t colon = host.find(':'); colon != std::string_view::npos) {
    // The first colon splits, so a v6 address without brackets is refused: fe80::1 gives the port
    // ":1", which is not a number.
    port = host.substr(colon + 1);
    host = host.substr(0, colon);
    hasPort = true;
  }
  if (host.empty() || host == "[]") return "names no host";
  if (hasPort) {
    if (!IsDigits(port)) return "has a port that is not a number";
    // The length is tested first, so stoi gets at most five digits and cannot overflow.
    if (port.size() > 5 || std::stoi(std::string(port)) > 65535) return "has a port above 65535";
    if (std::stoi(std::string(port)) == 0) return "has port 0";
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> MOXDqServerAddress::Problem(const std::string& iUrl) {
  if (iUrl.empty()) return "is empty";
  const bool blank = std::any_of(iUrl.begin(), iUrl.end(), [](char c) {
    // Unsigned, so that UTF-8 bytes from 0x80 up are not negative and taken for control
    // characters.
    const auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || byte == 0x7F;
  });
  if (blank) return "holds a space or a control character";
  std::string_view rest = iUrl;
  if (rest.starts_with("http://")) rest.remove_prefix(7);
  else if (rest.starts_with("https://")) rest.remove_prefix(8);
  else return "must start with http:// or https://";
  const std::size_t pathAt = rest.find_first_of("/?#");
  if (const auto problem = HostProblem(rest.substr(0, pathAt))) return problem;
  std::string_view path = pathAt == std::string_view::npos ? std::string_view() : rest.substr(pathAt);
  if (path.find_first_of("?#") != std::string_view::npos)
    return "holds a query or a fragment (?, #), which the service path cannot follow";
  while (path.ends_with('/')) path.remove_suffix(1);
  // Final slashes are gone by now, so the service path is recognised with or without one behind
  // it.
  if (path.ends_with(kServicePath))
    return "ends in the service path " + std::string(kServicePath) +
           ", which moxdq appends: give the server's address without it";
  return std::nullopt;
}

std::string MOXDqServerAddress::Normal(const std::string& iUrl) {
  std::string url = iUrl;
  while (url.size() > 1 && url.back() == '/') url.pop_back();
  return url;
}
