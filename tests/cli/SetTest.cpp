// set and send against wallsim: every key puts its command's bytes on the wire, followed
// by the read that confirms it where the unit has one; what each read gives is reported;
// and any bad value stops the call before the unit hears anything.
#include <gtest/gtest.h>

#include <algorithm>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "CliRun.h"
#include "Wallsim.h"

namespace {

struct SetCase {
  const char* setting;
  const char* command;  // what the unit must receive, without CR LF
  const char* read;     // the read that confirms it; nullptr when there is none
};

// Every key, and the named forms of presets and resolutions.
const SetCase kSetCases[] = {
    {"preset=0", "SHOT 0", nullptr},
    {"preset=23", "SHOT 23", nullptr},
    {"preset=4x2", "SHOT 9", nullptr},
    {"size=4x3", "SMN 4 3 ", nullptr},
    {"size=15x15", "SMN 15 15 ", nullptr},
    {"wall-reset", "SWDE", nullptr},
    {"bezel=on", "SBEZ 1", "RBEZ"},
    {"bezel=off", "SBEZ 0", "RBEZ"},
    {"bezel-h=255", "SBH 255", "RBH "},
    {"bezel-v=0", "SBV 0", "RBV "},
    {"resolution=28", "SRES 28", "RRES"},
    {"resolution=1080p60", "SRES 20", "RRES"},
    {"osd-display=on", "SOSDD 1", "ROSDD"},
    {"osd-timeout=5", "SOSDT 5", "ROSDT"},
    {"osd-timeout=50", "SOSDT 50", "ROSDT"},
    {"osd-h=20", "SOSDH 20", "ROSDH"},
    {"osd-v=0", "SOSDV 0", "ROSDV"},
    {"osd-gain=10", "SOSDG 10", "ROSDG"},
    {"mute=on", "SMUTE 1", "RMUTE"},
    {"brightness.A=0", "SBRI 1 0", "RBRI 1"},
    {"contrast.B=37", "SCON 2 37", "RCON 2"},
    {"saturation.C=100", "SSAT 3 100", "RSAT 3"},
    {"hue.D=050", "SHUE 4 50", "RHUE 4"},
    {"picture-reset", "SPIRE", nullptr},
    {"power=off", "SPOW 0", "RPOW"},
    {"power=on", "SPOW 1", "RPOW"},
    {"id=2", "SMDN 2", "RMDN"},
};

// Each refused whole, with a message that names the key and the value.
const char* const kBadSettings[] = {
    "bezel-h=256",   "bezel-h=-1",      "bezel-v=x",   "osd-timeout=4",    "osd-timeout=51",
    "osd-h=21",      "osd-v=2.5",       "osd-gain=11", "brightness.A=101", "hue.D= 5",
    "preset=24",     "preset=9x9",      "size=16x1",   "size=0x3",         "size=4",
    "resolution=29", "resolution=720p", "power=maybe", "mute=1",           "bezel=yes",
    "osd-display=",  "id=255",
};

// The bytes a unit received, all reads together.
QString received_hex(const Wallsim& sim, int unit) {
  return sim.texts(unit, "tcp-bytes").join(' ');
}

QString hex_of(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex(' ').toUpper()); }

}  // namespace

TEST(CliSet, EveryKeySendsItsCommandInTheOrderGiven) {
  Wallsim sim({unit_json(0)});
  ASSERT_TRUE(sim.ready());

  // A key may come once per call: the cases go out in rounds, each case in the first
  // round that does not have its key yet.
  struct Round {
    QStringList keys, arguments;
    QByteArray bytes;
    QString last;  // the round's last command
  };
  std::vector<Round> rounds;
  for (const SetCase& c : kSetCases) {
    const QString key = QString::fromLatin1(c.setting).section('=', 0, 0);
    auto round = std::find_if(rounds.begin(), rounds.end(),
                              [&](const Round& r) { return !r.keys.contains(key); });
    if (round == rounds.end())
      round = rounds.insert(rounds.end(), Round{{}, {"set", unit_ip_text(0)}, {}, {}});
    round->keys << key;
    round->arguments << c.setting;
    round->bytes += QByteArray(c.command) + "\r\n";
    round->last = c.command;
    if (c.read) {
      round->bytes += QByteArray(c.read) + "\r\n";
      round->last = c.read;
    }
  }
  QByteArray expected;
  for (const Round& round : rounds) {
    const CliResult result = run_cli(round.arguments);
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.code, 0) << result.err.toStdString();
    expected += round.bytes;
    // The next call goes out once the unit has taken in this one.
    ASSERT_TRUE(sim.wait_for(0, "tcp-rx", round.last,
                             int(expected.split('\n').count(round.last.toLatin1() + "\r"))));
  }
  EXPECT_EQ(received_hex(sim, 0), hex_of(expected));
}

