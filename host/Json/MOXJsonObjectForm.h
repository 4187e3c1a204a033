#pragma once
#include <memory>
#include <string_view>
#include "MOXOmxJsonObject.h"

class MOXJsonTextWriter;
class MOXJsonBuiltObject;
class MOXJsonLoadedObject;

// What a JSON object is made of: members built with Put... or a view into a loaded document. The
// public class holds one of the two and forwards to it, so neither form tests which one it is.
class MOXJsonObjectForm {
 public:
  virtual ~MOXJsonObjectForm() = default;

  // Each lookup gives MOX_E_FAIL when the member is missing or of another type.
  virtual MOXResult GetJsonObject(std::string_view iName, MOXOmxJsonObject& oObject) const = 0;
  virtual MOXResult GetString(std::string_view iName, MOXUnicodeString& oText) const = 0;
  virtual MOXResult GetBoolean(std::string_view iName, bool& oValue) const = 0;
  // Every distinct name, first occurrences in document order.
  virtual void ListNames(MOXOmxOSet& oNames) const = 0;
  virtual void VisitMembers(MOXOmxJsonObject::MemberVisit iVisit, void* iContext) const = 0;
  virtual int Size() const = 0;
  virtual void Write(MOXJsonTextWriter& ioWriter) const = 0;
  // A built copy that a Put may change.
  virtual std::shared_ptr<MOXJsonBuiltObject> ToBuilt() const = 0;
  // A built form that only this object holds may be changed in place.
  virtual MOXJsonBuiltObject* AsBuilt() noexcept { return nullptr; }
  // A loaded form that only this object holds may be pointed at another object of a document.
  virtual MOXJsonLoadedObject* AsLoaded() noexcept { return nullptr; }

 protected:
  // The forms hand nested objects out through these.
  static std::shared_ptr<MOXJsonObjectForm>& FormOf(MOXOmxJsonObject& ioObject) noexcept { return ioObject.mForm; }
  static const std::shared_ptr<MOXJsonObjectForm>& FormOf(const MOXOmxJsonObject& iObject) noexcept {
    return iObject.mForm;
  }
};
