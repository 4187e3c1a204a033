#pragma once
// The dashboard's pages as HTML: server-rendered, styled and scripted only from the dashboard's own
// static files (its content security policy allows nothing else), every outside text escaped for the
// place it goes.
#include <string>

#include "MOXDqUiPages.h"

namespace MOXDqUiHtml {

// What every page carries besides its model: where its JSON twin is, for the poll that keeps it live.
struct Frame {
  std::string api;  // the twin's path and query
  std::string stamp;
  std::string subject;  // what the page shows, for the script's messages ("result X is gone")
};

std::string Overview(const MOXDqUiPages::Overview& iModel, const Frame& iFrame);
std::string Object(const MOXDqUiPages::ObjectPage& iModel, const Frame& iFrame);
std::string Result(const MOXDqUiPages::ResultPage& iModel, const Frame& iFrame);
std::string Compare(const MOXDqUiPages::ComparePage& iModel, const Frame& iFrame);
std::string Checks(const MOXDqUiPages::ChecksPage& iModel, const Frame& iFrame);
// A page that says what went wrong: what was not found, or that the server cannot be reached. iFrame's
// api empty: the page does not poll.
std::string Problem(const std::string& iHeading, const std::string& iMessage, const Frame& iFrame);

// The paths of the pages, each part encoded.
std::string ObjectPath(const MOXDqUiPages::Object& iObject);
std::string ResultPath(const MOXDqUiPages::Object& iObject, const MOXDqUiPages::Result& iResult);

}  // namespace MOXDqUiHtml
