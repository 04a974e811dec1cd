/*
 * Covers how the service's base URL is picked and how a failed request moves the pick on. The two
 * functions work as a pair: trata_erro_url turns the current selection and an HTTP status into the
 * next selection, and coleta_Url_Base turns a selection into the address to use.
 */
#include "synchronizer/service/base_url.h"

#include <gtest/gtest.h>

#include <vector>

namespace quilmora::service {
namespace {

TEST(ColetaUrlBase, ChoosesTheSelectedSettingWithItsFallbacks) {
    const BaseUrlSettings all{"http://a/", "http://b/", "http://c/", "http://d/"};
    const BaseUrlSettings first_only{"http://a/", "", "", ""};
    const BaseUrlSettings none{"", "", "", ""};
    struct Case {
        int selection;
        BaseUrlSettings urls;
        std::string expected;
    };
    const Case cases[] = {
        {1, all, "http://a/"},
        {2, all, "http://b/"},
        {3, all, "http://c/"},
        {4, all, "http://d/"},
        {3, first_only, "http://a/"},  // an empty selected setting falls back to urlBase
        {1, none, kDefaultBaseUrl},    // only selection 1 falls back to the default
        {2, none, ""},
        {0, all, "http://current/"},   // an unknown selection changes nothing
        {5, all, "http://current/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(coleta_Url_Base(c.selection, c.urls, "http://current/"), c.expected) << c.selection;
    }
}

TEST(ColetaUrlBase, DefaultIsAnHttpUrlEndingInASlash) {
    const std::string url = kDefaultBaseUrl;
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test.
    EXPECT_EQ(url.rfind("http://", 0), 0u);
    // The request paths are appended without a slash of their own.
    EXPECT_EQ(url.back(), '/');
}

TEST(TrataErroUrl, ServerErrorsCycleThroughTheFourSelections) {
    int selection = 1;
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        selection = trata_erro_url(selection, 500);
        seen.push_back(selection);
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 4, 1}));
    EXPECT_EQ(trata_erro_url(2, 408), 3);
}

TEST(TrataErroUrl, OtherStatusesKeepTheSelection) {
    // 503 keeps the selection although it is a server error; of the statuses tried here, only 500
    // and 408 move it on.
    for (int status : {200, 208, 302, 400, 401, 404, 503}) EXPECT_EQ(trata_erro_url(3, status), 3) << status;
}

}  // namespace
}  // namespace quilmora::service
