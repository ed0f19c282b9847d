// The command answers and state changes of one simulated unit, without sockets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UnitState.h"

namespace wallsim {
namespace {

using Lines = std::vector<std::string>;

NetSettings Network() {
  NetSettings net;
  net.ip = {192, 168, 1, 10};
  net.mask = {255, 255, 255, 0};
  net.gateway = {192, 168, 1, 1};
  return net;
}

// Sends `setup` (answers ignored), then returns the answers to `line`.
Lines AnswersAfter(UnitState& unit, const Lines& setup, const std::string& line) {
  // Answers to the setup lines are discarded; only the answers to `line` are returned.
  for (const std::string& command : setup) unit.answer(command);
  return unit.answer(line);
}

// One table row: setup commands, the command under test, and its exact answer lines, where an
// empty list means no answer at all.
struct Row {
  Lines setup;
  std::string command;
  Lines expected;
};

// Makes gtest name a failing row by its command text rather than by its raw bytes.
void PrintTo(const Row& row, std::ostream* os) { *os << '"' << row.command << '"'; }

class CommandTable : public testing::TestWithParam<Row> {};

TEST_P(CommandTable, AnswersWithTheExactLayout) {
  // Each row gets a fresh unit with factory settings, so no row's setup leaks into another.
  UnitState unit(WallState{}, Network());
  const Row& row = GetParam();
  EXPECT_EQ(AnswersAfter(unit, row.setup, row.command), row.expected);
}

// Every command on a unit with factory settings.
INSTANTIATE_TEST_SUITE_P(
    EveryCommand, CommandTable,
    testing::Values(
        Row{{}, "RPOW", {"POWE001"}}, Row{{}, "SPOW 0", {"POWE000"}},
        Row{{}, "SPOW 1", {"POWE001"}}, Row{{}, "RMDN", {"MODN000"}}, Row{{}, "SMDN 2", {}},
        Row{{}, "RVER", {"VERS205"}}, Row{{}, "SDEF", {"DEFA"}}, Row{{}, "RIPM", {"IPMD000"}},
        Row{{}, "SIPM 1", {"IPMD001"}}, Row{{}, "SIPM 0", {"IPMD000"}},
        Row{{},
            "RLINK",
            {"IP00192    168    001    010    255    255    255    000    192    168    001    "
             "001"}},
        Row{{}, "SIPA 192.168.1.20", {"IPA0"}}, Row{{}, "SMAA 255.255.0.0", {"MAA0"}},
        Row{{}, "SGAA 192.168.1.254", {"GAA0"}}, Row{{}, "SREL", {"RELI"}},
        Row{{}, "SHOT 5", {"HOTK"}}, Row{{}, "SMN 4 3 ", {"MNC"}}, Row{{}, "SWDE", {"WDEF"}},
        Row{{}, "SBEZ 1", {}}, Row{{}, "RBEZ", {"BEZE000"}}, Row{{}, "SBH 12", {"BHV012"}},
        Row{{}, "SBV 7", {"BVV007"}}, Row{{}, "RBH ", {"BHV010"}}, Row{{}, "RBV ", {"BVV010"}},
        Row{{}, "SFAVE 1", {}}, Row{{}, "RFAVE 3", {"RFAV003"}}, Row{{}, "SRES 4", {}},
        Row{{}, "RRES", {"RESO020"}}, Row{{}, "SOSDD 1", {}}, Row{{}, "SOSDH 3", {}},
        Row{{}, "SOSDV 4", {}}, Row{{}, "SOSDT 30", {}}, Row{{}, "SOSDG 7", {}},
        Row{{}, "ROSDD", {"OSDD000"}}, Row{{}, "ROSDT", {"OSDT010"}}, Row{{}, "ROSDH", {"OSDH005"}},
        Row{{}, "ROSDV", {"OSDV005"}}, Row{{}, "ROSDG", {"OSDG002"}}, Row{{}, "SMUTE 1", {}},
        Row{{}, "RMUTE", {"MUTE000"}}, Row{{}, "SOSDI", {"OSDI"}}, Row{{}, "SOSDR", {"OSDR"}},
        Row{{}, "SBRI 1 75", {}}, Row{{}, "SCON 2 75", {}}, Row{{}, "SSAT 3 75", {}},
        Row{{}, "SHUE 4 75", {}}, Row{{}, "RBRI 1", {"OUTPUT1BRIV050"}},
        Row{{}, "RCON 2", {"OUTPUT2CONV050"}}, Row{{}, "RSAT 3", {"OUTPUT3SATV050"}},
        Row{{}, "RHUE 4", {"OUTPUT4HUEV050"}}, Row{{}, "SIMRE 2", {"IMRE"}}, Row{{}, "SPIRE", {}}));

// A setting followed by the read-back that shows it, and values that are
// typed with fractions, leading zeros or not at all readable.
INSTANTIATE_TEST_SUITE_P(
    SettingThenReadBack, CommandTable,
    testing::Values(Row{{"SPOW 0"}, "RPOW", {"POWE000"}}, Row{{"SMDN 2"}, "RMDN", {"MODN002"}},
                    Row{{"SBEZ 1"}, "RBEZ", {"BEZE001"}}, Row{{"SBH 12"}, "RBH ", {"BHV012"}},
                    Row{{"SBV 255"}, "RBV ", {"BVV255"}}, Row{{"SRES 4"}, "RRES", {"RESO004"}},
                    Row{{"SOSDD 1"}, "ROSDD", {"OSDD001"}}, Row{{"SOSDT 30"}, "ROSDT", {"OSDT030"}},
                    Row{{"SOSDH 3"}, "ROSDH", {"OSDH003"}}, Row{{"SOSDV 4"}, "ROSDV", {"OSDV004"}},
                    Row{{"SOSDG 7"}, "ROSDG", {"OSDG007"}}, Row{{"SMUTE 1"}, "RMUTE", {"MUTE001"}},
                    Row{{"SBRI 2 75"}, "RBRI 2", {"OUTPUT2BRIV075"}},
                    Row{{"SBRI 2 75"}, "RBRI 1", {"OUTPUT1BRIV050"}},
                    Row{{"SCON 3 0"}, "RCON 3", {"OUTPUT3CONV000"}},
                    Row{{"SSAT 1 100"}, "RSAT 1", {"OUTPUT1SATV100"}},
                    Row{{"SHUE 4 9"}, "RHUE 4", {"OUTPUT4HUEV009"}},
                    // typed values: rounded, a half to the even neighbour
                    Row{{"SBRI 1 20.5"}, "RBRI 1", {"OUTPUT1BRIV020"}},
                    Row{{"SBRI 1 21.5"}, "RBRI 1", {"OUTPUT1BRIV022"}},
                    Row{{"SBRI 1 050"}, "RBRI 1", {"OUTPUT1BRIV050"}},
                    Row{{"SOSDT 12.7"}, "ROSDT", {"OSDT013"}}, Row{{}, "SBH 020.4", {"BHV020"}},
                    // unreadable arguments change nothing; the usual answer still comes
                    Row{{"SBRI 1 abc"}, "RBRI 1", {"OUTPUT1BRIV050"}},
                    Row{{"SBRI 5 10"}, "RBRI 1", {"OUTPUT1BRIV050"}}, Row{{}, "SBH -5", {"BHV010"}},
                    Row{{}, "SPOW 2", {"POWE001"}}, Row{{}, "SPOW", {"POWE001"}},
                    Row{{"SOSDT 1e3"}, "ROSDT", {"OSDT010"}}, Row{{}, "SMN 4", {"MNC"}},
                    Row{{}, "SIPA 300.1.1.1", {"IPA0"}}, Row{{}, "RFAVE x", {"RFAV000"}},
                    // resets
                    Row{{"SBRI 1 10", "SCON 1 10", "SIMRE 2"}, "RCON 1", {"OUTPUT1CONV050"}},
                    Row{{"SBRI 1 10", "SCON 1 10", "SIMRE 2"}, "RBRI 1", {"OUTPUT1BRIV010"}},
                    Row{{"SBRI 1 10", "SHUE 4 90", "SPIRE"}, "RHUE 4", {"OUTPUT4HUEV050"}},
                    Row{{"SOSDT 30", "SOSDD 1", "SOSDR"}, "ROSDT", {"OSDT005"}},
                    Row{{"SOSDT 30", "SOSDD 1", "SOSDR"}, "ROSDD", {"OSDD000"}},
                    Row{{"SOSDH 9", "SOSDR"}, "ROSDH", {"OSDH005"}},
                    Row{{"SOSDV 0", "SOSDR"}, "ROSDV", {"OSDV005"}},
                    Row{{"SOSDG 9", "SOSDR"}, "ROSDG", {"OSDG002"}},
                    Row{{"SMUTE 1", "SOSDR"}, "RMUTE", {"MUTE000"}},
                    Row{{"SRES 4", "SOSDR"}, "RRES", {"RESO004"}},
                    Row{{"SSAT 2 7", "SIMRE 3"}, "RSAT 4", {"OUTPUT4SATV050"}},
                    Row{{"SCON 3 7", "SPIRE"}, "RCON 3", {"OUTPUT3CONV050"}},
                    Row{{"SBH 20", "SWDE"}, "RBH ", {"BHV010"}},
                    Row{{"SPOW 0", "SMDN 3", "SDEF"}, "RMDN", {"MODN000"}},
                    // the address type read back is the one in use until "SREL"
                    Row{{"SIPM 1"}, "RIPM", {"IPMD000"}},
                    Row{{"SIPM 1", "SREL"}, "RIPM", {"IPMD001"}}));

// Lines that are no command of the unit get no answer at all.
INSTANTIATE_TEST_SUITE_P(NoAnswer, CommandTable,
                         testing::Values(Row{{}, "", {}}, Row{{}, "XYZ", {}}, Row{{}, "rpow", {}},
                                         Row{{}, " RPOW", {}}, Row{{}, "RPOWER", {}},
                                         Row{{}, "\xff\xfd\x01", {}}, Row{{}, "q8#k;~z@", {}},
                                         Row{{}, "RBRI", {}}, Row{{}, "RBRI 9", {}},
                                         Row{{}, "RBRI x", {}}));

TEST(UnitState, FavouritesStoreAndRecallTheWallSetup) {
  UnitState unit(WallState{}, Network());
  // Favourite 2 is stored from preset 7, a 4x3 wall, bezel on and bezel values 20 and 30; SWDE
  // then puts the size and bezel back to factory.
  AnswersAfter(unit, {"SHOT 7", "SMN 4 3 ", "SBEZ 1", "SBH 20", "SBV 30", "SFAVE 2"}, "SWDE");
  // Only one row remains after SFAVE 9, which shows that SWDE reset the size and that SFAVE 9
  // stored nothing.
  AnswersAfter(unit, {"SBEZ 0", "SHOT 0"}, "SFAVE 9");  // a favourite that does not exist
  EXPECT_EQ(unit.wall().rows, 1);

  // Recalling favourite 2 answers with its number padded to three digits and restores all six
  // stored fields.
  EXPECT_EQ(unit.answer("RFAVE 2"), Lines{"RFAV002"});
  // Fields in the order rows, cols, preset, bezel, bezelH, bezelV, matching how the line below
  // builds one from the wall.
  const Favourite expected{4, 3, 7, 1, 20, 30};
  const WallState& w = unit.wall();
  EXPECT_EQ((Favourite{w.rows, w.cols, w.preset, w.bezel, w.bezelH, w.bezelV}), expected);
  EXPECT_EQ(unit.answer("RBH "), Lines{"BHV020"});

  // Recalling a never-stored favourite loads the factory setup: one row and a horizontal bezel of
  // 10, undoing favourite 2.
  EXPECT_EQ(unit.answer("RFAVE 3"), Lines{"RFAV003"});  // never stored: factory setup
  EXPECT_EQ(unit.wall().rows, 1);
  EXPECT_EQ(unit.wall().bezelH, 10);

  // The answer still echoes 006, but the wall keeps the single row from the factory recall above.
  EXPECT_EQ(unit.answer("RFAVE 6"), Lines{"RFAV006"});  // no such favourite: nothing changes
  EXPECT_EQ(unit.wall().rows, 1);
}

// A preset sets the wall size its console button names; "SMN" sets any size; "SWDE"
// puts size and bezel values back to their factory settings.
TEST(UnitState, PresetsAndWallSizeSetTheWall) {
  // Commands to send, then the rows, cols and preset expected afterwards.
  struct Case {
    Lines commands;
    int rows, cols, preset;
  };
  // SMN sets the size but keeps the preset number, so 15x7 stays with preset 9; SHOT 5 after SMN
  // gives 6x6; SWDE after SHOT 20 gives 1x1 while the preset stays 20.
  const Case cases[] = {
      {{"SHOT 0"}, 1, 1, 0},
      {{"SHOT 9"}, 4, 2, 9},             // "4x2"
      {{"SHOT 6"}, 2, 3, 6},             // "2x3"
      {{"SHOT 23"}, 6, 3, 23},           // "6x3"
      {{"SHOT 9", "SHOT 24"}, 4, 2, 9},  // no such preset: nothing changes
      {{"SHOT 9", "SHOT x"}, 4, 2, 9},
      {{"SHOT 9", "SMN 15 7 "}, 15, 7, 9},
      {{"SMN 4 3 ", "SHOT 5"}, 6, 6, 5},
      {{"SHOT 20", "SBH 40", "SBV 50", "SWDE"}, 1, 1, 20},
  };
  for (const Case& c : cases) {
    // Labels a failure with the last command of its case.
    SCOPED_TRACE(c.commands.back());
    // A fresh unit per case, so the cases do not affect one another.
    UnitState unit(WallState{}, Network());
    for (const std::string& command : c.commands) unit.answer(command);
    EXPECT_EQ(unit.wall().rows, c.rows);
    EXPECT_EQ(unit.wall().cols, c.cols);
    EXPECT_EQ(unit.wall().preset, c.preset);
  }
  // A separate unit checks that SWDE also puts both bezel values back to 10.
  UnitState unit(WallState{}, Network());
  AnswersAfter(unit, {"SBH 40", "SBV 50"}, "SWDE");
  EXPECT_EQ(unit.answer("RBH "), Lines{"BHV010"});
  EXPECT_EQ(unit.answer("RBV "), Lines{"BVV010"});
}

TEST(UnitState, FactoryResetRestoresEverythingButFirmwareAndNetwork) {
  WallState initial;
  initial.fw = "310";
  UnitState unit(initial, Network());
  // Power, mode, size, a favourite, brightness, OSD, mute and an applied network change are all
  // set before SRES 3; their answers are ignored.
  AnswersAfter(unit,
               {"SPOW 0", "SMDN 4", "SMN 2 2", "SFAVE 1", "SBRI 3 1", "SOSDG 9", "SMUTE 1",
                "SIPA 10.0.0.9", "SREL"},
               "SRES 3");
  // SDEF answers DEFA, and afterwards the wall equals a default WallState in everything but fw,
  // which keeps "310".
  EXPECT_EQ(unit.answer("SDEF"), Lines{"DEFA"});
  WallState expected;
  expected.fw = "310";
  EXPECT_EQ(unit.wall(), expected);
  // The address applied by SREL before SDEF survives the reset.
  EXPECT_EQ(unit.net().ip, (Ipv4{10, 0, 0, 9}));
}

TEST(UnitState, NetworkSettingsWaitForRelink) {
  UnitState unit(WallState{}, Network());
  // The factory RLINK line, kept for comparison once the settings below are sent.
  const std::string before = unit.answer("RLINK").at(0);
  AnswersAfter(unit, {"SIPM 0", "SIPA 192.168.001.020", "SMAA 255.255.000.000"},
               "SGAA 192.168.1.254");
  // Until SREL, the sent settings are only pending: RLINK, net() and the relink flag all stay as
  // they were.
  EXPECT_EQ(unit.answer("RLINK").at(0), before);
  EXPECT_EQ(unit.net(), Network());
  EXPECT_FALSE(unit.takeRelink());

  // SREL answers RELI and raises a one-shot flag: takeRelink returns true once and then clears it.
  EXPECT_EQ(unit.answer("SREL"), Lines{"RELI"});
  EXPECT_TRUE(unit.takeRelink());
  EXPECT_FALSE(unit.takeRelink());
  EXPECT_EQ(
      unit.answer("RLINK"),
      Lines{
          "IP00192    168    001    020    255    255    000    000    192    168    001    254"});
}

// setNet replaces the network at once and also drops the pending SIPA, so the later SREL leaves
// the written settings in place.
TEST(UnitState, DiscoverySettingsWriteReplacesPendingSettings) {
  UnitState unit(WallState{}, Network());
  unit.answer("SIPA 10.0.0.5");
  NetSettings written = Network();
  written.ip = {192, 168, 1, 77};
  written.webPort = 8080;
  unit.setNet(written);
  EXPECT_EQ(unit.net(), written);
  unit.answer("SREL");
  EXPECT_EQ(unit.net(), written);  // the earlier "SIPA" is gone
}

TEST(UnitState, RlinkFieldsSitAtFixedPositions) {
  UnitState unit(WallState{}, Network());
  // The reply is "IP00" followed by twelve three-digit fields 7 characters apart (3 digits and 4
  // spaces); field i starts at index 4+7i, so the last field, at 81, ends at 84.
  const std::string reply = unit.answer("RLINK").at(0);
  ASSERT_EQ(reply.size(), 84u);
  const char* fields[] = {"192", "168", "001", "010", "255", "255",
                          "255", "000", "192", "168", "001", "001"};
  for (int i = 0; i < 12; ++i) {
    // The failure message gives the 1-based position, 5+7i.
    EXPECT_EQ(reply.substr(4 + 7 * i, 3), fields[i]) << "field at position " << 5 + 7 * i;
  }
}

TEST(UnitState, OutOfRangeFaultSpoilsOnlyReadValues) {
  // With the third argument true, every read-back value answers 999, RVER still answers 205, and a
  // set command both echoes and stores its real value.
  UnitState unit(WallState{}, Network(), /*outOfRange=*/true);
  EXPECT_EQ(unit.answer("RMDN"), Lines{"MODN999"});
  EXPECT_EQ(unit.answer("RRES"), Lines{"RESO999"});
  EXPECT_EQ(unit.answer("RBH "), Lines{"BHV999"});
  EXPECT_EQ(unit.answer("RIPM"), Lines{"IPMD999"});
  EXPECT_EQ(unit.answer("RBRI 2"), Lines{"OUTPUT2BRIV999"});
  EXPECT_EQ(unit.answer("RFAVE 1"), Lines{"RFAV999"});
  EXPECT_EQ(unit.answer("RVER"), Lines{"VERS205"});
  EXPECT_EQ(unit.answer("SBH 12"), Lines{"BHV012"});
  EXPECT_EQ(unit.wall().bezelH, 12);
}

}  // namespace
}  // namespace wallsim
