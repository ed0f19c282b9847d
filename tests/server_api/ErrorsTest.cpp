// Each refusal of the API over real HTTP: the status, an error naming what is wrong, and
// nothing sent to any unit.
#include <gtest/gtest.h>

#include "ApiFixture.h"

namespace server_test {
namespace {

// One request the server must refuse, with the answer it must give. The test passes the request
// fields to call unchanged and checks the answer against the rest. Fields are set by position, so
// a case that needs headers must also spell out the token before them, as
// HostOfAnotherSiteOnAnOpenPath does with {}.
struct ErrorCase {
  // Labels the case in failure output and, through the name lambda at the end of the
  // instantiation, in the test's own name. Each name must therefore be unique and made only of
  // letters, digits or underscores, as gtest requires of parameter names.
  const char* name;
  // Sent as given, even where the path does not take it: PATCH on /api/v1/units must come back
  // 405, naming the methods that path does take.
  QByteArray method;
  // May carry a query and percent escapes, which the server must decode before it names the value:
  // wall=main%20hall%2B1%262 must come back as "main hall+1&2".
  QString path;
  // Empty for requests without a body. Otherwise it is sent as raw bytes, so malformed or wrongly
  // typed JSON reaches the server's own checks.
  QByteArray body;
  // The HTTP status the answer must carry: 400 for bad input, and 401, 403, 404 or 405 for the
  // other refusals.
  int status;
  // Compared for equality, not containment, so any change to the server's wording, to an index
  // such as "settings"[1] or to a quoted value must be made here as well.
  QString error;  // the whole error text
  // Most cases keep the admin token, so that only their own fault can cause the refusal. Cases
  // that pass {} expect the "a token is needed" answer, kReader checks that writes by a read-only
  // token get 403, and "not-a-token" is one the store does not know.
  QByteArray token = kAdmin;
  // Extra request headers, such as the Host or Origin of another site; none by default.
  Headers headers = {};
};

// gtest prints a parameter in failure messages through PrintTo. Printing just the name keeps that
// output short, instead of dumping the struct's bytes.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

// gtest builds a fresh fixture for each case, so SetUp below runs once per case and nothing one
// case stores carries over to the next.
class Errors : public ApiTest, public ::testing::WithParamInterface<ErrorCase> {
 protected:
  // The base setup runs first; then a wall "lobby" of units 02:00:00:00:00:01 and
  // 02:00:00:00:00:02 is stored. Cases that name lobby depend on it. RestoreMissingAMember sends
  // only unit 01, so unit 02 is the member its document lacks. RestoreOfUnitsNotOnTheWall sends
  // unit 03, which is no member.
  void SetUp() override {
    ApiTest::SetUp();
    // ASSERT rather than EXPECT: if the wall cannot be stored, the test body does not run, so no
    // case fails for a reason other than its own.
    ASSERT_TRUE(
        store.put_wall({"lobby", {{"02:00:00:00:00:01", {}, {}}, {"02:00:00:00:00:02", {}, {}}}}));
  }
};

// Checks four things for each case: the status, the exact error text, that the answer is JSON even
// for a refusal, and that the fleet was asked nothing. FakeFleet adds a line to calls on every
// add, remove, apply, refresh, send_line, backup and restore. An empty list therefore means the
// request was refused before any unit was contacted.
TEST_P(Errors, RefusesNamingWhatIsWrongAndSendsNothing) {
  const ErrorCase& c = GetParam();
  // Token and headers go with every case, so the defaults in ErrorCase decide what an ordinary
  // case sends.
  const Answer answer = call(c.method, c.path, c.body, c.token, c.headers);
  EXPECT_EQ(answer.status, c.status);
  // The raw body is streamed into the failure message, so a mismatch shows the whole answer and
  // not just the error field.
  EXPECT_EQ(answer.error(), c.error) << answer.body.toStdString();
  EXPECT_EQ(answer.header("Content-Type"), "application/json");
  // On failure, the calls that were made are listed, joined by commas.
  EXPECT_TRUE(fleet.calls.isEmpty()) << fleet.calls.join(", ").toStdString();
}

// Unit 01's settings path, shared by the cases that check bodies so that only the body differs
// between them. UnknownUnit changes the MAC instead and expects 404.
const QString kSettingsPath = "/api/v1/units/02:00:00:00:00:01/settings";

INSTANTIATE_TEST_SUITE_P(
    Api, Errors,
    ::testing::Values(
        ErrorCase{"NoToken",
                  "GET",
                  "/api/v1/units",
                  {},
                  401,
                  "a token is needed: \"Authorization: Bearer <token>\"",
                  {}},
        ErrorCase{"UnknownToken", "GET", "/api/v1/units", {}, 401, "unknown token", "not-a-token"},
        ErrorCase{"TokenOnlyInTheQueryOutsideTheStream",
                  "GET",
                  "/api/v1/units?token=" + kAdmin,
                  {},
                  401,
                  "a token is needed: \"Authorization: Bearer <token>\"",
                  {}},
        ErrorCase{"ReadOnlyTokenWrites", "POST", kSettingsPath, R"({"settings": ["bezel=on"]})",
                  403, "the token \"reader\" may only read", kReader},
        ErrorCase{"ReadOnlyTokenRemovesAWall",
                  "DELETE",
                  "/api/v1/walls/lobby",
                  {},
                  403,
                  "the token \"reader\" may only read",
                  kReader},
        ErrorCase{"HostOfAnotherSite",
                  "GET",
                  "/api/v1/units",
                  {},
                  403,
                  "the Host header names neither this server's address nor a --server-name",
                  kAdmin,
                  {{"Host", "rebound.example:8420"}}},
        ErrorCase{"HostOfAnotherSiteOnAnOpenPath",
                  "GET",
                  "/healthz",
                  {},
                  403,
                  "the Host header names neither this server's address nor a --server-name",
                  {},
                  {{"Host", "rebound.example"}}},
        ErrorCase{"OriginOfAnotherSite",
                  "POST",
                  kSettingsPath,
                  R"({"settings": ["bezel=on"]})",
                  403,
                  "the Origin header names another site",
                  kAdmin,
                  {{"Origin", "http://rebound.example"}}},
        ErrorCase{"MalformedJson", "POST", kSettingsPath, R"({"settings": ["bezel=on")", 400,
                  "malformed JSON: unterminated string at offset 24"},
        ErrorCase{"BodyNotAnObject", "POST", kSettingsPath, R"(["bezel=on"])", 400,
                  "the body must be a JSON object"},
        ErrorCase{"UnknownField", "POST", kSettingsPath,
                  R"({"settings": ["bezel=on"], "force": true})", 400, "unknown field \"force\""},
        ErrorCase{"WrongType", "POST", kSettingsPath, R"({"settings": "bezel=on"})", 400,
                  "\"settings\" must be a list"},
        ErrorCase{"WrongTypeInTheList", "POST", kSettingsPath, R"({"settings": ["bezel=on", 4]})",
                  400, "\"settings\"[1] must be a text"},
        ErrorCase{"MissingField", "POST", kSettingsPath, "{}", 400, "\"settings\" is missing"},
        ErrorCase{"BadSetting", "POST", kSettingsPath,
                  R"({"settings": ["bezel=on", "bezel-h=300"]})", 400,
                  "\"settings\": bad value \"300\" for bezel-h (0..255)"},
        ErrorCase{"UnknownSetting", "POST", kSettingsPath, R"({"settings": ["sparkle=on"]})", 400,
                  "\"settings\": unknown setting \"sparkle\""},
        ErrorCase{"BadSettingForAWall", "POST", "/api/v1/walls/lobby/settings",
                  R"({"settings": ["preset=99"]})", 400,
                  "\"settings\": bad value \"99\" for preset (0..23|4x2|...)"},
        ErrorCase{"UnknownUnit", "POST", "/api/v1/units/02:00:00:00:00:99/settings",
                  R"({"settings": ["bezel=on"]})", 404, "no unit 02:00:00:00:00:99"},
        ErrorCase{
            "NotAMac", "GET", "/api/v1/units/lobby", {}, 400, "\"lobby\" is not a MAC address"},
        ErrorCase{"UnknownWall", "GET", "/api/v1/walls/stage/backup", {}, 404, "no wall \"stage\""},
        ErrorCase{"WallOfAnUnknownUnit", "PUT", "/api/v1/walls/stage",
                  R"({"units": ["02:00:00:00:00:09"]})", 400, "no unit 02:00:00:00:00:09"},
        ErrorCase{"WallNamingAUnitTwice", "PUT", "/api/v1/walls/stage",
                  R"({"units": ["02:00:00:00:00:01", "02:00:00:00:00:01"]})", 400,
                  "\"units\" names 02:00:00:00:00:01 twice"},
        ErrorCase{"LineWithAControlCharacter", "POST", "/api/v1/units/02:00:00:00:00:01/send",
                  R"({"line": "RVER\r\nSDEF"})", 400,
                  "\"line\" must be 1 to 256 printable ASCII characters"},
        ErrorCase{"AddressThatIsNoUnitAddress", "POST", "/api/v1/units",
                  R"({"address": "127.0.0.1"})", 400,
                  "\"address\" 127.0.0.1 is a loopback address (127.0.0.0/8)"},
        ErrorCase{"AddressThatIsNoAddress", "POST", "/api/v1/units",
                  R"({"address": "10.77.0.256"})", 400,
                  "\"address\" must be an IPv4 address: \"10.77.0.256\""},
        ErrorCase{
            "RestoreOfUnitsNotOnTheWall", "POST", "/api/v1/walls/lobby/restore",
            R"({"format": 1, "wall": "lobby", "units": [{"mac": "02:00:00:00:00:01"}, {"mac": "02:00:00:00:00:03"}]})",
            400,
            "the document's unit 02:00:00:00:00:03 is not a member of \"lobby\" or is there twice"},
        ErrorCase{"RestoreMissingAMember", "POST", "/api/v1/walls/lobby/restore",
                  R"({"format": 1, "wall": "lobby", "units": [{"mac": "02:00:00:00:00:01"}]})", 400,
                  "the document does not hold every member of \"lobby\""},
        ErrorCase{
            "RestoreWithABadReplacement", "POST", "/api/v1/walls/lobby/restore",
            R"({"format": 1, "wall": "lobby", "units": [], "replace": {"02:00:00:00:00:01": 7}})",
            400, "\"replace\".\"02:00:00:00:00:01\" must be a text"},
        ErrorCase{"EventsLimitTooHigh",
                  "GET",
                  "/api/v1/events?limit=1001",
                  {},
                  400,
                  "\"limit\" must be a whole number from 1 to 1000"},
        ErrorCase{"EventsUnknownParameter",
                  "GET",
                  "/api/v1/events?since=3",
                  {},
                  400,
                  "unknown parameter \"since\""},
        ErrorCase{"EventsBeforeNotAnId",
                  "GET",
                  "/api/v1/events?before=-1",
                  {},
                  400,
                  "\"before\" must be an event id (a whole number from 0)"},
        ErrorCase{"EventsBeforeWithoutAValue",
                  "GET",
                  "/api/v1/events?before",
                  {},
                  400,
                  "\"before\" must be an event id (a whole number from 0)"},
        ErrorCase{"EventsBadMac",
                  "GET",
                  "/api/v1/events?mac=02:00:00:00:00",
                  {},
                  400,
                  "\"mac\" is not a MAC address: \"02:00:00:00:00\""},
        ErrorCase{"EventsUnknownKind",
                  "GET",
                  "/api/v1/events?kind=reboot",
                  {},
                  400,
                  "\"kind\" is not an event kind: \"reboot\""},
        ErrorCase{"EventsBadWallName",
                  "GET",
                  "/api/v1/events?wall=%01",
                  {},
                  400,
                  "\"wall\": a wall's name has 1 to 64 printable characters"},
        ErrorCase{"EventsUnknownWallNamedInPercentCodes",
                  "GET",
                  "/api/v1/events?wall=main%20hall%2B1%262",
                  {},
                  404,
                  "no wall \"main hall+1&2\""},
        ErrorCase{"EventsOtherOrder",
                  "GET",
                  "/api/v1/events?order=random",
                  {},
                  400,
                  "\"order\" must be newest or oldest"},
        ErrorCase{"AlertsWithoutUrls", "PUT", "/api/v1/alerts", R"({"offline_delay_s": 5})", 400,
                  "\"urls\" is missing"},
        ErrorCase{"AlertsUnknownField", "PUT", "/api/v1/alerts", R"({"urls": [], "delay": 5})", 400,
                  "unknown field \"delay\""},
        ErrorCase{"AlertsUrlNotAText", "PUT", "/api/v1/alerts", R"({"urls": [7]})", 400,
                  "\"urls\"[0] must be a text"},
        ErrorCase{"AlertsOtherScheme", "PUT", "/api/v1/alerts",
                  R"({"urls": ["ftp://10.77.0.1/hook"]})", 400,
                  "an entry of \"urls\" is not an http or https URL of at most 2048 characters: "
                  "\"ftp://10.77.0.1/hook\""},
        ErrorCase{"AlertsUrlWithoutAHost", "PUT", "/api/v1/alerts", R"({"urls": ["http:///hook"]})",
                  400,
                  "an entry of \"urls\" is not an http or https URL of at most 2048 characters: "
                  "\"http:///hook\""},
        ErrorCase{"AlertsUrlTwice", "PUT", "/api/v1/alerts",
                  R"({"urls": ["http://a/", "http://a/"]})", 400, "\"urls\" names http://a/ twice"},
        ErrorCase{"AlertsTooManyUrls", "PUT", "/api/v1/alerts",
                  "{\"urls\": [" + QByteArray("\"http://a/\",").repeated(16) + "\"http://b/\"]}",
                  400, "\"urls\" holds at most 16 URLs"},
        ErrorCase{"AlertsDelayNotWhole", "PUT", "/api/v1/alerts",
                  R"({"urls": [], "offline_delay_s": 1.5})", 400,
                  "\"offline_delay_s\" must be a whole number from 0 to 86400"},
        ErrorCase{"AlertsDelayNegative", "PUT", "/api/v1/alerts",
                  R"({"urls": [], "offline_delay_s": -1})", 400,
                  "\"offline_delay_s\" must be a whole number from 0 to 86400"},
        ErrorCase{"AlertsByAReader", "PUT", "/api/v1/alerts", R"({"urls": []})", 403,
                  "the token \"reader\" may only read", kReader},
        ErrorCase{"UnknownPath", "GET", "/api/v1/nothing", {}, 404, "no path /api/v1/nothing"},
        ErrorCase{"UnknownPathWithoutAToken",
                  "GET",
                  "/api/v2/units",
                  {},
                  401,
                  "a token is needed: \"Authorization: Bearer <token>\"",
                  {}},
        ErrorCase{
            "OtherMethod", "PATCH", "/api/v1/units", {}, 405, "this path takes GET, POST only"},
        ErrorCase{
            "ScheduleWithABadSetting", "PUT", "/api/v1/schedules/night",
            R"({"target": {"unit": "02:00:00:00:00:01"}, "settings": ["preset=99"], "days": ["mon"], "time": "07:30"})",
            400, "\"settings\": bad value \"99\" for preset (0..23|4x2|...)"},
        ErrorCase{
            "ScheduleWithTwoTargets", "PUT", "/api/v1/schedules/night",
            R"({"target": {"unit": "02:00:00:00:00:01", "wall": "lobby"}, "settings": ["power=on"], "days": ["mon"], "time": "07:30"})",
            400, "\"target\" must be {\"unit\": MAC} or {\"wall\": name}"},
        ErrorCase{"ScheduleWithAnEmptyTarget", "PUT", "/api/v1/schedules/night",
                  R"({"target": {}, "settings": ["power=on"], "days": ["mon"], "time": "07:30"})",
                  400, "\"target\" must be {\"unit\": MAC} or {\"wall\": name}"},
        ErrorCase{
            "ScheduleOfAnUnknownWall", "PUT", "/api/v1/schedules/night",
            R"({"target": {"wall": "stage"}, "settings": ["power=on"], "days": ["mon"], "time": "07:30"})",
            400, "no wall \"stage\""},
        ErrorCase{
            "ScheduleOfAnUnknownUnit", "PUT", "/api/v1/schedules/night",
            R"({"target": {"unit": "02:00:00:00:00:09"}, "settings": ["power=on"], "days": ["mon"], "time": "07:30"})",
            400, "no unit 02:00:00:00:00:09"},
        ErrorCase{
            "ScheduleWithADayTwice", "PUT", "/api/v1/schedules/night",
            R"({"target": {"wall": "lobby"}, "settings": ["power=on"], "days": ["mon", "mon"], "time": "07:30"})",
            400, "\"days\" holds \"mon\" to \"sun\", each once: not \"mon\""},
        ErrorCase{
            "ScheduleWithAnUnknownDay", "PUT", "/api/v1/schedules/night",
            R"({"target": {"wall": "lobby"}, "settings": ["power=on"], "days": ["Monday"], "time": "07:30"})",
            400, "\"days\" holds \"mon\" to \"sun\", each once: not \"Monday\""},
        ErrorCase{
            "ScheduleAtNoTime", "PUT", "/api/v1/schedules/night",
            R"({"target": {"wall": "lobby"}, "settings": ["power=on"], "days": ["mon"], "time": "24:00"})",
            400, "\"time\" must be a local time \"HH:MM\" (00:00 to 23:59)"},
        ErrorCase{
            "ScheduleWithAnUnknownField", "PUT", "/api/v1/schedules/night",
            R"({"target": {"wall": "lobby"}, "settings": ["power=on"], "days": ["mon"], "time": "07:30", "repeat": true})",
            400, "unknown field \"repeat\""},
        ErrorCase{
            "ScheduleByAReadOnlyToken", "PUT", "/api/v1/schedules/night",
            R"({"target": {"wall": "lobby"}, "settings": ["power=on"], "days": ["mon"], "time": "07:30"})",
            403, "the token \"reader\" may only read", kReader},
        ErrorCase{"UnknownSchedule",
                  "DELETE",
                  "/api/v1/schedules/night",
                  {},
                  404,
                  "no schedule \"night\""},
        ErrorCase{"ScheduleNameWithAControlCharacter",
                  "GET",
                  "/api/v1/schedules/a%1Bb",
                  {},
                  400,
                  "a schedule's name has 1 to 64 printable characters"},
        ErrorCase{"OtherMethodOnAWall",
                  "POST",
                  "/api/v1/walls/lobby",
                  {},
                  405,
                  "this path takes PUT, DELETE only"}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace server_test
