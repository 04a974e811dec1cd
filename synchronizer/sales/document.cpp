#include "synchronizer/sales/document.h"

#include "synchronizer/sales/document_text.h"

namespace quilmora::sales {

namespace {

std::string_view member_end(bool last) { return last ? "\r\n" : ",\r\n"; }

// The pieces as one piece, so the document grows by one append: most member
// lines are a few dozen bytes.
class Line {
public:
    Line& operator<<(std::string_view piece) {
        if (size_ + piece.size() <= sizeof buffer_) piece.copy(buffer_ + size_, piece.size());
        size_ += piece.size();
        return *this;
    }
    // False when the pieces did not fit; they must then be written one by one.
    bool write_to(std::string& out) const {
        if (size_ > sizeof buffer_) return false;
        out.append(buffer_, size_);
        return true;
    }

private:
    char buffer_[160];
    std::size_t size_ = 0;
};

}  // namespace

void Document::add(std::string_view line) { text_.append(line).append("\r\n"); }

void Document::bare(std::string_view name, std::string_view value, bool last) {
    Line line;
    line << "\"" << name << "\":" << value << member_end(last);
    if (!line.write_to(text_)) text_.append("\"").append(name).append("\":").append(value).append(member_end(last));
}

void Document::quoted(std::string_view name, std::string_view text, bool last) {
    Line start;
    start << "\"" << name << "\":";
    if (!start.write_to(text_)) text_.append("\"").append(name).append("\":");
    append_json_string(text_, text);
    text_.append(member_end(last));
}

std::vector<std::string> Document::lines() const {
    const std::vector<std::string_view> views = split_lines(text_);
    return std::vector<std::string>(views.begin(), views.end());
}

}  // namespace quilmora::sales
