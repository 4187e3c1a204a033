#pragma once
// The names of the authoring service's requests: where they go, their actions, their members and the
// values both sides spell the same way. Arrays of char, so that they serve as C strings and as views.

namespace MOXAuthoringWire {

// Appended to the server's address.
inline constexpr char kServicePath[] = "/kpi/designquality/authoring";
// The reference server's check for load balancers: GET, 200 while its database answers, else 503.
inline constexpr char kHealthPath[] = "/health";
// The request header that carries role.organization.space (MOXSecurityContextText).
inline constexpr char kSecurityContextHeader[] = "SecurityContext";

// The "action" member's values.
inline constexpr char kCreate[] = "create";
inline constexpr char kConnect[] = "connect";
inline constexpr char kDelete[] = "delete";
inline constexpr char kPrint[] = "print";

// Members of a request body.
inline constexpr char kAction[] = "action";
inline constexpr char kName[] = "name";
inline constexpr char kRevision[] = "revision";
inline constexpr char kType[] = "type";
inline constexpr char kPolicy[] = "policy";
inline constexpr char kAttributes[] = "attributes";  // name, value, name, value... strings
inline constexpr char kRelationName[] = "relName";
inline constexpr char kToId[] = "toId";
inline constexpr char kDelimiter[] = "delimiter";
inline constexpr char kId[] = "id";
inline constexpr char kSelect[] = "select";
// The member of a refusal's answer that explains it.
inline constexpr char kError[] = "error";
// Members of a write's answer, beside the action and the result's type, name and revision.
inline constexpr char kPhysicalId[] = "physicalid";    // create: the new result's id
inline constexpr char kCreated[] = "created";          // create
inline constexpr char kConnected[] = "connected";      // connect: false when it was connected already
inline constexpr char kDeleted[] = "deleted";          // delete
inline constexpr char kConnections[] = "connections";  // delete: how many connections went with it

// Values.
inline constexpr char kResultType[] = "DesignQualityResult";
inline constexpr char kResultPolicy[] = "DesignQualityResultPolicy";
inline constexpr char kReferenceType[] = "PLMCoreReference";
inline constexpr char kFirstRevision[] = "A";
// The relation from a result to the reference it is attached to.
inline constexpr char kRelation[] = "DesignQualityResultToReference";
inline constexpr char kPrintDelimiter[] = "default";
inline constexpr char kConnectDelimiter[] = ";";

// The result's attributes, as "attributes" names them and "print" selects them.
inline constexpr char kTitleAttribute[] = "Title";
inline constexpr char kContentAttribute[] = "DesignQualityResultContent";
inline constexpr char kProfileWeakRefAttribute[] = "PLMProfileWeakRef";

}  // namespace MOXAuthoringWire
