/*
 * Builds the input message in two passes: the values are first converted and measured, then copied
 * into a buffer laid out by the metadata made from those lengths. The statement has to be prepared
 * already, since its own parameter description is the starting point.
 */
#include "synchronizer/erp/text_parameters.h"

#include "common/encoding.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace quilmora::erp {

namespace {

// The longest VARCHAR Firebird accepts, in bytes.
constexpr std::size_t max_text_bytes = 32765;
// Character set NONE: the bytes are taken as they are.
constexpr unsigned charset_none = 0;

}  // namespace

TextParameters::TextParameters(Firebird::ThrowStatusWrapper* status, Firebird::IStatement* statement,
                               const Parameters& values) {
    fb::Ref<Firebird::IMessageMetadata> described(statement->getInputMetadata(status));
    const unsigned count = described->getCount(status);
    if (count != values.size()) {
        throw DatabaseError("the statement has " + std::to_string(count) + " parameters but " +
                            std::to_string(values.size()) + " values were given");
    }

    std::vector<std::string> bytes;
    bytes.reserve(values.size());
    for (const Parameter& value : values) {
        // NULL takes an empty placeholder so that positions still match the parameters. The limit
        // applies to the converted bytes: "é" is two bytes in UTF-8 but counts as one here.
        bytes.push_back(value ? common::utf8_to_cp1252(*value) : std::string());
        if (bytes.back().size() > max_text_bytes) {
            throw DatabaseError("a value of " + std::to_string(bytes.back().size()) +
                                " bytes is longer than a text parameter can hold");
        }
    }

    fb::Ref<Firebird::IMetadataBuilder> builder(described->getBuilder(status));
    for (unsigned i = 0; i < count; ++i) {
        builder->setType(status, i, SQL_VARYING);
        builder->setSubType(status, i, 0);
        builder->setCharSet(status, i, charset_none);
        // A numeric parameter is described with its column's scale, which must not carry over to
        // text such as "12.50".
        builder->setScale(status, i, 0);
        // An empty or NULL value still declares a length of one byte.
        builder->setLength(status, i, static_cast<unsigned>(std::max<std::size_t>(bytes[i].size(), 1)));
    }
    metadata_.reset(builder->getMetadata(status));

    buffer_.assign(metadata_->getMessageLength(status), 0);
    for (unsigned i = 0; i < count; ++i) {
        unsigned char* field = buffer_.data() + metadata_->getOffset(status, i);
        // The limit checked above keeps the length within 16 bits. "abc" is stored as the number 3
        // in two bytes, then its three characters.
        const auto length = static_cast<std::uint16_t>(bytes[i].size());
        std::memcpy(field, &length, sizeof length);
        std::memcpy(field + sizeof length, bytes[i].data(), bytes[i].size());
        // NULL and an empty string both have length 0, so this indicator alone tells them apart.
        const std::int16_t null_indicator = values[i] ? 0 : -1;
        std::memcpy(buffer_.data() + metadata_->getNullOffset(status, i), &null_indicator, sizeof null_indicator);
    }
}

}  // namespace quilmora::erp
