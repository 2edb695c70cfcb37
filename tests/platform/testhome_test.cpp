// A test program's surroundings: its settings, caches and runtime files stay in its own home,
// never the user's, and it proves nothing without the Greek locale it runs under.

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

namespace {

TEST(TestHome, EveryUserFolderLiesInTheProgramsOwnHome)
{
    const QString home = QDir::homePath();
    const passwd* user = getpwuid(getuid());
    ASSERT_NE(user, nullptr);
    EXPECT_NE(QDir(home).canonicalPath(), QDir(QString::fromLocal8Bit(user->pw_dir)).canonicalPath());

    for (const auto location : {QStandardPaths::GenericConfigLocation, QStandardPaths::ConfigLocation,
                                QStandardPaths::GenericDataLocation, QStandardPaths::AppDataLocation,
                                QStandardPaths::GenericCacheLocation,
                                QStandardPaths::RuntimeLocation})
        EXPECT_TRUE(QStandardPaths::writableLocation(location).startsWith(home + '/'))
            << QStandardPaths::writableLocation(location).toStdString();
    // Where the file dialog keeps its state.
    const QSettings dialogState(QSettings::UserScope, QStringLiteral("QtProject"));
    EXPECT_TRUE(dialogState.fileName().startsWith(home + '/')) << dialogState.fileName().toStdString();
}

// Without the Greek locale (the C library finds no locales where LOCPATH points) a test program
// fails and names the fix, rather than reporting its tests as skipped, which ctest counts as
// passed; the build's listing of the tests still works.
TEST(TestHome, WithoutTheGreekLocaleATestProgramFailsAndNamesTheFix)
{
    QTemporaryDir noLocales;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LOCPATH", noLocales.path());
    const auto run = [&](const QStringList& arguments) {
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QCoreApplication::applicationFilePath(), arguments);
        EXPECT_TRUE(program.waitForFinished(60000));
        return std::make_pair(program.exitCode(), QString::fromUtf8(program.readAll()));
    };

    const auto [exitCode, output] = run({"--gtest_filter=TestHome.EveryUserFolderLiesInTheProgramsOwnHome"});
    EXPECT_NE(exitCode, 0);
    EXPECT_TRUE(output.contains("el_GR.UTF-8") && output.contains("bash scripts/install-deps"))
        << output.toStdString();
    EXPECT_FALSE(output.contains("SKIPPED") || output.contains("PASSED")) << output.toStdString();

    const auto [listed, list] = run({"--gtest_list_tests", "--gtest_filter=TestHome.*"});
    EXPECT_EQ(listed, 0) << list.toStdString();
    EXPECT_TRUE(list.contains("EveryUserFolderLiesInTheProgramsOwnHome")) << list.toStdString();
}

} // namespace
