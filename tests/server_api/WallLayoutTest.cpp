// A wall's layout over real HTTP against the fake store: a grid of its members given
// with the wall, kept as each member's row and column, and shown back row by row; a
// wall without one shows none; a bad layout is refused with the reason and nothing stored.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "ApiFixture.h"

namespace server_test {
namespace {

struct LayoutCase {
  const char* name;
  // The empty case's body has no "layout" key at all.
  QByteArray layout;  // the "layout" member of the body; empty: none
  int status;
  QJsonValue shown;  // the answer's "layout" on 200, else the error
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class WallLayouts : public ApiTest, public ::testing::WithParamInterface<LayoutCase> {};

// "lobby" is first stored with unit 03 in a 1x1 grid. The PUT replaces its members with units 01
// and 02. After a refusal the listing must still show the old 1x1 layout, which shows that nothing
// of the refused body was stored.
TEST_P(WallLayouts, AreTakenOrRefusedAsTheTableSays) {
  const LayoutCase& c = GetParam();
  ASSERT_TRUE(store.put_wall({"lobby", {{"02:00:00:00:00:03", 0, 0}}, 1, 1}));
  // For example, TwoByTwo gives {"units": [...], "layout": {"rows": 2, ...}}.
  const QByteArray body = R"({"units": ["02:00:00:00:00:01", "02:00:00:00:00:02"])" +
                          (c.layout.isEmpty() ? QByteArray() : ", \"layout\": " + c.layout) + '}';
  const Answer answer = call("PUT", "/api/v1/walls/lobby", body);
  EXPECT_EQ(answer.status, c.status) << answer.body.toStdString();
  EXPECT_EQ(answer.status == 200 ? answer.json()["layout"] : QJsonValue(answer.error()), c.shown);
  // The store holds the one wall, so index 0 is "lobby".
  const QJsonValue listed = call("GET", "/api/v1/walls").json()[0]["layout"];
  if (c.status == 200)
    EXPECT_EQ(listed, c.shown);
  else
    EXPECT_EQ(
        listed,
        QJsonObject({{"rows", 1}, {"columns", 1}, {"cells", QJsonArray{"02:00:00:00:00:03"}}}));
}

// Cells run row by row: row 0 is [02, null] and row 1 is [null, 01].
const QJsonArray kTwoByTwo{"02:00:00:00:00:02", QJsonValue(), QJsonValue(), "02:00:00:00:00:01"};

// A member may be left out of the grid. 15 is the largest side: 224 "null, " plus one "null" gives
// 225 = 15 x 15 null cells. Rows and columns are checked before the cells, so SixteenRows reports
// the rows despite its empty cell list. A cell index is that of the offending cell, such as the
// second 01 at [1]. Unit 03 is refused because the new "units" list no longer holds it.
INSTANTIATE_TEST_SUITE_P(
    Api, WallLayouts,
    ::testing::Values(
        LayoutCase{"None", {}, 200, QJsonValue()},
        LayoutCase{"TwoByTwo",
                   R"({"rows": 2, "columns": 2, "cells": ["02:00:00:00:00:02", null, null,
                       "02:00:00:00:00:01"]})",
                   200, QJsonObject{{"rows", 2}, {"columns", 2}, {"cells", kTwoByTwo}}},
        LayoutCase{
            "AMemberLeftOut",
            R"({"rows": 1, "columns": 3, "cells": [null, "02:00:00:00:00:01", null]})", 200,
            QJsonObject{{"rows", 1},
                        {"columns", 3},
                        {"cells", QJsonArray{QJsonValue(), "02:00:00:00:00:01", QJsonValue()}}}},
        LayoutCase{"FifteenByFifteen",
                   "{\"rows\": 15, \"columns\": 15, \"cells\": [" +
                       QByteArray("null, ").repeated(224) + "null]}",
                   200,
                   QJsonObject{{"rows", 15},
                               {"columns", 15},
                               {"cells", QJsonArray::fromVariantList(QVariantList(225))}}},
        LayoutCase{"SixteenRows", R"({"rows": 16, "columns": 1, "cells": []})", 400,
                   "\"layout\".\"rows\" must be a whole number from 1 to 15"},
        LayoutCase{"NoColumns", R"({"rows": 1, "columns": 0, "cells": []})", 400,
                   "\"layout\".\"columns\" must be a whole number from 1 to 15"},
        LayoutCase{"AHalfRow", R"({"rows": 1.5, "columns": 2, "cells": []})", 400,
                   "\"layout\".\"rows\" must be a whole number from 1 to 15"},
        LayoutCase{"TooFewCells", R"({"rows": 2, "columns": 2, "cells": [null, null, null]})", 400,
                   "\"layout\".\"cells\" must hold rows x columns = 4 cells, not 3"},
        LayoutCase{"AUnitNotInTheWall",
                   R"({"rows": 1, "columns": 2, "cells": ["02:00:00:00:00:03", null]})", 400,
                   "\"layout\".\"cells\"[0]: 02:00:00:00:00:03 is not in \"units\""},
        LayoutCase{"AUnitTwice",
                   R"({"rows": 1, "columns": 2, "cells": ["02:00:00:00:00:01",
                       "02:00:00:00:00:01"]})",
                   400, "\"layout\".\"cells\"[1]: 02:00:00:00:00:01 is in the layout twice"},
        LayoutCase{"ACellNotAMac", R"({"rows": 1, "columns": 1, "cells": [1]})", 400,
                   "\"layout\".\"cells\"[0] must be a MAC or null"},
        LayoutCase{"NoCells", R"({"rows": 1, "columns": 1})", 400,
                   "\"layout\".\"cells\" is missing"},
        LayoutCase{"AnotherField", R"({"rows": 1, "columns": 1, "cells": [null], "gap": 2})", 400,
                   "unknown field \"layout\".\"gap\""},
        LayoutCase{"NotAnObject", R"([1, 1])", 400, "\"layout\" must be an object"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace server_test
