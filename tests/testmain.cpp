#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

namespace {

// Each test starts as a first run of the program: what an earlier test made
// the window remember (settings, the stored history) is forgotten.
class ForgetSettings : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo &) override
    {
        QSettings settings;
        settings.clear();
        settings.sync();
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
    }
};

} // namespace

int main(int argc, char *argv[])
{
    // Whatever a test makes the program remember (splitter sizes, View
    // choices) goes to folders of its own, never to the user's.
    QTemporaryDir home;
    if (!home.isValid()) {
        std::cerr << "cannot make a temporary folder for the settings\n";
        return 1;
    }
    for (const char *variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        const QString folder = home.filePath(QString::fromLatin1(variable));
        QDir().mkpath(folder);
        setenv(variable, QFile::encodeName(folder).constData(), 1);
    }
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Brannock"));
    QApplication::setApplicationName(QStringLiteral("Quillet"));
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ForgetSettings);
    return RUN_ALL_TESTS();
}
