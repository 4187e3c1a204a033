#pragma once
#include <simdjson.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>
#include "MOXFlatNameIndex.h"
#include "MOXJsonObjectForm.h"

// An object of a loaded document, which copies and nested objects share. Nothing is listed when the
// object is taken: a lookup scans the members for the first match (the first occurrence of a name
// counts), and only an object too large for a scan gets an index of its distinct members, built on
// first need by whichever thread needs it first.
class MOXJsonLoadedObject final : public MOXJsonObjectForm {
 public:
  using Document = std::shared_ptr<const simdjson::dom::document>;

  MOXJsonLoadedObject() noexcept {}
  MOXJsonLoadedObject(const MOXJsonLoadedObject&) = delete;
  MOXJsonLoadedObject& operator=(const MOXJsonLoadedObject&) = delete;
  ~MOXJsonLoadedObject() override;

  // Points ioTarget at an object of the document, reusing the loaded form it holds alone.
  static void Assign(MOXOmxJsonObject& ioTarget, const Document& iDocument, simdjson::dom::object iObject);

  MOXResult GetJsonObject(std::string_view iName, MOXOmxJsonObject& oObject) const override;
  MOXResult GetString(std::string_view iName, MOXUnicodeString& oText) const override;
  MOXResult GetBoolean(std::string_view iName, bool& oValue) const override;
  void ListNames(MOXOmxOSet& oNames) const override;
  void VisitMembers(MOXOmxJsonObject::MemberVisit iVisit, void* iContext) const override;
  int Size() const override;
  void Write(MOXJsonTextWriter& ioWriter) const override;
  std::shared_ptr<MOXJsonBuiltObject> ToBuilt() const override;
  MOXJsonLoadedObject* AsLoaded() noexcept override { return this; }
  MOXJsonObjectView View() const noexcept { return MOXJsonObjectView(&mObject); }

 private:
  struct Listing {
    std::vector<std::pair<std::string_view, simdjson::dom::element>> members;  // first occurrences
    MOXFlatNameIndex names;
  };

  void Reset(const Document& iDocument, simdjson::dom::object iObject);
  bool Scanned() const noexcept;
  bool Find(std::string_view iName, simdjson::dom::element& oValue) const;
  const Listing& Listed() const;
  // Calls iVisit(name, value) for each distinct name in document order until it returns false.
  template <class Visit>
  void ForEachName(Visit&& iVisit) const;

  Document mDocument;
  simdjson::dom::object mObject;
  std::size_t mStored = 0;  // members as stored, duplicates included
  mutable std::atomic<Listing*> mListing{nullptr};
};
