#pragma once
#include <string>

enum class MOXDqCommand { None, Create, Attach, Delete, List, Latest, Weight, Tree, Serve, Demo };

// Which weight `weight` asks for.
enum class MOXDqWeightOf { Context, Object, Id };

// Everything the command line said, before anything has been checked against the session or sent.
struct MOXDqOptions {
  MOXDqCommand command = MOXDqCommand::None;

  // Global.
  std::string session;          // empty: the default lookup
  std::string url;              // empty: host argument "Url", else the embedded server
  std::string securityContext;  // empty: MOXDQ_SECURITY_CONTEXT, else the default
  bool trace = false;
  bool json = false;

  // A result named by name and revision, fetched from the object it is attached to.
  std::string resultName;
  std::string revision = "A";
  std::string attachedTo;

  // create
  std::string title;
  std::string profile;  // create, list, latest: weak reference or profile name; tree: profile to match
  std::string contentFile = "-";
  std::string attach;

  // attach, list, latest
  std::string object;
  std::string reference;

  // weight
  MOXDqWeightOf weightOf = MOXDqWeightOf::Context;
  std::string weightObject;
  std::string weightId;
  bool exact = false;

  // serve
  std::string listen = "127.0.0.1";
  int port = 0;
  std::string database;
  std::string owner;
};
