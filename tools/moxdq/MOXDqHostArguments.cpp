/*
 * Keeps the server address in the process environment variable Url, where an unset variable reads
 * as an empty string.
 */
#include "MOXDqHostArguments.h"

#include <cstdlib>

std::string MOXDqHostArguments::Url() {
  const char* url = std::getenv("Url");
  return url ? url : "";
}

void MOXDqHostArguments::SetUrl(const std::string& iUrl) { ::setenv("Url", iUrl.c_str(), 1); }

void MOXDqHostArguments::SetSecurityContext(const std::string& iContext) {}
