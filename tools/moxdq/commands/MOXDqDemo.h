#pragma once
#include <filesystem>
#include <string>
#include <vector>

class MOXDqContext;

// demo: the whole story with the example session and result content. Each step is one moxdq command
// line, printed under a heading and then run through the command table in the demo's own context
// (one embedded server for all of them). The demo removes what it made, its result, also when a step
// fails, and nothing else: a database it found or made stays, with whatever others wrote to it. Asked
// to keep its result, it ends before the delete and leaves the result for the dashboard.
class MOXDqDemo {
 public:
  MOXDqDemo(MOXDqContext& ioContext, bool iKeep = false) : mContext(ioContext), mKeep(iKeep) {}
  int Run();

  // Stands in a step's arguments for the name of the result that the create step made.
  static constexpr const char* kCreatedResult = "{created result}";
  // Stands for the file the HTML report step writes, in a folder made when that step runs.
  static constexpr const char* kReportFile = "{report file}";

 private:
  struct Step {
    std::string heading;
    std::vector<std::string> arguments;
    bool deletesTheResult = false;
  };

  std::vector<Step> Story();
  static std::filesystem::path ReportFolder();
  void RunStep(int iNumber, const Step& iStep);

  MOXDqContext& mContext;
  bool mKeep;
};
