/*
 * Lends each thread's kept name storage to its large-object walks.
 */
#include "MOXJsonFirstOccurrences.h"

MOXJsonFirstOccurrences::SeenNames::Storage& MOXJsonFirstOccurrences::SeenNames::Kept() {
  thread_local Storage storage;
  return storage;
}
