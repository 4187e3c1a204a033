#pragma once
// The bodies that the plugin's create and attach send, and its print of the attached results,
// written out for the clients that speak to a server without the plugin (the anchors).
#include <string>

namespace MOXBenchBodies {
// A result name never used before.
std::string NewName();
// A create of result iName with the attributes the plugin gives it: title, content, profile.
std::string Create(const std::string& iName, const std::string& iContent, const std::string& iWeakRef);
// The connect of result iName to reference iReferenceId.
std::string Connect(const std::string& iName, const std::string& iReferenceId);
// The print of every field of the results attached to reference iReferenceId.
std::string Print(const std::string& iReferenceId);
}  // namespace MOXBenchBodies
