#include "MOXTestHttpServer.h"
#include <httplib.h>
#include <rapidjson/document.h>
#include <strings.h>
#include <chrono>
#include <stdexcept>

namespace {
// Lines the server library adds to a request itself; they were not sent.
bool IsServerNote(const std::string& iName) {
  for (const char* note : {"REMOTE_ADDR", "REMOTE_PORT", "LOCAL_ADDR", "LOCAL_PORT"})
    if (iName == note) return true;
  return false;
}
}  // namespace

struct MOXTestHttpServer::Impl {
  httplib::Server server;
  std::thread thread;
  mutable std::mutex mutex;
  std::vector<Request> requests;
  Answer answer;
  Handler handler;
  bool stopped = false;
};

std::string MOXTestHttpServer::Request::Header(const std::string& iName) const {
  for (const auto& [name, value] : Headers)
    if (strcasecmp(name.c_str(), iName.c_str()) == 0) return value;
  return {};
}

std::vector<MOXTestHttpServer::Request::Member> MOXTestHttpServer::Request::BodyMembers() const {
  rapidjson::Document document;
  document.Parse(Body.data(), Body.size());
  if (document.HasParseError() || !document.IsObject()) return {};
  std::vector<Member> members;
  for (const auto& member : document.GetObject()) {
    Member read;
    read.Name.assign(member.name.GetString(), member.name.GetStringLength());
    if (member.value.IsString()) {
      read.IsString = true;
      read.Text.assign(member.value.GetString(), member.value.GetStringLength());
    } else if (member.value.IsArray()) {
      for (const auto& item : member.value.GetArray()) {
        if (!item.IsString()) return {};
        read.Items.emplace_back(item.GetString(), item.GetStringLength());
      }
    } else {
      return {};
    }
    members.push_back(std::move(read));
  }
  return members;
}

std::vector<std::string> MOXTestHttpServer::Request::BodyMemberNames() const {
  std::vector<std::string> names;
  for (const Member& member : BodyMembers()) names.push_back(member.Name);
  return names;
}

std::string MOXTestHttpServer::Request::BodyString(const std::string& iName) const {
  for (const Member& member : BodyMembers())
    if (member.Name == iName && member.IsString) return member.Text;
  return {};
}

bool MOXTestHttpServer::Request::HasHeader(const std::string& iName) const {
  for (const auto& [name, value] : Headers)
    if (strcasecmp(name.c_str(), iName.c_str()) == 0) return true;
  return false;
}

MOXTestHttpServer::MOXTestHttpServer() : mImpl(std::make_unique<Impl>()) {
  auto serve = [this](const httplib::Request& iRequest, httplib::Response& oResponse) {
    Request recorded;
    recorded.Method = iRequest.method;
    recorded.Path = iRequest.path;
    for (const auto& [name, value] : iRequest.headers)
      if (!IsServerNote(name)) recorded.Headers.emplace_back(name, value);
    recorded.Body = iRequest.body;
    recorded.RemotePort = iRequest.remote_port;
    Answer answer;
    Handler handler;
    {
      std::lock_guard lock(mImpl->mutex);
      mImpl->requests.push_back(recorded);
      answer = mImpl->answer;
      handler = mImpl->handler;
    }
    if (handler) answer = handler(recorded);
    oResponse.status = answer.Status;
    for (const auto& [name, value] : answer.Headers) oResponse.set_header(name, value);
    oResponse.set_content(answer.Body, answer.ContentType.c_str());
  };
  mImpl->server.Post(".*", serve);
  mImpl->server.Put(".*", serve);
  mImpl->server.Get(".*", serve);
  mImpl->server.Delete(".*", serve);
  mImpl->server.Patch(".*", serve);
  // Every kept-alive connection holds a worker: enough of them for many clients at once.
  mImpl->server.new_task_queue = [] { return new httplib::ThreadPool(32); };
  mImpl->server.set_keep_alive_max_count(1000);
  // Stopping waits for kept-alive connections to go idle this long; clients keep theirs open.
  mImpl->server.set_keep_alive_timeout(1);
  mPort = mImpl->server.bind_to_any_port("127.0.0.1");
  if (mPort <= 0) throw std::runtime_error("the test HTTP server could not bind a loopback port");
  mImpl->thread = std::thread([this] { mImpl->server.listen_after_bind(); });
  // Stop() only ends a server that runs, so wait for the accept loop (bounded: about 10 s).
  for (int wait = 0; wait < 10000 && !mImpl->server.is_running(); ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (!mImpl->server.is_running()) throw std::runtime_error("the test HTTP server did not start");
}

MOXTestHttpServer::~MOXTestHttpServer() { Stop(); }

void MOXTestHttpServer::Stop() {
  {
    std::lock_guard lock(mImpl->mutex);
    if (mImpl->stopped) return;
    mImpl->stopped = true;
  }
  mImpl->server.stop();
  if (mImpl->thread.joinable()) mImpl->thread.join();
}

std::string MOXTestHttpServer::BaseURL() const { return "http://127.0.0.1:" + std::to_string(mPort); }

void MOXTestHttpServer::SetAnswer(Answer iAnswer) {
  std::lock_guard lock(mImpl->mutex);
  mImpl->answer = std::move(iAnswer);
  mImpl->handler = nullptr;
}

void MOXTestHttpServer::SetAnswer(int iStatus, std::string iBody) {
  Answer answer;
  answer.Status = iStatus;
  answer.Body = std::move(iBody);
  SetAnswer(std::move(answer));
}

void MOXTestHttpServer::SetHandler(Handler iHandler) {
  std::lock_guard lock(mImpl->mutex);
  mImpl->handler = std::move(iHandler);
}

std::vector<MOXTestHttpServer::Request> MOXTestHttpServer::Requests() const {
  std::lock_guard lock(mImpl->mutex);
  return mImpl->requests;
}

void MOXTestHttpServer::ClearRequests() {
  std::lock_guard lock(mImpl->mutex);
  mImpl->requests.clear();
}
