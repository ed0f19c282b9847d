// The web panel's files over real HTTP: each served with its type and the page headers
// (the Content-Security-Policy among them), without a token; anything not a file of the
// panel's folder 404, however the path is spelled; and none of it in the OpenAPI document.
#include <gtest/gtest.h>

#include <QJsonObject>

#include "ApiFixture.h"

namespace server_test {
namespace {

// target is written to the socket as is, so escapes such as %2f reach the server undecoded.
struct FileCase {
  const char* name;
  QByteArray target;  // as sent on the request line
  int status;
  QByteArray type;  // when 200
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class PanelFiles : public ApiTest, public ::testing::WithParamInterface<FileCase> {};

// Whether an answer has come whole: its head, then as many bytes as it declares.
bool whole(const QByteArray& got) {
  // Until the blank line has arrived, the answer is not whole.
  const qsizetype end = got.indexOf("\r\n\r\n");
  if (end < 0) return false;
  const qsizetype at = got.toLower().indexOf("content-length: ");
  // 16 is the length of content-length: in the lowered copy. The number is read up to the CR. For
  // example, with the head ending at 100 and a length of 50, the answer is whole once got holds
  // 154 bytes. Without that header this returns false.
  return at >= 0 && got.size() - end - 4 >= got.mid(at + 16, 12).split('\r').value(0).toLongLong();
}

TEST_P(PanelFiles, AreServedByExactNameWithThePageHeaders) {
  const FileCase& c = GetParam();
  const QByteArray answer =
      raw("GET " + c.target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + kAdmin +
              "\r\n\r\n",
          whole);
  // The +2 keeps the last header's CRLF, so each check can end with \r\n.
  const QByteArray head = answer.left(answer.indexOf("\r\n\r\n") + 2).toLower();
  // Bytes 9 to 11 of "HTTP/1.1 200 OK" hold the status code.
  EXPECT_EQ(answer.mid(9, 3).toInt(), c.status) << answer.left(300).toStdString();
  if (c.status != 200) return;
  EXPECT_TRUE(head.contains("content-type: " + c.type.toLower() + "\r\n")) << head.toStdString();
  for (const QByteArray& header :
       {QByteArray("content-security-policy: default-src 'self'; script-src 'self'; style-src "
                   "'self'; img-src 'self' data:; connect-src 'self'; base-uri 'none'; "
                   "form-action 'self'; frame-ancestors 'none'\r\n"),
        QByteArray("x-frame-options: deny\r\n"), QByteArray("x-content-type-options: nosniff\r\n"),
        QByteArray("referrer-policy: same-origin\r\n"), QByteArray("cache-control: no-cache\r\n")})
    EXPECT_TRUE(head.contains(header)) << header.toStdString();
  // Each header appears once, so no second value follows the page's own.
  EXPECT_EQ(head.count("referrer-policy:"), 1);
  EXPECT_EQ(head.count("cache-control:"), 1);
}

// Only exact lower-case names directly in the folder are served. The folder itself, a subfolder,
// another letter case and encoded ..%2f climbs all get 404, even a climb that would land back on
// app.js.
INSTANTIATE_TEST_SUITE_P(
    Panel, PanelFiles,
    ::testing::Values(FileCase{"ThePageAtTheRoot", "/", 200, "text/html; charset=utf-8"},
                      FileCase{"ThePageByName", "/panel/index.html", 200,
                               "text/html; charset=utf-8"},
                      FileCase{"AScript", "/panel/app.js", 200, "text/javascript; charset=utf-8"},
                      FileCase{"AnUnknownFile", "/panel/nothing.js", 404, {}},
                      FileCase{"TheFolderItself", "/panel/", 404, {}},
                      FileCase{"AnEncodedClimbOut", "/panel/..%2fCMakeLists.txt", 404, {}},
                      FileCase{"AnEncodedClimbToAResource", "/panel/..%2fpanel%2fapp.js", 404, {}},
                      FileCase{"ASubfolder", "/panel/web/app.js", 404, {}},
                      FileCase{"AnotherCase", "/panel/APP.JS", 404, {}}),
    [](const ::testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

TEST_F(PanelFiles, AreNotInTheOpenApiDocument) {
  const QJsonObject paths = call("GET", "/api/v1/openapi.json").json()["paths"].toObject();
  EXPECT_FALSE(paths.contains("/"));
  EXPECT_FALSE(paths.contains("/panel/{file}"));
  EXPECT_TRUE(paths.contains("/healthz"));
}

// Both are fetched with an empty token and still answer 200 with a body.
TEST_F(PanelFiles, NeedNoToken) {
  for (const char* path : {"/", "/panel/app.js"}) {
    const Answer answer = call("GET", path, {}, {});
    EXPECT_EQ(answer.status, 200) << path;
    EXPECT_FALSE(answer.body.isEmpty()) << path;
  }
}

// The Host check still applies without a token, so another site's Host gets 403.
TEST_F(PanelFiles, AreRefusedToAnotherSitesHost) {
  const Answer answer = call("GET", "/", {}, {}, {{"Host", "rebound.example"}});
  EXPECT_EQ(answer.status, 403);
}

}  // namespace
}  // namespace server_test
