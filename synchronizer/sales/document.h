#pragma once
// A movement or closing document as the service receives it: one JSON
// fragment per line, each line ended by CR LF, written straight into one
// text, which is both the request view and the request body.

#include <string>
#include <string_view>
#include <vector>

namespace quilmora::sales {

class Document {
public:
    // Room for `bytes` of text, so a document grows without copying.
    void reserve(std::size_t bytes) { text_.reserve(bytes); }
    // One line.
    void add(std::string_view line);
    // A member line: the member's name in double quotes, a colon and the
    // value, followed by "," unless it is the object's last member. Names are
    // the builders' own, plain ASCII, and go in as they are.
    void bare(std::string_view name, std::string_view value, bool last = false);
    // The same with the value written as a JSON string.
    void quoted(std::string_view name, std::string_view text, bool last = false);
    // The lines of `other` after this document's own.
    void append(const Document& other) { text_ += other.text_; }

    // The request view: every line followed by CR LF.
    const std::string& text() const { return text_; }
    // The text, moved out: a large document is not copied on its way to the
    // request view. The document is empty afterwards.
    std::string take_text() { return std::move(text_); }
    // The request body: the text as UTF-8 without byte-order mark. Every
    // builder writes valid UTF-8, so it is the text itself.
    const std::string& body() const { return text_; }
    // The lines without their line ends.
    std::vector<std::string> lines() const;

private:
    std::string text_;
};

}  // namespace quilmora::sales
