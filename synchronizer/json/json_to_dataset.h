#pragma once
// The one way a JSON array text becomes rows of an in-memory table.

#include <cstddef>
#include <stdexcept>
#include <string>

#include "synchronizer/json/json_table.h"

namespace quilmora::json {

// The text is JSON, but of another type than an array (an object, a number).
class JsonTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Arrays and objects nest at most this many levels deep in a text the tables
// take. The service's answers nest about ten; a nested member's text is
// written out one level at a time, so the limit keeps that far from the end
// of the stack.
inline constexpr std::size_t kMaxJsonDepth = 512;

// The text is JSON nested deeper than kMaxJsonDepth levels.
class JsonDepthError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Fills `table` from `text`, a JSON array of objects. An empty text leaves the
// table as it is (callers close it first, so it stays closed). Otherwise the
// table is opened holding one row per element, in order, and stands on the
// first. Each field takes the element's member of the same name: a text,
// memo or blob field the member's text (a nested object or array as its
// compact JSON text, members in the order received, a number as its decimal
// text); a Number field the member's number (a text is read as a decimal
// number; common::ConversionError when it is none). Text and memo fields hold
// what Windows-1252 can, other characters become "?", and a text field is
// cut to its length. A missing or null member, or an element that is not an
// object, leaves the field null.
//
// Text that is not JSON at all gives one row with every field null; the
// caller recognises it. Throws JsonTypeError when the JSON value is not an
// array, and JsonDepthError when it nests too deep; the table is then left
// as it was.
void JsonToDataset(JsonTable& table, const std::string& text);

}  // namespace quilmora::json
