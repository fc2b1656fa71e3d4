// The demo program's --record, run as a user runs it: the animated picture of its window at
// work, and the clear refusals of what it cannot do.
#include "ApngReader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

// The outcome of one demo run: ExitCode keeps -1 when the run timed out or did not exit normally,
// so it fails any expected code, and Errors holds the program's standard error.
struct DemoRun
{
    int ExitCode = -1;
    QString Errors;
};

// Runs the demo offscreen in Dir; a generous bound only keeps a hung program from hanging us.
DemoRun RunDemo(const QStringList& Arguments, const QString& Dir)
{
    QProcess demo;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the demo open its window with no display attached.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    demo.setProcessEnvironment(environment);
    demo.setWorkingDirectory(Dir);
    demo.start(QStringLiteral(QOR_DEMO_PROGRAM), Arguments);
    // 300000 ms is five minutes; a run that outlasts it is killed and waited for, so no process
    // outlives the test, and the empty DemoRun is returned.
    if (!demo.waitForFinished(300000)) {
        demo.kill();
        demo.waitForFinished();
        return {};
    }
    // After a crash the exit code means nothing, so -1 stands in its place.
    return {demo.exitStatus() == QProcess::NormalExit ? demo.exitCode() : -1,
            QString::fromLocal8Bit(demo.readAllStandardError())};
}

TEST(DemoRecordTest, RecordsTheWindowRolling)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const DemoRun run =
        RunDemo({QStringLiteral("--record"), QStringLiteral("out.png")}, dir.path());
    ASSERT_EQ(run.ExitCode, 0) << run.Errors.toStdString();

    QFile file(dir.filePath(QStringLiteral("out.png")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // 1500 * 1024 is 1,536,000 bytes.
    EXPECT_LT(bytes.size(), 1500 * 1024) << "small enough for a README";
    const Apng apng = ReadApng(bytes);
    ASSERT_TRUE(apng.Error.isEmpty()) << apng.Error.toStdString();

    // Rolling digits make many pictures, each unlike the others.
    QSet<QByteArray> distinct;
    // Frames are compared by their raw pixel bytes, so two frames with the same picture count once
    // in the set.
    for (const ApngFrame& frame : apng.Frames)
        distinct.insert(QByteArray(reinterpret_cast<const char*>(frame.Picture.constBits()),
                                   frame.Picture.sizeInBytes()));
    EXPECT_GE(distinct.size(), 30);

    // The picture is the window: the same size as the program's own screenshot of it.
    ASSERT_EQ(
        RunDemo({QStringLiteral("--screenshot"), QStringLiteral("shot.png")}, dir.path()).ExitCode,
        0);
    // The screenshot comes from a second run in the same folder, and its size is the window's
    // size.
    EXPECT_EQ(apng.Size, QImage(dir.filePath(QStringLiteral("shot.png"))).size());
}

struct Refusal
{
    std::string Name;
    QStringList Arguments;
    int ExitCode;
    QString Says;
};

// Gives GoogleTest a readable name for each case in failure messages.
std::ostream& operator<<(std::ostream& Out, const Refusal& R)
{
    return Out << R.Name;
}

class DemoRecordRefusal : public ::testing::TestWithParam<Refusal>
{
};

TEST_P(DemoRecordRefusal, SaysWhyAndWritesNothing)
{
    const Refusal& r = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const DemoRun run = RunDemo(r.Arguments, dir.path());
    EXPECT_EQ(run.ExitCode, r.ExitCode);
    EXPECT_TRUE(run.Errors.contains(r.Says)) << run.Errors.toStdString();
    // A refusal must leave the scratch folder empty, so no partial out.png may remain.
    EXPECT_TRUE(QDir(dir.path()).isEmpty()) << "no file, not even half of one";
}

// An unwritable path exits with 1 and the argument errors exit with 2; each instance is named by
// its Name field.
INSTANTIATE_TEST_SUITE_P(
    Arguments, DemoRecordRefusal,
    ::testing::Values(Refusal{"UnwritablePath",
                              {"--record", "no-such-folder/out.png"},
                              1,
                              "cannot write no-such-folder/out.png"},
                      Refusal{"MissingFile", {"--record"}, 2, "Missing value after '--record'"},
                      Refusal{"UnknownOption", {"--recrod", "out.png"}, 2, "Usage:"},
                      Refusal{"WithScreenshot",
                              {"--record", "out.png", "--screenshot", "shot.png"},
                              2,
                              "--record ends the program itself"},
                      Refusal{"WithQuitAfter",
                              {"--record", "out.png", "--quit-after", "100"},
                              2,
                              "--record ends the program itself"}),
    [](const auto& Info) { return Info.param.Name; });

} // namespace