TEST(CliSet, BadValueStopsTheWholeCallBeforeAnythingIsSent) {
  Wallsim sim({unit_json(0)});
  ASSERT_TRUE(sim.ready());

  for (const char* bad : kBadSettings) {
    SCOPED_TRACE(bad);
    const CliResult result = run_cli({"set", unit_ip_text(0), "wall-reset", bad});
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.code, 2);
    const QString key = QString::fromLatin1(bad).section('=', 0, 0);
    const QString value = QString::fromLatin1(bad).section('=', 1);
    EXPECT_TRUE(result.err.contains(key) && result.err.contains('"' + value + '"'))
        << result.err.toStdString();
  }
  for (const QStringList& arguments :
       {QStringList{"set", unit_ip_text(0), "nosuch=1"},
        QStringList{"set", unit_ip_text(0), "bezel-h"},
        QStringList{"set", unit_ip_text(0), "wall-reset=1"},
        // A key given twice: which value was meant is unclear.
        QStringList{"set", unit_ip_text(0), "mute=on", "mute=off"},
        QStringList{"set", unit_ip_text(0), "wall-reset", "wall-reset"},
        QStringList{"set", "10.77.0", "mute=on"}}) {
    SCOPED_TRACE(arguments.join(' ').toStdString());
    EXPECT_EQ(run_cli(arguments).code, 2);
  }
  // One good call afterwards: once the unit has heard it, it must be all it ever heard.
  ASSERT_EQ(run_cli({"set", unit_ip_text(0), "mute=off"}).code, 0);
  ASSERT_TRUE(sim.wait_for(0, "tcp-rx", "RMUTE"));
  EXPECT_EQ(sim.texts(0, "tcp-rx"), (QStringList{"SMUTE 0", "RMUTE"}));
  EXPECT_EQ(sim.texts(0, "tcp-accept").size(), 1);
}

TEST(CliSet, JsonSaysOfEachSettingWhatTheUnitReadBack) {
  // Unit 1 takes "SMUTE" in without carrying it out.
  Wallsim sim({unit_json(0), unit_json(1, {{"ignored_commands", QJsonArray{"SMUTE"}}})});
  ASSERT_TRUE(sim.ready());

  const CliResult result = run_cli(
      {"set", unit_ip_text(0), unit_ip_text(1), "preset=4x2", "bezel-h=12", "mute=on", "--json"});
  ASSERT_TRUE(result.finished);
  EXPECT_EQ(result.code, 1);
  EXPECT_TRUE(result.err.contains(unit_ip_text(1) + ": mute=on reads back \"off\""))
      << result.err.toStdString();
  const QJsonArray units = QJsonDocument::fromJson(result.out).array();
  ASSERT_EQ(units.size(), 2);
  const auto setting = [](const char* name, const char* command, const char* state) {
    return QJsonObject{{"setting", name}, {"command", command}, {"state", state}};
  };
  QJsonObject differs = setting("mute=on", "SMUTE 1", "differs");
  differs.insert("read", "off");
  const struct {
    bool ok;
    QJsonObject mute;
  } rows[] = {{true, setting("mute=on", "SMUTE 1", "confirmed")}, {false, differs}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const QJsonObject unit = units[i].toObject();
    EXPECT_EQ(unit.value("unit").toString(), unit_ip_text(i));
    EXPECT_EQ(unit.value("ok").toBool(), rows[i].ok);
    EXPECT_EQ(unit.value("settings").toArray(),
              (QJsonArray{setting("preset=4x2", "SHOT 9", "unconfirmed"),
                          setting("bezel-h=12", "SBH 12", "confirmed"), rows[i].mute}));
  }
}

TEST(CliSend, PrintsTheRepliesOfOneRawCommand) {
  Wallsim sim({unit_json(0, {}, QJsonObject{{"bezel_h", 42}})});
  ASSERT_TRUE(sim.ready());

  const CliResult result = run_cli({"send", unit_ip_text(0), "RBH ", "--quiet-ms", "200"});
  ASSERT_TRUE(result.finished);
  EXPECT_EQ(result.code, 0) << result.err.toStdString();
  EXPECT_EQ(result.out, "BHV042\n");
  EXPECT_EQ(received_hex(sim, 0), hex_of("RBH \r\n"));
}
