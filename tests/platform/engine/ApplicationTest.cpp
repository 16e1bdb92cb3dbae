#include "EngineFixture.h"

namespace roamer::testing {
namespace {

TEST_F(EngineTest, NowWithASetDateIsNoonOfThatDate) {
    EngineOptions options;
    options.localDate = DateTime::Parse("2024-05-17T08:30:15.250");
    StartEngine(options);
    EXPECT_EQ(engine->application.Now().ToString(), "2024-05-17T12:00:00.000");
    engine->application.SetLocalDate(DateTime::Parse("2025-12-31"));
    EXPECT_EQ(engine->application.Now().ToString(), "2025-12-31T12:00:00.000");
}

TEST_F(EngineTest, OpenUrlOpensOnlyHttpAndHttpsAddresses) {
    struct Case {
        std::string url;
        bool opens;
    };
    const Case cases[] = {
        {"http://example.com", true},
        {"https://example.com/offers?car=7&page=2", true},
        {"HTTPS://EXAMPLE.COM", true},
        {"http://a", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://example.com", false},
        {"http://x y", false},
        {" http://example.com", false},
        {"http://example.com\n", false},
        {"http://example.com\t--new-window", false},
        {std::string("https://example.com\0evil", 24), false},
        {"http://", false},
        {"https://", false},
        {"httpx://example.com", false},
        {"example.com", false},
        {"", false},
    };
    Application& application = engine->application;
    std::vector<std::string> opened;
    application.urlOpener = [&](const std::string& url) { opened.push_back(url); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        opened.clear();
        engine->log.Clear();
        EXPECT_EQ(application.OpenURL(c.url), c.opens);
        EXPECT_EQ(opened, c.opens ? std::vector<std::string>{c.url} : std::vector<std::string>{});
        EXPECT_EQ(Errors().size(), c.opens ? 0u : 1u) << ErrorsText(Errors());
    }
    std::vector<std::string> accepted;
    for (const Case& c : cases)
        if (c.opens)
            accepted.push_back(c.url);
    EXPECT_EQ(application.OpenedUrls(), accepted) << "refused addresses are not recorded";
}

} // namespace
} // namespace roamer::testing
