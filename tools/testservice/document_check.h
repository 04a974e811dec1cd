#pragma once
// The check the service makes on a posted movement or daily closing: the
// body must be a JSON object with every member the service reads.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace quilmora::testservice {

enum class DocumentKind { Movement, Closing };

// Why the document is refused, or nothing when it is acceptable.
std::optional<std::string> document_problem(DocumentKind kind, const nlohmann::json& document);

}  // namespace quilmora::testservice
