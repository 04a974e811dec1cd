/*
 * Picks the canned answer for a request from a list of rules held in memory. Each lookup takes the
 * mutex and compares the file's text with the text last loaded, parsing only when they differ;
 * then it walks the rules in file order. The counters live inside the rules, so a new parse is
 * what resets them, and the mutex covers both the reload and the counting.
 */
#include "tools/testservice/answer_rules.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "tools/testservice/data_files.h"

namespace quilmora::testservice {

// Walks both strings once and, on a mismatch, goes back only to the last "*", letting it take one
// more character. With "*ab" and "aab", the "b" fails against the second "a", so the star takes
// the first "a" and "ab" then matches the rest.
bool glob_match(const std::string& pattern, const std::string& text) {
    std::size_t p = 0;
    std::size_t t = 0;
    std::size_t star = std::string::npos;  // pattern position after the last "*"
    std::size_t star_text = 0;             // text position that "*" has reached
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = ++p;
            star_text = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star != std::string::npos) {
            p = star;
            t = ++star_text;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // The text is used up here, so trailing stars match the empty run; other pattern characters
    // left over mean no match.
    return p == pattern.size();
}

std::vector<AnswerRules::Rule> AnswerRules::parse(const std::string& text) {
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_array()) throw std::runtime_error("rules.json is not a JSON array");
    std::vector<Rule> rules;
    for (const auto& item : doc) {
        if (!item.is_object()) throw std::runtime_error("rules.json: a rule is not an object");
        try {
            Rule rule;
            rule.method = item.value("method", "");
            rule.path = item.value("path", "*");
            // A numero written as a JSON number throws here and refuses the whole file; it has to
            // be a string.
            if (item.contains("numero")) rule.numero = item.at("numero").get<std::string>();
            if (item.contains("calls")) rule.calls = item.at("calls").get<std::vector<long long>>();
            rule.answer.status = item.value("status", 200);
            rule.answer.drop = item.value("drop", false);
            rule.answer.endless = item.value("endless", false);
            rule.answer.delay_ms = item.value("delay_ms", 0LL);
            if (item.contains("body")) rule.answer.body = item.at("body").get<std::string>();
            if (item.contains("headers")) {
                for (const auto& [name, value] : item.at("headers").get<std::map<std::string, std::string>>()) {
                    rule.answer.headers.emplace_back(name, value);
                }
            }
            rules.push_back(std::move(rule));
        } catch (const nlohmann::json::exception& e) {
            throw std::runtime_error(std::string("rules.json: ") + e.what());
        }
    }
    return rules;
}

// The caller must hold mutex_. The text is remembered only after a parse that succeeded, so an
// invalid file throws again on each request until it is changed.
void AnswerRules::reload_if_changed() {
    const std::string text = read_data_file(file_).value_or("");
    if (text == loaded_text_) return;
    rules_ = text.find_first_not_of(" \t\r\n") == std::string::npos ? std::vector<Rule>{} : parse(text);
    loaded_text_ = text;
}

std::optional<RuleAnswer> AnswerRules::answer_for(const RequestKey& request) {
    const std::lock_guard<std::mutex> lock(mutex_);
    reload_if_changed();
    std::optional<RuleAnswer> chosen;
    for (auto& rule : rules_) {
        if (!rule.method.empty() && rule.method != request.method) continue;
        if (!glob_match(rule.path, request.path)) continue;
        if (rule.numero && rule.numero != request.numero) continue;
        // Counting goes on after an answer is chosen. If the first rule has calls [2] and a second
        // matching rule has none, request 1 gets the second rule's answer and request 2 the
        // first's, with both counters at 2.
        ++rule.seen;
        const bool applies =
            rule.calls.empty() || std::find(rule.calls.begin(), rule.calls.end(), rule.seen) != rule.calls.end();
        if (applies && !chosen) chosen = rule.answer;
    }
    return chosen;
}

}  // namespace quilmora::testservice
