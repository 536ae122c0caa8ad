// The sharing buttons and the advert of the welcome page, and the sharing links themselves.
#include <gtest/gtest.h>

#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <set>

#include "ui/main/main_window_fixture.h"
#include "ui/main/share_links.h"
#include "ui/popups/help_pages.h"
#include "ui/support/ui_test_support.h"

namespace forge::ui::test {
namespace {

// The links are valid addresses carrying texts only: nothing of this computer (a file address,
// the user's folders) is ever shared.
TEST(ShareLinks, AreValidAddressesThatShareNoLocalAddress) {
  // MakeShareLinks gives each service its own list of links, looked up by service name below.
  const auto links = MakeShareLinks();
  // One row per service: how many links it must have, the start every link must have, and the
  // exact query keys in their order.
  struct Case {
    const char* service;
    std::size_t count;
    const char* prefix;
    QStringList keys;
  };
  const Case cases[] = {
      {"facebook", 3, "https://www.facebook.com/sharer.php?", {"s", "p[title]", "p[summary]"}},
      {"twitter", 3, "https://twitter.com/intent/tweet?", {"text"}},
      {"google", 1, "https://www.google.com/search?", {"q"}},
      {"youtube", 1, "https://www.youtube.com/", {"search_query"}},
  };
  // Equal counts, together with a lookup of each of the four names, leave no room for a missing or
  // extra service.
  ASSERT_EQ(links.size(), std::size(cases));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.service);
    ASSERT_EQ(links.at(c.service).size(), c.count);
    for (const std::string& link : links.at(c.service)) {
      SCOPED_TRACE(link);
      // With start position 0, rfind can only match at the beginning, so a result of 0 means the
      // link starts with the prefix.
      EXPECT_EQ(link.rfind(c.prefix, 0), 0u);
      EXPECT_EQ(link.find(' '), std::string::npos);
      // Strict parsing makes isValid fail on characters that should have been percent-encoded, so
      // unencoded text in a link is caught here.
      const QUrl url = QUrl::fromEncoded(QByteArray::fromStdString(link), QUrl::StrictMode);
      ASSERT_TRUE(url.isValid());
      EXPECT_TRUE(url.fragment().isEmpty());
      const QUrlQuery query(url);
      QStringList keys;
      // Keys are compared as an ordered list, so a missing, extra, repeated or reordered parameter
      // fails; for facebook that is s, p[title], p[summary].
      for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) keys << key;
      EXPECT_EQ(keys, c.keys);
      for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) {
        EXPECT_FALSE(value.contains(QStringLiteral("file:"))) << key.toStdString();
        // Only the twitter text may hold a slash, since its message reads "Create/Extract/Burn".
        EXPECT_FALSE(value.contains(QChar('/')) && key != u"text") << key.toStdString();
      }
    }
  }
  // The second twitter link is checked word for word after decoding.
  EXPECT_EQ(QUrlQuery(QUrl(QString::fromStdString(links.at("twitter")[1])))
                .queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded),
            QStringLiteral(
                "Ever tried Norvessa Image Forge Free? Create/Extract/Burn ISO files easily."));
}

TEST_F(MainWindowTest, SharingButtonsOpenTheirLinks) {
  Start(SeedWithParity(false));
  const auto& links = Window().ShareLinks();

  struct Case {
    const char* button;
    const char* service;
    // random marks services whose button picks among several links; for the others, seen must end
    // with exactly one entry.
    bool random;
  };
  const Case cases[] = {
      {"BtnGoogle", "google", false},
      {"BtnYoutube", "youtube", false},
      {"BtnFacebook", "facebook", true},
      {"BtnTwitter", "twitter", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    const auto& serviceLinks = links.at(c.service);
    std::set<std::string> seen;
    // Seconds in a row: clicks within one second open the same link, and over a few seconds
    // every link of the service comes up.
    for (std::int64_t second = 1400000000; second < 1400000040; ++second) {
      // The clock is fixed to one second per pass, so the two clicks of a pass must open the same
      // link.
      Window().SetSecondsClock([second] { return second; });
      // before is read ahead of the clicks, so the checks below look only at the two new openings.
      const auto before = opener_.Opened().size();
      Click(Window(), QString::fromUtf8(c.button));
      Click(Window(), QString::fromUtf8(c.button));
      const auto opened = opener_.Opened();
      ASSERT_EQ(opened.size(), before + 2);
      EXPECT_EQ(opened[before], opened[before + 1]);
      EXPECT_NE(std::find(serviceLinks.begin(), serviceLinks.end(), opened.back()),
                serviceLinks.end());
      seen.insert(opened.back());
    }
    // For example, twitter must end with three distinct links seen, and google with one.
    EXPECT_EQ(seen.size(), c.random ? serviceLinks.size() : 1u);
  }
}

TEST_F(MainWindowTest, AdvertOpensTheUserGuide) {
  Start(SeedWithParity(true));
  Click(Window(), QStringLiteral("BtnADUrl"));
  // The advert opens exactly one address: the user guide page.
  EXPECT_EQ(opener_.Opened(), std::vector<std::string>{UserGuidePage().string()});
}

}  // namespace
}  // namespace forge::ui::test
