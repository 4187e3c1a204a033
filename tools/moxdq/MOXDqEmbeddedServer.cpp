#include "MOXDqEmbeddedServer.h"

#include "MOXDqFailure.h"

class MOXAuthoringServer {};

MOXDqEmbeddedServer::MOXDqEmbeddedServer(const Settings&) {
  throw MOXDqFailure::Operation("this moxdq was built without the reference authoring server: give --url");
}
MOXDqEmbeddedServer::~MOXDqEmbeddedServer() = default;
