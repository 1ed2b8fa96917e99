/*
 * Checks where the program looks for its data files, by building small trees in temporary
 * directories and comparing paths. An executable's directory that holds default.png wins, then
 * share/quillet beside bin, and failing both the executable's directory itself. The last two tests
 * use the directory found for the running test program, and the override is shared by the process,
 * so the test that sets it also clears it.
 */
#include "app/programdirectory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void touch(const QString &path)
{
    // The assertion returns from this helper alone; the calling test goes on.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(ProgramDirectory, DataBesideTheExecutableWins)
{
    QTemporaryDir root;
    QDir(root.path()).mkpath(QStringLiteral("bin"));
    QDir(root.path()).mkpath(QStringLiteral("share/quillet"));
    touch(root.filePath(QStringLiteral("bin/default.png")));
    EXPECT_EQ(quillet::locateProgramDirectory(root.filePath(QStringLiteral("bin"))),
              root.filePath(QStringLiteral("bin")));
}

TEST(ProgramDirectory, InstalledLayoutUsesShareQuillet)
{
    QTemporaryDir root;
    QDir(root.path()).mkpath(QStringLiteral("bin"));
    QDir(root.path()).mkpath(QStringLiteral("share/quillet"));
    EXPECT_EQ(quillet::locateProgramDirectory(root.filePath(QStringLiteral("bin"))),
              root.filePath(QStringLiteral("share/quillet")));
}

TEST(ProgramDirectory, NeverFallsBackToTheWorkingDirectory)
{
    QTemporaryDir executable;
    QTemporaryDir working;
    touch(QDir(working.path()).filePath(QStringLiteral("default.png")));
    // The working directory belongs to the whole process, so it is put back before the temporary
    // directory goes; the EXPECT between does not return early.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(working.path());
    EXPECT_EQ(quillet::locateProgramDirectory(executable.path()), executable.path());
    QDir::setCurrent(previous);
}

TEST(ProgramDirectory, BuildTreeHasTheDataBesideTheExecutables)
{
    EXPECT_TRUE(QFile::exists(quillet::programFile(QStringLiteral("default.png"))));
    EXPECT_TRUE(QFile::exists(quillet::programFile(QStringLiteral("brannock.ico"))));
}

TEST(ProgramDirectory, OverrideRedirectsAndEmptyRestores)
{
    const QString located = quillet::programDirectory();
    QTemporaryDir other;
    quillet::setProgramDirectory(other.path());
    EXPECT_EQ(quillet::programFile(QStringLiteral("x.png")), QDir(other.path()).filePath(QStringLiteral("x.png")));
    quillet::setProgramDirectory({});
    EXPECT_EQ(quillet::programDirectory(), located);
}

} // namespace
