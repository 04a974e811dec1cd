/*
 * Words sizes and shortened answers: answer_excerpt joins up to two reasons in one note, its own
 * cut and the caller's `cut_short`.
 */
#include "synchronizer/service/answer_limits.h"

namespace quilmora::service {

std::string size_text(std::size_t bytes) {
    constexpr std::size_t kKilo = std::size_t{1} << 10;
    constexpr std::size_t kMega = std::size_t{1} << 20;
    // Only whole multiples take a larger unit: 65536 gives "64 KB", 1536 stays "1536 bytes".
    if (bytes >= kMega && bytes % kMega == 0) return std::to_string(bytes / kMega) + " MB";
    if (bytes >= kKilo && bytes % kKilo == 0) return std::to_string(bytes / kKilo) + " KB";
    return std::to_string(bytes) + " bytes";
}

std::string answer_excerpt(const std::string& body, const std::string& cut_short) {
    const bool longer = body.size() > kAnswerExcerptLimit;
    if (!longer && cut_short.empty()) return body;
    std::size_t end = body.size();
    std::string note = "\r\n[resposta cortada: ";
    if (longer) {
        // body[end] is the first byte left out; stepping back from a continuation byte leaves out
        // that whole character.
        end = kAnswerExcerptLimit;
        // A UTF-8 continuation byte (10xxxxxx) belongs to the character before it.
        while (end > 0 && (static_cast<unsigned char>(body[end]) & 0xC0) == 0x80) --end;
        note += "os primeiros " + size_text(kAnswerExcerptLimit) + " de ";
    }
    note += std::to_string(body.size()) + " bytes";
    if (!cut_short.empty()) note += " lidos. " + cut_short;
    return body.substr(0, end) + note + "]";
}

}  // namespace quilmora::service
