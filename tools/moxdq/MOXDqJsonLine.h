#pragma once
#include <memory>
#include <optional>
#include <string>

// A one-line JSON object for the commands that report one thing (create, attach, delete, weight).
class MOXDqJsonLine {
 public:
  MOXDqJsonLine();
  ~MOXDqJsonLine();
  MOXDqJsonLine(const MOXDqJsonLine&) = delete;
  MOXDqJsonLine& operator=(const MOXDqJsonLine&) = delete;

  MOXDqJsonLine& Add(const char* iName, const std::string& iValue);
  // Null when there is no value.
  MOXDqJsonLine& Add(const char* iName, const std::optional<std::string>& iValue);
  MOXDqJsonLine& Add(const char* iName, int iValue);
  MOXDqJsonLine& Add(const char* iName, bool iValue);
  // The object, closed, and a line feed.
  std::string Text();

 private:
  struct State;
  std::unique_ptr<State> mState;
};
