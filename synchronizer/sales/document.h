#pragma once
// A movement or closing document as the service receives it: one JSON
// fragment per line, the lines joined by CR LF.

#include <string>
#include <vector>

namespace sales {

class Document {
public:
    void add(std::string line) { lines_.push_back(std::move(line)); }
    const std::vector<std::string>& lines() const { return lines_; }

    // The request view: every line followed by CR LF.
    std::string text() const;
    // The request body: the text as UTF-8 without byte-order mark. Every
    // builder writes valid UTF-8, so it is the text itself.
    std::string body() const { return text(); }

private:
    std::vector<std::string> lines_;
};

}  // namespace sales
