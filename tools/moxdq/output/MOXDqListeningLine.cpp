/*
 * Puts the address a command listens on into one JSON line.
 */
#include "MOXDqListeningLine.h"

#include "MOXDqJsonLine.h"

std::string MOXDqListeningLine::Json(const std::string& iUrl, const std::string& iHost, int iPort) {
  return MOXDqJsonLine().Add("url", iUrl).Add("host", iHost).Add("port", iPort).Text();
}
