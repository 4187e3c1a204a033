#pragma once
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// A real HTTP server on 127.0.0.1, on a free port, for tests. It records every request and answers
// each with the canned answer of the moment (or what a handler makes of the request).
class MOXTestHttpServer {
 public:
  struct Request {
    std::string Method;
    std::string Path;
    std::vector<std::pair<std::string, std::string>> Headers;  // as sent, ordered by name
    std::string Body;
    int RemotePort = 0;  // tells connections apart: one kept-alive connection keeps its port

    // One member of a JSON object body: a string (Text) or an array of strings (Items).
    struct Member {
      std::string Name;
      bool IsString = false;
      std::string Text;
      std::vector<std::string> Items;
    };
    // The members of the body in the order they were sent, when the body is one JSON object whose
    // members are strings or arrays of strings; empty otherwise.
    std::vector<Member> BodyMembers() const;
    // The member names alone, in order.
    std::vector<std::string> BodyMemberNames() const;
    // The text of the named string member, or empty.
    std::string BodyString(const std::string& iName) const;

    // The first value of the named header (case-insensitive), or empty.
    std::string Header(const std::string& iName) const;
    bool HasHeader(const std::string& iName) const;
  };

  struct Answer {
    int Status = 200;
    std::string Body;
    std::string ContentType = "application/json";
    std::vector<std::pair<std::string, std::string>> Headers;
  };

  using Handler = std::function<Answer(const Request&)>;

  MOXTestHttpServer();  // starts listening; Port() tells where
  ~MOXTestHttpServer();
  MOXTestHttpServer(const MOXTestHttpServer&) = delete;
  MOXTestHttpServer& operator=(const MOXTestHttpServer&) = delete;

  int Port() const noexcept { return mPort; }
  // "http://127.0.0.1:PORT", no final slash.
  std::string BaseURL() const;

  void SetAnswer(Answer iAnswer);
  void SetAnswer(int iStatus, std::string iBody);
  void SetHandler(Handler iHandler);

  std::vector<Request> Requests() const;
  void ClearRequests();
  // Stops listening now; connections to the port are refused from then on (it stays held, so that
  // no other server gets it while this one lives).
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> mImpl;
  int mPort = 0;
};
