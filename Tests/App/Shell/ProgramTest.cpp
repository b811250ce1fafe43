// SPDX-License-Identifier: MIT
// The built program, started as a person starts it from a terminal.
#include "WindowPrinters.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

namespace dustwick {
namespace {

struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the program with `arguments` where no display exists: a window it
// tried to open would end it with Qt's error.
Outcome run(const QStringList& arguments) {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(DUSTWICK_PROGRAM), arguments);
    if (!program.waitForFinished(30000))
        return {};
    return {program.exitCode(), QString::fromUtf8(program.readAllStandardOutput()),
            QString::fromUtf8(program.readAllStandardError())};
}

TEST(ProgramTest, PrintsItsVersionAndHelpWithoutADisplay) {
    const Outcome version = run({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0) << version.err.toStdString();
    EXPECT_EQ(version.out, QStringLiteral("Dustwick " DUSTWICK_VERSION "\n"));

    const Outcome help = run({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0) << help.err.toStdString();
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: Dustwick [--appearance light|dark]")));
    EXPECT_TRUE(help.err.isEmpty());
}

TEST(ProgramTest, AUsageErrorIsOneLineAndAPointerToHelp) {
    const Outcome wrong = run({QStringLiteral("--appearance"), QStringLiteral("sepia")});
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_TRUE(wrong.out.isEmpty());
    EXPECT_EQ(wrong.err, QStringLiteral("Dustwick: --appearance takes light or dark, not "
                                        "\"sepia\"\nTry 'Dustwick --help'.\n"));
}

} // namespace
} // namespace dustwick
